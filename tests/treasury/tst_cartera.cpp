/*
 * Checks the open items that Cartera takes from the ledger, then the worksheets and reports that
 * CarteraReport writes from them, and the command line that wraps both. initTestCase builds the
 * ledger for a company of its own, so no other movement mixes in. Every voucher goes through
 * mover: one line on the receivable or payable account and its counterpart on cash, so cases
 * differ only by date, side, third party, document and amounts. The expected lists and totals
 * follow from those movements and the cut-off day. A document shows when its movements up to that
 * day leave a balance the selected threshold keeps, NX vouchers stay out of the items, and ages
 * count from the invoice or due date to the cut-off. Data-driven slots take their rows from the
 * matching _data slot.
 */
#include "Cartera.h"
#include "CarteraReport.h"
#include "CliRunner.h"
#include "Database.h"
#include "TestDb.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Open items of payables and receivables taken from the ledger at a cut-off
// day: the documents still owed, their age brackets, the worksheets and the
// reports, and the command line.
namespace {

const QString kCia = QStringLiteral("CT");            // a company of its own: no other movement
// Ordinary invoice type, TIPO '1'; every case below is built from its movements.
const QString kTipo = QStringLiteral("FV");
const QString kTipoNiif = QStringLiteral("NX");       // IFRS-only voucher type
const QString kCxc = QStringLiteral("130505");        // receivables (TIPOAUXILIAR 'B')
const QString kCxp = QStringLiteral("22050501");      // payables ('A')
const QString kCaja = QStringLiteral("11050501");     // counterpart, not kept by document

// Third parties of the demo data, in NIT order.
constexpr double kN1 = 52677771;   // BETANCUR ROJAS JAVIER EDUARDO
constexpr double kN2 = 79758324;   // OSPINA GARCIA CARLOS
constexpr double kN4 = 79838877;   // MORENO PINEDA SANDRA MARCELA: the threshold documents
constexpr double kN3 = 79919430;   // LOPEZ TORRES ANDRES ALBERTO: the last document, fully paid

} // namespace

class TstCartera : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tramos_data();
    void tramos();
    void umbral_data();
    void umbral();
    void partidas_data();
    void partidas();
    void umbralesDeLosRecibos_data();
    void umbralesDeLosRecibos();
    void detalleCortadoYPorDocumento();
    void libroEdades_data();
    void libroEdades();
    void informes();
    void otraMonedaYVencimiento();
    void edadesSegunFecha_data();
    void edadesSegunFecha();
    void lineaDeComandos();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Dates always fall in the company's year.
    QDate dia(int mes, int d) const { return QDate(m_ano, mes, d); }
    // 30 June, the cut-off that most slots use.
    QDate corte() const { return dia(6, 30); }
    // One voucher: the line on `cuenta` and its counterpart on the cash account.
    void mover(const QString &tipo, const QDate &fecha, const QString &cuenta, QChar lado, double valor, double nit,
               const QString &documento, const QString &detalle = QStringLiteral("Movimiento de prueba"),
               double otraMoneda = 0, const QDate &vence = {});
    // Flattens items to one line each, so a whole list compares in one QCOMPARE.
    static QStringList comoTexto(const QVector<Cartera::Partida> &items);
    QString leer(const QString &path) const;

    // Receives the written files and removes them when the test object is destroyed.
    QTemporaryDir m_dir;
    // Path of the database file, also passed to the command line.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
};

// Any side other than 'D' gives a credit. The cash counterpart takes the opposite side for the
// same value, so each voucher balances. documento1 is "R-" plus the document. The due date is
// stored only when valid, so the default empty date leaves it unset.
void TstCartera::mover(const QString &tipo, const QDate &fecha, const QString &cuenta, QChar lado, double valor,
                       double nit, const QString &documento, const QString &detalle, double otraMoneda,
                       const QDate &vence)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = tipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    VoucherLine l = lado == QLatin1Char('D') ? VoucherLine::debito(cuenta, valor, detalle)
                                             : VoucherLine::credito(cuenta, valor, detalle);
    l.nit = nit;
    l.documento = documento;
    l.documento1 = QStringLiteral("R-") + documento;
    l.valorOtraMoneda = otraMoneda;
    if (vence.isValid())
        l.fechaVencimiento = QDateTime(vence, QTime(0, 0));
    VoucherLine c = lado == QLatin1Char('D') ? VoucherLine::credito(kCaja, valor, detalle)
                                             : VoucherLine::debito(kCaja, valor, detalle);
    v.lineas = {l, c};
    VoucherWriter(db(), 1).crear(v);
}

void TstCartera::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = TestDb::newAccounting(QStringLiteral("cartera.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The year is read from company 01, and the insert below copies it to the test company.
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt();
    QVERIFY(m_ano > 2000);
    // Company CT takes city and year from 01, with NIT 900111222; grouping by document later
    // reports that NIT on every item.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, ANO, DV, "
                                  "CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR) SELECT ?, 900111222, "
                                  "'CARTERA DE PRUEBA S.A.S.', CODIGOCIUDAD, ANO, '7', 0, 0, 0 FROM COMPANIA "
                                  "WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, ?, 'FACTURAS', 0, '1')"),
             {kCia, kTipo});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, ?, 'AJUSTES NIIF', 0, 'X')"),
             {kCia, kTipoNiif});
    const QChar D = QLatin1Char('D'), C = QLatin1Char('C');
    // Receivables.
    mover(kTipo, dia(5, 31), kCxc, D, 1000, kN1, QStringLiteral("F-100"), QString(100, QLatin1Char('A')));
    mover(kTipo, dia(6, 10), kCxc, C, 400, kN1, QStringLiteral("F-100"));
    mover(kTipo, dia(5, 30), kCxc, D, 500, kN1, QStringLiteral("F-101"));
    mover(kTipo, dia(4, 1), kCxc, D, 300, kN1, QStringLiteral("F-102"));     // paid in full
    mover(kTipo, dia(4, 15), kCxc, C, 300, kN1, QStringLiteral("F-102"));
    mover(kTipo, dia(6, 30), kCxc, D, 700, kN2, QStringLiteral("F-200"));    // the cut-off day
    // F-200 is cancelled only by an NX voucher, yet the items still show its 700, because NX
    // movements are left out.
    mover(kTipoNiif, dia(6, 30), kCxc, C, 700, kN2, QStringLiteral("F-200"));
    mover(kTipo, dia(7, 1), kCxc, D, 900, kN2, QStringLiteral("F-201"));     // the day after
    // F-202 exists only as an NX movement and never appears.
    mover(kTipoNiif, dia(6, 1), kCxc, D, 250, kN2, QStringLiteral("F-202"));
    mover(kTipo, dia(6, 15), kCxc, D, 1001, kN4, QStringLiteral("T-1"));     // 1 left
    mover(kTipo, dia(6, 16), kCxc, C, 1000, kN4, QStringLiteral("T-1"));
    mover(kTipo, dia(6, 15), kCxc, D, 105, kN4, QStringLiteral("T-5"));      // 5 left
    mover(kTipo, dia(6, 16), kCxc, C, 100, kN4, QStringLiteral("T-5"));
    mover(kTipo, dia(6, 15), kCxc, D, 105.01, kN4, QStringLiteral("T-6"));   // 5.01 left
    mover(kTipo, dia(6, 16), kCxc, C, 100, kN4, QStringLiteral("T-6"));
    mover(kTipo, dia(6, 1), kCxc, D, 100, kN3, QStringLiteral("F-300"));     // last document, paid in full
    mover(kTipo, dia(6, 2), kCxc, C, 100, kN3, QStringLiteral("F-300"));
    // A foreign-currency invoice half paid, after every other cut-off, due a month later.
    mover(kTipo, dia(8, 1), kCxc, D, 4000000, kN2, QStringLiteral("E-1"), QStringLiteral("Exportacion"), 1000,
          dia(9, 1));
    // Half paid: 2,000,000 in local value and 500 in the other currency.
    mover(kTipo, dia(8, 5), kCxc, C, 2000000, kN2, QStringLiteral("E-1"), QStringLiteral("Abono"), 500);
    // Payables.
    mover(kTipo, dia(5, 31), kCxp, C, 1000, kN1, QStringLiteral("C-1"));
    mover(kTipo, dia(6, 10), kCxp, D, 400, kN1, QStringLiteral("C-1"));
    mover(kTipo, dia(5, 30), kCxp, C, 250, kN1, QStringLiteral("C-3"));
    mover(kTipo, dia(5, 1), kCxp, C, 800, kN1, QStringLiteral("C-9"));       // last document, paid in full
    mover(kTipo, dia(5, 20), kCxp, D, 800, kN1, QStringLiteral("C-9"));
}

void TstCartera::tramos_data()
{
    // With brackets of 30/60/90/120 days, 30 still falls in the first and 31 in the second;
    // negative days, not yet due, count as the first too.
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("tramo");
    QTest::newRow("futuro") << -3 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("30") << 30 << 0;
    QTest::newRow("31") << 31 << 1;
    QTest::newRow("60") << 60 << 1;
    QTest::newRow("61") << 61 << 2;
    QTest::newRow("120") << 120 << 3;
    QTest::newRow("121") << 121 << 4;
}

void TstCartera::tramos()
{
    QFETCH(int, dias);
    QFETCH(int, tramo);
    // The bracket index also selects the matching payables worksheet heading.
    QCOMPARE(Cartera::tramo(dias, {30, 60, 90, 120}), tramo);
    QCOMPARE(Cartera::titulosTramosLibro(Cartera::Lado::PorPagar).at(tramo),
             QStringList({"Saldo 30 Dias", "Saldo 60 Dias", "Saldo 90 Dias", "Saldo 120 Dias",
                          "Saldo Mayor a 120 Dias"}).at(tramo));
}

void TstCartera::umbral_data()
{
    // informe keeps any balance from one cent up, negative advances included. reciboCaja needs
    // more than 1 and reciboCartera more than 5, and both drop negatives. Half a cent counts as
    // nothing.
    QTest::addColumn<double>("saldo");
    QTest::addColumn<bool>("informe");
    QTest::addColumn<bool>("caja");
    QTest::addColumn<bool>("cartera");
    QTest::newRow("cero") << 0.0 << false << false << false;
    QTest::newRow("medio centavo") << 0.004 << false << false << false;
    QTest::newRow("un centavo") << 0.01 << true << false << false;
    QTest::newRow("1") << 1.0 << true << false << false;
    QTest::newRow("1,01") << 1.01 << true << true << false;
    QTest::newRow("5") << 5.0 << true << true << false;
    QTest::newRow("5,01") << 5.01 << true << true << true;
    QTest::newRow("anticipo") << -300.0 << true << false << false;
}

void TstCartera::umbral()
{
    QFETCH(double, saldo);
    QFETCH(bool, informe);
    QFETCH(bool, caja);
    QFETCH(bool, cartera);
    QCOMPARE(Cartera::Umbral::informe().abierto(saldo), informe);
    QCOMPARE(Cartera::Umbral::reciboCaja().abierto(saldo), caja);
    QCOMPARE(Cartera::Umbral::reciboCartera().abierto(saldo), cartera);
}

QStringList TstCartera::comoTexto(const QVector<Cartera::Partida> &items)
{
    // NIT without decimals, date as ISO and the three amounts with two decimals.
    QStringList out;
    for (const Cartera::Partida &p : items)
        out << QStringLiteral("%1 %2 %3 %4 db %5 cr %6 saldo %7")
                   .arg(p.cuenta, QString::number(p.nit, 'f', 0), p.documento, p.fecha.toString(Qt::ISODate))
                   .arg(p.valorDb, 0, 'f', 2)
                   .arg(p.valorCr, 0, 'f', 2)
                   .arg(p.valor, 0, 'f', 2);
    return out;
}

void TstCartera::partidas_data()
{
    // Items come ordered by third party and then document, not by date: F-100 of 31 May precedes
    // F-101 of 30 May. F-102 and F-300, paid in full, never show.
    QTest::addColumn<bool>("porCobrar");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("diaCorte");
    QTest::addColumn<QStringList>("esperado");
    // "Y" stands for the company's year.
    QTest::newRow("cxc al corte") << true << 6 << 30
        << QStringList{"130505 52677771 F-100 Y-05-31 db 1000.00 cr 400.00 saldo 600.00",
                       "130505 52677771 F-101 Y-05-30 db 500.00 cr 0.00 saldo 500.00",
                       "130505 79758324 F-200 Y-06-30 db 700.00 cr 0.00 saldo 700.00",
                       "130505 79838877 T-1 Y-06-15 db 1001.00 cr 1000.00 saldo 1.00",
                       "130505 79838877 T-5 Y-06-15 db 105.00 cr 100.00 saldo 5.00",
                       "130505 79838877 T-6 Y-06-15 db 105.01 cr 100.00 saldo 5.01"};
    // From 1 July F-201 joins the list; it is dated exactly that day.
    QTest::newRow("cxc el dia siguiente") << true << 7 << 1
        << QStringList{"130505 52677771 F-100 Y-05-31 db 1000.00 cr 400.00 saldo 600.00",
                       "130505 52677771 F-101 Y-05-30 db 500.00 cr 0.00 saldo 500.00",
                       "130505 79758324 F-200 Y-06-30 db 700.00 cr 0.00 saldo 700.00",
                       "130505 79758324 F-201 Y-07-01 db 900.00 cr 0.00 saldo 900.00",
                       "130505 79838877 T-1 Y-06-15 db 1001.00 cr 1000.00 saldo 1.00",
                       "130505 79838877 T-5 Y-06-15 db 105.00 cr 100.00 saldo 5.00",
                       "130505 79838877 T-6 Y-06-15 db 105.01 cr 100.00 saldo 5.01"};
    // On 9 June the payment of 10 June has not happened yet, so F-100 is owed in full.
    QTest::newRow("cxc antes del pago") << true << 6 << 9
        << QStringList{"130505 52677771 F-100 Y-05-31 db 1000.00 cr 0.00 saldo 1000.00",
                       "130505 52677771 F-101 Y-05-30 db 500.00 cr 0.00 saldo 500.00"};
    // Payables are balanced the other way: C-1 credits 1000 and debits 400, and its balance shows
    // as a positive 600.
    QTest::newRow("cxp al corte") << false << 6 << 30
        << QStringList{"22050501 52677771 C-1 Y-05-31 db 400.00 cr 1000.00 saldo 600.00",
                       "22050501 52677771 C-3 Y-05-30 db 0.00 cr 250.00 saldo 250.00"};
    // On 19 May C-9 is still owed in full, since its payment is dated 20 May; C-1 and C-3 do not
    // exist yet.
    QTest::newRow("cxp antes del pago total") << false << 5 << 19
        << QStringList{"22050501 52677771 C-9 Y-05-01 db 0.00 cr 800.00 saldo 800.00"};
}

void TstCartera::partidas()
{
    QFETCH(bool, porCobrar);
    QFETCH(int, mes);
    QFETCH(int, diaCorte);
    QFETCH(QStringList, esperado);
    Cartera::Seleccion s;
    s.compania = kCia;
    s.lado = porCobrar ? Cartera::Lado::PorCobrar : Cartera::Lado::PorPagar;
    s.corte = dia(mes, diaCorte);
    // Puts the company's year in place of the "Y" placeholder.
    esperado.replaceInStrings(QStringLiteral(" Y-"), QStringLiteral(" %1-").arg(m_ano));
    QCOMPARE(comoTexto(Cartera::partidas(db(), s)), esperado);
}

void TstCartera::umbralesDeLosRecibos_data()
{
    QTest::addColumn<int>("umbral");   // 0 lists, 1 cash receipt, 5 receivables-table receipt
    QTest::addColumn<QStringList>("documentos");
    // The third party's three documents leave 1, 5 and 5.01, and each threshold drops those at or
    // below its limit.
    QTest::newRow("listados") << 0 << QStringList{"T-1", "T-5", "T-6"};
    QTest::newRow("recibo de caja") << 1 << QStringList{"T-5", "T-6"};
    QTest::newRow("recibo de cartera") << 5 << QStringList{"T-6"};
}

void TstCartera::umbralesDeLosRecibos()
{
    QFETCH(int, umbral);
    QFETCH(QStringList, documentos);
    Cartera::Seleccion s;
    s.compania = kCia;
    s.lado = Cartera::Lado::PorCobrar;
    s.corte = corte();
    s.nitDesde = s.nitHasta = kN4;
    s.umbral = umbral == 0 ? Cartera::Umbral::informe()
                           : umbral == 1 ? Cartera::Umbral::reciboCaja() : Cartera::Umbral::reciboCartera();
    QStringList got;
    for (const Cartera::Partida &p : Cartera::partidas(db(), s))
        got << p.documento;
    QCOMPARE(got, documentos);
}

void TstCartera::detalleCortadoYPorDocumento()
{
    Cartera::Seleccion s;
    s.compania = kCia;
    s.lado = Cartera::Lado::PorCobrar;
    s.corte = corte();
    s.nitDesde = s.nitHasta = kN1;
    const QVector<Cartera::Partida> items = Cartera::partidas(db(), s);
    QCOMPARE(items.size(), 2);
    // The 100-character detail comes back as its first 60 characters.
    QCOMPARE(items.at(0).detalle, QString(60, QLatin1Char('A')));
    QCOMPARE(items.at(0).documento1, QStringLiteral("R-F-100"));

    // By document: every third party together, under the company's NIT.
    s.nitDesde = 1;
    // The range now covers every third party; the six documents open at 30 June (F-100, F-101,
    // F-200, T-1, T-5, T-6) all come back under the company's own NIT.
    s.nitHasta = 999999999999.0;
    s.agrupacion = Cartera::Agrupacion::PorDocumento;
    const QVector<Cartera::Partida> porDoc = Cartera::partidas(db(), s);
    QCOMPARE(porDoc.size(), 6);
    for (const Cartera::Partida &p : porDoc)
        QCOMPARE(p.nit, 900111222.0);

    // The work table takes them in place of what it held.
    Cartera::guardar(db(), items);
    // Saving twice leaves 2 rows, not 4, and F-100 keeps its open balance of 600.
    Cartera::guardar(db(), items);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM AUXILIARCARTERA")).toInt(), 2);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT VALOR FROM AUXILIARCARTERA WHERE DOCUMENTO = 'F-100'")).toDouble(),
             600.0);
}

void TstCartera::libroEdades_data()
{
    QTest::addColumn<bool>("porCobrar");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("encabezados");
    QTest::addColumn<QList<double>>("totales");   // in the columns from 6 on
    // From column 6: value 1000 + 250, payments 400, C-1 (30 days old) in the 30-day column, C-3
    // (31 days) in the 60-day column, then the open 850 after the brackets.
    QTest::newRow("cxp") << false << "Cuentas Por Pagar Por Edades"
        << QStringList{"Cuenta", "Documento", "Fecha Compra", "Dias", "Entrada Almacen", "Valor Compra", "Abonos",
                       "Saldo 30 Dias", "Saldo 60 Dias", "Saldo 90 Dias", "Saldo 120 Dias", "Saldo Mayor a 120 Dias",
                       "Saldo", "Detalle"}
        << QList<double>{1250, 400, 600, 250, 0, 0, 0, 850};
    // Here the balance precedes the brackets: 3411.01 invoiced across the six open documents, 1600
    // paid, 1811.01 open. F-200 (0 days) and the three T documents (15 days) make 711.01 in the
    // 15-day column, F-100 (30 days) gives 600 and F-101 (31 days) 500.
    QTest::newRow("cxc") << true << "Cuentas Por Cobrar Por Edades"
        << QStringList{"Cuenta", "Documento", "Fecha Compra", "Dias", "Referencia Dos", "Valor Venta", "Abonos",
                       "Saldo", "Saldo 15 Dias", "Saldo 30 Dias", "Saldo 60 Dias", "Saldo 90 Dias", "Saldo 120 Dias",
                       "Saldo Mayor a 120 Dias", "Detalle"}
        << QList<double>{3411.01, 1600, 1811.01, 711.01, 600, 500, 0, 0, 0};
}

void TstCartera::libroEdades()
{
    QFETCH(bool, porCobrar);
    QFETCH(QString, titulo);
    QFETCH(QStringList, encabezados);
    QFETCH(QList<double>, totales);
    Cartera::Seleccion s;
    s.compania = kCia;
    s.lado = porCobrar ? Cartera::Lado::PorCobrar : Cartera::Lado::PorPagar;
    s.corte = corte();
    const QString file = m_dir.filePath(QStringLiteral("edades-%1.xlsx").arg(porCobrar ? "cxc" : "cxp"));
    QString error;
    CarteraReport::Totales t;
    QVERIFY2(CarteraReport::escribir(db(), s, CarteraReport::Informe::Edades, file, &error, &t), qPrintable(error));

    QString leido;
    std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(file, &leido);
    QVERIFY2(wb, qPrintable(leido));
    const Xlsx::Sheet &h = wb->sheet(1);
    // Row 1 holds the company name, row 2 the title and row 4 the headings.
    QCOMPARE(h.text(1, 1), QStringLiteral("CARTERA DE PRUEBA S.A.S."));
    QCOMPARE(h.text(2, 1), titulo);
    QStringList cab;
    for (int c = 1; c <= encabezados.size(); ++c)
        cab << h.text(4, c);
    QCOMPARE(cab, encabezados);
    // The grand total row must be the sheet's last row.
    int fila = 0;
    for (int r = 5; r <= h.lastRow(); ++r)
        if (h.text(r, 1) == CarteraReport::rotuloTotalGeneral())
            fila = r;
    QCOMPARE(fila, h.lastRow());
    QList<double> leidos;
    for (int c = 6; c < 6 + totales.size(); ++c)
        leidos << h.value(fila, c).number();
    QCOMPARE(leidos, totales);

    // An independent reader (zip and XML, nothing of ours) sees the same totals.
    const QString probe = QFINDTESTDATA("../sheet/xlsx_probe.py");
    QVERIFY(!probe.isEmpty());
    QStringList refs;
    for (int c = 6; c < 6 + totales.size(); ++c)
        refs << Xlsx::Sheet::cellName(fila, c);
    QProcess py;
    // The probe gets the file, the title and the cell names, and prints one tab-separated line per
    // cell whose third field is read as the value.
    py.start(QStringLiteral("python3"), QStringList{probe, file, titulo} + refs);
    QVERIFY(py.waitForFinished(60000));
    QCOMPARE(py.exitCode(), 0);
    QList<double> independientes;
    for (const QString &l : QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        independientes << l.section(QLatin1Char('\t'), 2, 2).toDouble();
    QCOMPARE(independientes, totales);

    // The first item of the first third party (the oldest), as written.
    QCOMPARE(h.value(5, 1).number(), kN1);
    QCOMPARE(h.text(5, 2), QStringLiteral("BETANCUR ROJAS JAVIER EDUARDO"));
    // Within a third party the worksheet lists the oldest first: row 5 carries the NIT and the
    // name, and row 6 the 30 May document, 31 days old at the cut-off.
    QCOMPARE(h.text(6, 2), porCobrar ? QStringLiteral("F-101") : QStringLiteral("C-3"));
    QCOMPARE(h.value(6, 4).number(), 31.0);

    // The report of the same items gives the same totals.
    const QString txt = m_dir.filePath(QStringLiteral("edades-%1.txt").arg(porCobrar ? "cxc" : "cxp"));
    CarteraReport::Totales ti;
    // The same call with a .txt name writes the text report.
    QVERIFY2(CarteraReport::escribir(db(), s, CarteraReport::Informe::Edades, txt, &error, &ti), qPrintable(error));
    QCOMPARE(ti.valor, totales.at(0));
    QCOMPARE(ti.abonos, totales.at(1));
    // The balance is the third total for receivables and the last one for payables, following the
    // column order above.
    QCOMPARE(ti.saldo, porCobrar ? totales.at(2) : totales.last());
    QCOMPARE(t.saldo, ti.saldo);
    const QString texto = leer(txt);
    QVERIFY(texto.contains(porCobrar ? QStringLiteral("CUENTAS POR COBRAR POR EDADES")
                                     : QStringLiteral("CUENTAS POR PAGAR POR EDADES")));
    // Takes the rest of the "TOTAL GENERAL" line. Amounts use a thousands dot and a decimal comma,
    // and zero prints as ",00".
    const QString total = texto.section(QStringLiteral("TOTAL GENERAL"), 1).section(QLatin1Char('\n'), 0, 0);
    const QStringList cifras = total.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (porCobrar)   // valor, abonado, 1-15, 16-30, 31-60, 61-90, +90
        QCOMPARE(cifras, QStringList({"3.411,01", "1.600,00", "711,01", "600,00", "500,00", ",00", ",00"}));
    else             // valor, abonado, 1-30, 31-60, 61-90, +90
        QCOMPARE(cifras, QStringList({"1.250,00", "400,00", "600,00", "250,00", ",00", ",00"}));
}

void TstCartera::informes()
{
    Cartera::Seleccion s;
    s.compania = kCia;
    s.lado = Cartera::Lado::PorCobrar;
    s.corte = corte();
    QString error;
    const QString estado = m_dir.filePath(QStringLiteral("estado.txt"));
    QVERIFY2(CarteraReport::escribir(db(), s, CarteraReport::Informe::EstadoCuenta, estado, &error), qPrintable(error));
    const QString texto = leer(estado);
    // Three, the number of third parties with an open balance at 30 June; the one whose documents
    // are all paid is absent.
    QCOMPARE(texto.count(QStringLiteral("LOS VALORES EN MORA DEBEN SER CANCELADOS INMEDIATAMENTE")), 3);
    QVERIFY(texto.contains(QStringLiteral("TOTAL CARTERA")));
    QVERIFY(texto.contains(QStringLiteral("BETANCUR ROJAS JAVIER EDUARDO")));
    QVERIFY(!texto.contains(QStringLiteral("LOPEZ TORRES")));   // nothing owed

    const QString pendiente = m_dir.filePath(QStringLiteral("pendiente.txt"));
    s.lado = Cartera::Lado::PorPagar;
    QVERIFY2(CarteraReport::escribir(db(), s, CarteraReport::Informe::Pendiente, pendiente, &error), qPrintable(error));
    const QString p = leer(pendiente);
    QVERIFY(p.contains(QStringLiteral("CUENTAS POR PAGAR")));
    const QStringList total =
        p.section(QStringLiteral("TOTAL GENERAL"), 1).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Payables totals: value, payments and balance.
    QCOMPARE(total, QStringList({"1.250,00", "400,00", "850,00"}));

    // Nothing open: a clear refusal and no file.
    s.corte = dia(1, 1);
    const QString vacio = m_dir.filePath(QStringLiteral("vacio.pdf"));
    QVERIFY(!CarteraReport::escribir(db(), s, CarteraReport::Informe::Edades, vacio, &error));
    QVERIFY(error.startsWith(QStringLiteral("No hay partidas pendientes")));
    QVERIFY(!QFile::exists(vacio));
}

void TstCartera::otraMonedaYVencimiento()
{
    Cartera::Seleccion s;
    s.compania = kCia;
    s.lado = Cartera::Lado::PorCobrar;
    // 31 August falls after E-1's payment of 5 August.
    s.corte = dia(8, 31);
    s.nitDesde = s.nitHasta = kN2;
    QVector<Cartera::Partida> items = Cartera::partidas(db(), s);
    QCOMPARE(items.size(), 3);   // E-1, F-200, F-201
    const Cartera::Partida e = items.first();
    QCOMPARE(e.documento, QStringLiteral("E-1"));
    // 4,000,000 invoiced less 2,000,000 paid; the other-currency fields carry mover's 1000 and
    // 500.
    QCOMPARE(e.valor, 2000000.0);
    QCOMPARE(e.valorOtraMonedaDb, 1000.0);
    QCOMPARE(e.valorOtraMonedaCr, 500.0);
    QCOMPARE(e.valorOtraMoneda, 500.0);
    QCOMPARE(e.fechaVencimiento, dia(9, 1));   // "Vencimiento": the later of date and due date
    // With the invoice as base, the date reported is the invoice date.
    s.fechaBase = Cartera::FechaBase::Factura;
    QCOMPARE(Cartera::partidas(db(), s).first().fechaVencimiento, dia(8, 1));

    // The statement ages by the due date: E-1 is not yet due on 31 August
    // (first bracket); F-200 is 62 days overdue and F-201 61 (61 to 90).
    s.fechaBase = Cartera::FechaBase::Vencimiento;
    const CarteraReport::Totales estado =
        CarteraReport::totalesInforme(s, items, CarteraReport::Informe::EstadoCuenta);
    // The third bracket holds F-200's 700 plus F-201's 900.
    QCOMPARE(estado.tramos, QList<double>({2000000, 0, 1600, 0, 0}));

    QString error;
    const QString file = m_dir.filePath(QStringLiteral("otra.txt"));
    CarteraReport::Totales t;
    // The other-currency report totals in that currency: 1000 invoiced, 500 paid, 500 open.
    QVERIFY2(CarteraReport::escribir(db(), s, CarteraReport::Informe::OtraMoneda, file, &error, &t), qPrintable(error));
    QCOMPARE(t.valor, 1000.0);
    QCOMPARE(t.abonos, 500.0);
    QCOMPARE(t.saldo, 500.0);
    const QString texto = leer(file);
    QVERIFY(texto.contains(QStringLiteral("CUENTAS POR COBRAR PENDIENTES EN OTRA MONEDA")));
    QVERIFY(!texto.contains(QStringLiteral("F-200")));   // local documents are not listed
    const QStringList total = texto.section(QStringLiteral("TOTAL GENERAL"), 1)
                                  .section(QLatin1Char('\n'), 0, 0)
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(total, QStringList({"1.000,00", "500,00", "500,00"}));
}

// "Fecha" decides the date an item ages from: an invoice of 1 September on
// 60 days' credit (due 31 October), 27 days later, is not yet due by its due
// date and 27 days old by its invoice date.
void TstCartera::edadesSegunFecha_data()
{
    QTest::addColumn<QString>("fecha");               // of the command line
    QTest::addColumn<int>("dias");                    // the worksheet's "Dias"
    QTest::addColumn<QList<double>>("libro");         // "Saldo 15 Dias" ... "Saldo Mayor a 120 Dias"
    QTest::addColumn<QList<double>>("informe");       // "1 a 15 Dias" ... "Mas 90 Dias"
    QTest::addColumn<QString>("linea");               // what the command line says
    // By due date, 28 September minus 31 October is -33 days, the first bracket of both. By
    // invoice date it is 27 days, the second bracket (16 to 30).
    QTest::newRow("vencimiento") << "vencimiento" << -33 << QList<double>{1000, 0, 0, 0, 0, 0}
                                 << QList<double>{1000, 0, 0, 0, 0} << "1000.00 / 0.00 / 0.00 / 0.00 / 0.00";
    QTest::newRow("factura") << "factura" << 27 << QList<double>{0, 1000, 0, 0, 0, 0}
                             << QList<double>{0, 1000, 0, 0, 0} << "0.00 / 1000.00 / 0.00 / 0.00 / 0.00";
}

void TstCartera::edadesSegunFecha()
{
    QFETCH(QString, fecha);
    QFETCH(int, dias);
    QFETCH(QList<double>, libro);
    QFETCH(QList<double>, informe);
    QFETCH(QString, linea);
    constexpr double kN5 = 800300400;   // a customer of its own
    // Both data rows run this slot; the count check writes the invoice only the first time, so
    // each row finds exactly one item.
    if (Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND NIT = ?"),
                   {kCia, kN5}).toInt() == 0)
        mover(kTipo, dia(9, 1), kCxc, QLatin1Char('D'), 1000, kN5, QStringLiteral("F-60"),
              QStringLiteral("Credito a 60 dias"), 0, dia(10, 31));
    Cartera::Seleccion s;
    s.compania = kCia;
    s.lado = Cartera::Lado::PorCobrar;
    s.corte = dia(9, 28);
    s.nitDesde = s.nitHasta = kN5;
    s.fechaBase = fecha == QLatin1String("factura") ? Cartera::FechaBase::Factura : Cartera::FechaBase::Vencimiento;
    const QVector<Cartera::Partida> items = Cartera::partidas(db(), s);
    QCOMPARE(items.size(), 1);
    // The report has five brackets and the worksheet six, so each is checked against its own list.
    QCOMPARE(CarteraReport::totalesInforme(s, items, CarteraReport::Informe::Edades).tramos, informe);
    CarteraReport::Totales t;
    const Xlsx::Workbook wb = CarteraReport::libro(db(), s, items, CarteraReport::Libro::Edades, &t);
    QCOMPARE(t.tramos, libro);
    // Row 6, column 4 is the item's "Dias".
    QCOMPARE(wb.sheet(1).value(6, 4).number(), double(dias));

    const QString pdf = m_dir.filePath(QStringLiteral("edades-%1.pdf").arg(fecha));
    // The same selection through the command line, with --fecha choosing the aging date.
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cartera"), m_path,
                                    QStringLiteral("--compania"), kCia, QStringLiteral("--lado"), QStringLiteral("cxc"),
                                    QStringLiteral("--corte"), QStringLiteral("%1-09-28").arg(m_ano),
                                    QStringLiteral("--nit-desde"), QStringLiteral("800300400"),
                                    QStringLiteral("--nit-hasta"), QStringLiteral("800300400"), QStringLiteral("--fecha"),
                                    fecha, QStringLiteral("--salida"), pdf});
    QCOMPARE(r.err, QString());
    // The line gives the ISO cut-off, the count, the balance with two decimals and the brackets
    // separated by " / ", then the output path.
    QCOMPARE(r.out, QStringLiteral("Cartera al %1-09-28: 1 partidas, saldo 1000.00 (por edades: %2), escrita en %3\n")
                        .arg(m_ano)
                        .arg(linea, pdf));
}

void TstCartera::lineaDeComandos()
{
    const QString file = m_dir.filePath(QStringLiteral("cli.xlsx"));
    CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cartera"), m_path, QStringLiteral("--compania"),
                              kCia, QStringLiteral("--lado"), QStringLiteral("cxp"), QStringLiteral("--corte"),
                              QStringLiteral("%1-06-30").arg(m_ano), QStringLiteral("--salida"), file});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // 600 and 250 are C-1 and C-3, the same split as in the worksheet.
    QCOMPARE(r.out, QStringLiteral("Cartera al %1-06-30: 2 partidas, saldo 850.00 (por edades: 600.00 / 250.00 / "
                                   "0.00 / 0.00 / 0.00), escrita en %2\n")
                        .arg(m_ano)
                        .arg(file));
    QVERIFY(Xlsx::Workbook::load(file).has_value());

    const QString pdf = m_dir.filePath(QStringLiteral("cli.pdf"));
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cartera"), m_path, QStringLiteral("--compania"),
                       kCia, QStringLiteral("--lado"), QStringLiteral("cxc"), QStringLiteral("--corte"),
                       QStringLiteral("%1-06-30").arg(m_ano), QStringLiteral("--nit-desde"),
                       QStringLiteral("52677771"), QStringLiteral("--nit-hasta"), QStringLiteral("52677771"),
                       QStringLiteral("--salida"), pdf});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // 1100 = 600 + 500: F-100, 30 days old, lands in the second bracket and F-101, 31 days, in the
    // third.
    QCOMPARE(r.out, QStringLiteral("Cartera al %1-06-30: 2 partidas, saldo 1100.00 (por edades: 0.00 / 600.00 / "
                                   "500.00 / 0.00 / 0.00), escrita en %2\n")
                        .arg(m_ano)
                        .arg(pdf));
    QVERIFY(QFile(pdf).size() > 0);

    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cartera"), m_path, QStringLiteral("--compania"),
                       kCia, QStringLiteral("--lado"), QStringLiteral("cxx"), QStringLiteral("--corte"),
                       QStringLiteral("%1-06-30").arg(m_ano), QStringLiteral("--salida"), pdf});
    QCOMPARE(r.status, 2);   // a wrong option
    QVERIFY2(r.err.contains(QStringLiteral("--lado debe ser cxc o cxp")), qPrintable(r.err));
    // 30 February is no date: status 2, and the message echoes the text given.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cartera"), m_path, QStringLiteral("--compania"),
                       kCia, QStringLiteral("--lado"), QStringLiteral("cxc"), QStringLiteral("--corte"),
                       QStringLiteral("%1-02-30").arg(m_ano), QStringLiteral("--salida"), pdf});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("--corte debe ser una fecha AAAA-MM-DD: %1-02-30").arg(m_ano)), qPrintable(r.err));

    // Nothing open at the cut-off: a one-line refusal.
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("cartera"), m_path, QStringLiteral("--compania"),
                       kCia, QStringLiteral("--lado"), QStringLiteral("cxc"), QStringLiteral("--corte"),
                       QStringLiteral("%1-01-01").arg(m_ano), QStringLiteral("--salida"), pdf});
    // Status 1, with the cut-off written as dd/MM/yyyy in the message.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: No hay partidas pendientes para la selección al 01/01/%1\n").arg(m_ano));
}

// Returns an empty string when the file cannot be opened, so the text checks that follow fail.
QString TstCartera::leer(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QTEST_MAIN(TstCartera)
#include "tst_cartera.moc"
