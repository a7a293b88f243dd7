/*
 * Covers the branches' monthly expense plan, stored per company, payment type and kind in
 * FORMULARIOIMPUTACIOND, on one scratch database. A branch posts its plan as a voucher whose type
 * is its own code and writes a fixed-width transfer file. The main office loads that file as a
 * voucher of the same type and number. initTestCase adds branch SUR next to company 01, with its
 * cost centre, accounts and two payment types for both companies. init rebuilds the plan rows and
 * reopens March before every slot. Each slot uses its own voucher number and file name, so
 * vouchers left by earlier slots do not interfere.
 */
#include "CliRunner.h"
#include "Database.h"
#include "FallaInyectada.h"
#include "Rendicion.h"
#include "RendicionReport.h"
#include "TestDb.h"
#include "VoucherWriter.h"

#include <QFile>
#include <QMutex>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

// The branches' monthly expense plan: rows, the branch voucher and its
// transfer file, the main office's load of that file, the reports.
namespace {

const QString kSucursal = QStringLiteral("SUR");   // the branch
const QString kPrincipal = QStringLiteral("01");   // the main office (the demo company)

// One expected ledger line. tipo is 'D' or 'C', and nit 0 stands for a line with no third party
// (the queries read NIT through COALESCE).
struct LineaEsperada
{
    int item;
    const char *cuenta;
    char tipo;
    double valor;
    const char *detalle;
    double nit;
    const char *documento;
};

} // namespace

class TstRendicion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void recalcular_data();
    void recalcular();
    void guardarNumeraYRechaza();
    void dosUsuariosALaVez();
    void asientoDeLaSucursal();
    void mismoNumeroReemplaza();
    void idaYVuelta();
    void lineaConAcentosYNitLargo();
    void cargaEnLaPrincipal();
    void archivoMaloNoBorraNada_data();
    void archivoMaloNoBorraNada();
    void fallaDejaElAsientoAnterior();
    void periodoCerrado();
    void negativoRechazado();
    void borrarSoloLaCompania();
    void informes();
    void lineaDeComandos();
    void reemplazoAjeno_data();
    void reemplazoAjeno();
    void reemplazoEnLineaDeComandos();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Date of the vouchers as the transfer file writes it, dd/mm/yyyy.
    QString fecha() const { return QStringLiteral("31/03/%1").arg(m_ano); }
    // Files live in m_dir, a temporary directory that is deleted when the test object is
    // destroyed.
    QString ruta(const QString &nombre) const { return m_dir.filePath(nombre); }
    void gasto(const QString &cia, int item, const QString &tipo, int cs, const QString &desc, double nit,
               const QString &doc, double valor, double iva, double rtf, double ica, double neto);
    // Returns the first column of the first row as an int; it also serves for reading the year.
    int contar(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }
    int lineas(const QString &cia, const QString &tipo, int numero) const;
    QByteArray leer(const QString &file) const;
    void ajeno(const QString &cia, int numero);
    QString conteo() const;

    // Holds every transfer file and report written by the slots.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
};

// Runs once: both companies share the open year, and the branch's code doubles as a cost centre
// and a voucher type.
void TstRendicion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = TestDb::newAccounting(QStringLiteral("rendicion.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = contar(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kPrincipal});
    QVERIFY(m_ano > 2000);
    // The branch: a second company of the same database, same open year.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, ANO, DV, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR) SELECT ?, 890300400, 'SUCURSAL DEL SUR', CODIGOCIUDAD, "
                                  "ANO, '1', 0, 0, 0 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
             {kSucursal, kPrincipal});
    // The branch's code is also the cost centre of its vouchers' lines.
    Db::exec(db(), QStringLiteral("UPDATE OR INSERT INTO CENTROCOSTO (CODIGOCENTROCOSTO, DESCRIPCION, ESTADO, APLICA) "
                                  "VALUES (?, 'SUCURSAL DEL SUR', 'A', 'S') MATCHING (CODIGOCENTROCOSTO)"),
             {kSucursal});
    // The accounts of the branch's plan, which its vouchers post to.
    TestDb::cuentasDeMovimiento(db(), {QStringLiteral("51353501"), QStringLiteral("24080501"),
                                       QStringLiteral("23652501"), QStringLiteral("23680501"),
                                       QStringLiteral("11050501"), QStringLiteral("51559501")});
    // Payment type 1 takes 19% VAT, 4% withholding and 0.966% ICA, and credits cash 11050501. Type
    // 2 has no tax accounts and no rates. Both companies get the same two types, because
    // guardarGasto refuses rows whose type is missing from the form.
    const QString ins = QStringLiteral(
        "INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, CUENTADB, CUENTAIVA, CUENTARTF, "
        "CUENTAICA, CUENTACR, PORCENTAJEIVA, PORCENTAJERTE, PORCENTAJEICA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const QString &cia : {kSucursal, kPrincipal}) {
        Db::exec(db(), ins,
                 {cia, 1, QStringLiteral("G"), QStringLiteral("SERVICIOS PUBLICOS"), QStringLiteral("51353501"),
                  QStringLiteral("24080501"), QStringLiteral("23652501"), QStringLiteral("23680501"),
                  QStringLiteral("11050501"), 19.0, 4.0, 0.966});
        Db::exec(db(), ins,
                 {cia, 2, QStringLiteral("G"), QStringLiteral("PAPELERIA"), QStringLiteral("51559501"), QString(),
                  QString(), QString(), QStringLiteral("11050501"), 0.0, 0.0, 0.0});
    }
}

// Starts every slot from the same rows. For SUR there are three rows of type 1 and one of type 2;
// for 01, one row of type 2. Row 1: 1,000,000 + VAT 190,000 - withholding 40,000 - ICA 9,660 = net
// 1,140,340. Row 2: 333.33 + 63.33 - 13.33 - 3.22 = 380.11. Row 3 is all zeros and produces no
// voucher lines.
void TstRendicion::init()
{
    // Every test starts from the same plan of the branch, and one row of
    // the main office's own plan.
    Db::exec(db(), QStringLiteral("DELETE FROM FORMULARIOIMPUTACIOND"));
    gasto(kSucursal, 1, QStringLiteral("G"), 1, QStringLiteral("Energia de marzo"), 900123456, QStringLiteral("F-100"),
          1000000, 190000, 40000, 9660, 1140340);
    gasto(kSucursal, 1, QStringLiteral("G"), 2, QStringLiteral("Aseo d'Oro"), 800200300, QStringLiteral("F-7"), 333.33,
          63.33, 13.33, 3.22, 380.11);
    gasto(kSucursal, 1, QStringLiteral("G"), 3, QStringLiteral("Anulado"), 800200300, QStringLiteral("F-8"), 0, 0, 0, 0,
          0);
    gasto(kSucursal, 2, QStringLiteral("G"), 1, QStringLiteral("Resmas de papel"), 0, QStringLiteral("R-1"), 50000, 0, 0,
          0, 50000);
    gasto(kPrincipal, 2, QStringLiteral("G"), 1, QStringLiteral("Sobres"), 0, QStringLiteral("S-1"), 1000, 0, 0, 0, 1000);
    // periodoCerrado closes March for both companies; this reopens it before every slot.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA IN (?, ?)"),
             {kSucursal, kPrincipal});
}

// Inserts a plan row directly, without guardarGasto's checks; negativoRechazado uses this to plant
// a negative row.
void TstRendicion::gasto(const QString &cia, int item, const QString &tipo, int cs, const QString &desc, double nit,
                         const QString &doc, double valor, double iva, double rtf, double ica, double neto)
{
    Db::exec(db(), QStringLiteral("INSERT INTO FORMULARIOIMPUTACIOND (CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO, DESCRIPCION, "
                                  "CCONIT, DOCUMENTO, VALOR, IVA, RTFFUENTE, ICA, PORPAGAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?)"),
             {cia, item, tipo, cs, desc, nit, doc, valor, iva, rtf, ica, neto});
}

// Number of ledger lines of voucher numero of type tipo in company cia.
int TstRendicion::lineas(const QString &cia, const QString &tipo, int numero) const
{
    return contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                 "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                  {cia, tipo, numero});
}

// A missing file reads as a fixed marker text, so comparisons fail with a readable value and the
// "no file" cases compare equal.
QByteArray TstRendicion::leer(const QString &file) const
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(sin archivo)");
    return f.readAll();
}

// Each row gives a value and three rates and expects the rounded taxes and net. For "millon", 4%
// of 1,000,000 is 40,000 and 0.966% is 9,660. For "mitad", 19% of 12.5 is 2.375, which becomes
// 2.38, and the net is 12.5 + 2.38 = 14.88. In the last row the negative VAT rate gives 0 VAT,
// 2.5% of 1000 gives 25 withheld, and the net is 975.
void TstRendicion::recalcular_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("porIva");
    QTest::addColumn<double>("porRte");
    QTest::addColumn<double>("porIca");
    QTest::addColumn<double>("iva");
    QTest::addColumn<double>("rtf");
    QTest::addColumn<double>("ica");
    QTest::addColumn<double>("neto");
    QTest::newRow("millon") << 1000000.0 << 19.0 << 4.0 << 0.966 << 190000.0 << 40000.0 << 9660.0 << 1140340.0;
    // 63.3327, 13.3332 and 3.21997 become cents, and the net is their sum.
    QTest::newRow("centavos") << 333.33 << 19.0 << 4.0 << 0.966 << 63.33 << 13.33 << 3.22 << 380.11;
    // 2.375: halves go to the even cent.
    QTest::newRow("mitad") << 12.5 << 19.0 << 0.0 << 0.0 << 2.38 << 0.0 << 0.0 << 14.88;
    QTest::newRow("sin impuestos") << 50000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 50000.0;
    QTest::newRow("porcentaje negativo no cuenta") << 1000.0 << -5.0 << 2.5 << 0.0 << 0.0 << 25.0 << 0.0 << 975.0;
}

// Only the value and the rates are set; recalcular fills in the three taxes and the net, and
// validarGasto must accept the result.
void TstRendicion::recalcular()
{
    QFETCH(double, valor);
    QFETCH(double, porIva);
    QFETCH(double, porRte);
    QFETCH(double, porIca);
    Rendicion::TipoPago t;
    t.porcentajeIva = porIva;
    t.porcentajeRte = porRte;
    t.porcentajeIca = porIca;
    Rendicion::Gasto g;
    g.valor = valor;
    Rendicion::recalcular(g, t);
    QTEST(g.iva, "iva");
    QTEST(g.rtfFuente, "rtf");
    QTEST(g.ica, "ica");
    QTEST(g.porPagar, "neto");
    QCOMPARE(Rendicion::validarGasto(g), QString());
}

// Saving with consecutivo 0 adds a row and numbers it after the rows of the same company, type and
// kind. SUR type 1 already has 1 to 3, so it gets 4; SUR type 2 and 01 type 2 each have 1, so they
// get 2. A description with a quote is stored as typed.
void TstRendicion::guardarNumeraYRechaza()
{
    Rendicion::Gasto g;
    g.compania = kSucursal;
    g.item = 1;
    g.tipo = QStringLiteral("G");
    g.descripcion = QStringLiteral("Café 'la 14'");
    g.nit = 900123456;
    g.valor = 100;
    g.iva = 19;
    g.rtfFuente = 4;
    g.ica = 0.97;
    g.porPagar = 114.03;
    Rendicion::Resultado r = Rendicion::guardarGasto(db(), g);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(g.consecutivo, 4);   // after 1, 2 and 3 of the same company, item and kind
    Rendicion::Gasto otro = g;
    otro.consecutivo = 0;
    otro.item = 2;
    otro.iva = otro.rtfFuente = otro.ica = 0;
    otro.porPagar = 100;
    QVERIFY(Rendicion::guardarGasto(db(), otro).ok);
    QCOMPARE(otro.consecutivo, 2);
    Rendicion::Gasto principal = otro;
    principal.compania = kPrincipal;
    principal.consecutivo = 0;
    QVERIFY(Rendicion::guardarGasto(db(), principal).ok);
    QCOMPARE(principal.consecutivo, 2);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DESCRIPCION FROM FORMULARIOIMPUTACIOND WHERE "
                                                           "CODIGOCOMPANIA = ? AND ITEM = 1 AND CONSECUTIVO = 4"),
                                      {kSucursal})),
             QStringLiteral("Café 'la 14'"));

    // Rewriting keeps the number.
    g.valor = 200;
    g.iva = 38;
    g.rtfFuente = 8;
    g.ica = 1.93;
    g.porPagar = 228.07;
    QVERIFY(Rendicion::guardarGasto(db(), g).ok);
    QCOMPARE(g.consecutivo, 4);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT PORPAGAR FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND "
                                             "ITEM = 1 AND CONSECUTIVO = 4"),
                        {kSucursal})
                 .toDouble(),
             228.07);

    // Three refusals: a negative value, a net of 90 against 100 + 0 - 0 - 0 = 100, and payment
    // type 9, which the form lacks.
    Rendicion::Gasto malo = g;
    malo.consecutivo = 0;
    malo.valor = -100;
    malo.iva = malo.rtfFuente = malo.ica = 0;
    malo.porPagar = -100;
    r = Rendicion::guardarGasto(db(), malo);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("Los valores no pueden ser negativos (el archivo de la sucursal no lleva signo): "
                                       "-100,00"));
    malo.valor = 100;
    malo.porPagar = 90;
    r = Rendicion::guardarGasto(db(), malo);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("El neto 90,00 no es el valor más el iva menos la retención y el ica (100,00)"));
    malo.porPagar = 100;
    malo.item = 9;
    r = Rendicion::guardarGasto(db(), malo);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("El tipo de pago 9 G no existe en el formulario de imputación"));
    // Four rows from init plus rows 4 and 2 added here make 6; the rewrite and the refusals add
    // none.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ?"), {kSucursal}), 6);
}

void TstRendicion::dosUsuariosALaVez()
{
    // Two users add rows to the same payment type at the same moment: each
    // row gets its own number.
    QStringList errores;
    QMutex candado;
    // Each thread opens its own connection and saves 8 rows of type 1 with no taxes (value and net
    // 10). Refusals and database exceptions are collected under the mutex and compared on the test
    // thread, not asserted inside the threads.
    auto usuario = [&](int quien) {
        TestDb::Connection c(m_path);
        for (int i = 0; i < 8; ++i) {
            Rendicion::Gasto g;
            g.compania = kSucursal;
            g.item = 1;
            g.tipo = QStringLiteral("G");
            g.descripcion = QStringLiteral("Usuario %1 gasto %2").arg(quien).arg(i);
            g.valor = g.porPagar = 10;
            try {
                const Rendicion::Resultado r = Rendicion::guardarGasto(c.db(), g);
                if (!r.ok) {
                    const QMutexLocker l(&candado);
                    errores << r.mensaje;
                }
            } catch (const Db::DbError &e) {
                const QMutexLocker l(&candado);
                errores << e.message();
            }
        }
    };
    std::thread a(usuario, 1), b(usuario, 2);
    a.join();
    b.join();
    QCOMPARE(errores, QStringList());
    // 3 rows from init and 16 new ones make 19, and the highest number is 19.
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND ITEM = 1"),
                    {kSucursal}),
             19);
    QCOMPARE(contar(QStringLiteral("SELECT MAX(CONSECUTIVO) FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND "
                                   "ITEM = 1"),
                    {kSucursal}),
             19);
}

// Posts voucher SUR 7 and writes its file. The zero row is skipped, so 3 expenses give 5 + 5 + 2 =
// 12 lines. Debits: 1,000,000 + 190,000 + 333.33 + 63.33 + 50,000 = 1,240,396.66. Credits: 40,000
// + 9,660 + 1,140,340 + 13.33 + 3.22 + 380.11 + 50,000, the same sum.
void TstRendicion::asientoDeLaSucursal()
{
    const QString file = ruta(QStringLiteral("sur7.txt"));
    const Rendicion::Resultado r =
        Rendicion::hacerAsiento(db(), 1, kSucursal, 7, QDate(m_ano, 3, 31), file);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.gastos, 3);
    QCOMPARE(r.lineas, 12);
    QCOMPARE(r.debitos, 1240396.66);
    QCOMPARE(r.creditos, 1240396.66);

    const LineaEsperada esperadas[] = {
        {1, "51353501", 'D', 1000000, "Energia de marzo", 900123456, "F-100"},
        {2, "24080501", 'D', 190000, "Iva Energia de marzo", 900123456, "F-100"},
        {3, "23652501", 'C', 40000, "Rte Fnte Energia de marzo", 900123456, "F-100"},
        {4, "23680501", 'C', 9660, "Ica Energia de marzo", 900123456, "F-100"},
        {5, "11050501", 'C', 1140340, "Energia de marzo", 900123456, "F-100"},
        {6, "51353501", 'D', 333.33, "Aseo d'Oro", 800200300, "F-7"},
        {7, "24080501", 'D', 63.33, "Iva Aseo d'Oro", 800200300, "F-7"},
        {8, "23652501", 'C', 13.33, "Rte Fnte Aseo d'Oro", 800200300, "F-7"},
        {9, "23680501", 'C', 3.22, "Ica Aseo d'Oro", 800200300, "F-7"},
        {10, "11050501", 'C', 380.11, "Aseo d'Oro", 800200300, "F-7"},
        // A row without taxes gives two lines; the row with nothing to pay, none.
        {11, "51559501", 'D', 50000, "Resmas de papel", 0, "R-1"},
        {12, "11050501", 'C', 50000, "Resmas de papel", 0, "R-1"},
    };
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT ITEM, CUENTA, TIPO, VALOR, DETALLE, COALESCE(NIT, 0), DOCUMENTO, "
                                          "VALORDEBITO, VALORCREDITO, CODIGOCENTROCOSTO, FECHA, PLACA, CODIGOMONEDA "
                                          "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE "
                                          "= ? AND NUMEROCOMPROBANTE = 7 ORDER BY ITEM"),
                           {kSucursal, kSucursal});
    // Each line's debit and credit columns split its value by type. Every line carries the branch
    // as cost centre, the voucher date, a non-null plate and currency "1".
    for (const LineaEsperada &e : esperadas) {
        QVERIFY(Db::next(q));
        QCOMPARE(q.value(0).toInt(), e.item);
        QCOMPARE(Db::text(q, 1).trimmed(), QString::fromLatin1(e.cuenta));
        QCOMPARE(Db::text(q, 2), QString(QLatin1Char(e.tipo)));
        QCOMPARE(q.value(3).toDouble(), e.valor);
        QCOMPARE(Db::text(q, 4), QString::fromLatin1(e.detalle));
        QCOMPARE(q.value(5).toDouble(), e.nit);
        QCOMPARE(Db::text(q, 6).trimmed(), QString::fromLatin1(e.documento));
        QCOMPARE(q.value(7).toDouble(), e.tipo == 'D' ? e.valor : 0.0);
        QCOMPARE(q.value(8).toDouble(), e.tipo == 'C' ? e.valor : 0.0);
        QCOMPARE(Db::text(q, 9).trimmed(), kSucursal);
        QCOMPARE(q.value(10).toDateTime(), QDateTime(QDate(m_ano, 3, 31), QTime(0, 0)));
        QVERIFY(!q.value(11).isNull());   // PLACA: a blank
        QCOMPARE(Db::text(q, 12).trimmed(), QStringLiteral("1"));
    }
    QVERIFY(!Db::next(q));
    // The voucher type of the branch exists, so the voucher browser finds it.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DESCRIPCION FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA "
                                                           "= ? AND CODIGOTIPOCOMPROBANTE = ?"),
                                      {kSucursal, kSucursal})),
             QStringLiteral("Rendición SUR"));

    // One line per expense, 279 characters plus CR before each LF. A line holds type padded to 5
    // and number in 6 digits (positions 1-11), description padded to 60, document padded to 10,
    // and date (82-91). Then a "*"-framed 11-digit NIT and five account/value pairs. Each account
    // takes 16 positions and each value 17, as 14 integer digits, a dot and 2 decimals.
    const QByteArray archivo = leer(file);
    const QList<QByteArray> filas = archivo.split('\n');
    QCOMPARE(filas.size(), 4);   // three lines and the end after the last CR LF
    QCOMPARE(filas.last(), QByteArray());
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(filas.at(i).size(), 280);
        QVERIFY(filas.at(i).endsWith('\r'));
    }
    // Description and document are blank-padded to 60 and 10.
    auto cabeza = [this](const char *desc, const char *doc) {
        return QStringLiteral("SUR  000007") + QString::fromLatin1(desc).leftJustified(60)
               + QString::fromLatin1(doc).leftJustified(10) + fecha();
    };
    QCOMPARE(QString::fromLatin1(filas.at(0).chopped(1)),
             cabeza("Energia de marzo", "F-100")
                 + QStringLiteral("*00900123456*51353501        *00000001000000.00*24080501        *00000000190000.00"
                                  "*23652501        *00000000040000.00*23680501        *00000000009660.00"
                                  "*11050501        *00000001140340.00*"));
    QCOMPARE(QString::fromLatin1(filas.at(1).chopped(1)),
             cabeza("Aseo d'Oro", "F-7")
                 + QStringLiteral("*00800200300*51353501        *00000000000333.33*24080501        *00000000000063.33"
                                  "*23652501        *00000000000013.33*23680501        *00000000000003.22"
                                  "*11050501        *00000000000380.11*"));
    // A type without tax accounts leaves the VAT, withholding and ICA slots blank with zero
    // values.
    QCOMPARE(QString::fromLatin1(filas.at(2).chopped(1)),
             cabeza("Resmas de papel", "R-1")
                 + QStringLiteral("*00000000000*51559501        *00000000050000.00*                *00000000000000.00"
                                  "*                *00000000000000.00*                *00000000000000.00"
                                  "*11050501        *00000000050000.00*"));
}

// Posting number 8 again after removing type 1's rows replaces the voucher instead of adding to
// it. Only the 2 paper lines remain under one header, and the file is rewritten with a single
// line.
void TstRendicion::mismoNumeroReemplaza()
{
    const QString file = ruta(QStringLiteral("sur8.txt"));
    QVERIFY(Rendicion::hacerAsiento(db(), 1, kSucursal, 8, QDate(m_ano, 3, 31), file).ok);
    QCOMPARE(lineas(kSucursal, kSucursal, 8), 12);
    Db::exec(db(), QStringLiteral("DELETE FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND ITEM = 1"), {kSucursal});
    const Rendicion::Resultado r = Rendicion::hacerAsiento(db(), 1, kSucursal, 8, QDate(m_ano, 3, 30), file);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(lineas(kSucursal, kSucursal, 8), 2);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 8"),
                    {kSucursal, kSucursal}),
             1);
    QCOMPARE(leer(file).count('\n'), 1);
}

// Reads back the file of voucher 9. Each line matches, in order, a plan row with a non-zero net;
// the paper row, the third, has no VAT account.
void TstRendicion::idaYVuelta()
{
    const QString file = ruta(QStringLiteral("ida.txt"));
    QVERIFY(Rendicion::hacerAsiento(db(), 1, kSucursal, 9, QDate(m_ano, 3, 31), file).ok);
    QVector<Rendicion::LineaArchivo> leidas;
    QString error;
    QVERIFY2(Rendicion::leerArchivo(leer(file), &leidas, &error), qPrintable(error));
    QVector<Rendicion::Gasto> escritos;
    for (const Rendicion::Gasto &g : Rendicion::gastosCompania(db(), kSucursal))
        if (g.porPagar != 0)
            escritos.append(g);
    QCOMPARE(leidas.size(), escritos.size());
    for (int i = 0; i < leidas.size(); ++i) {
        const Rendicion::LineaArchivo &l = leidas.at(i);
        const Rendicion::Gasto &g = escritos.at(i);
        QCOMPARE(l.tipo, kSucursal);
        QCOMPARE(l.numero, 9);
        QCOMPARE(l.fecha, QDate(m_ano, 3, 31));
        QCOMPARE(l.descripcion.trimmed(), g.descripcion);
        QCOMPARE(l.documento, g.documento);
        QCOMPARE(l.nit, g.nit);
        QCOMPARE(l.valor, g.valor);
        QCOMPARE(l.iva, g.iva);
        QCOMPARE(l.rtfFuente, g.rtfFuente);
        QCOMPARE(l.ica, g.ica);
        QCOMPARE(l.porPagar, g.porPagar);
    }
    QCOMPARE(leidas.at(0).cuentaDb, QStringLiteral("51353501"));
    QCOMPARE(leidas.at(0).cuentaIca, QStringLiteral("23680501"));
    QCOMPARE(leidas.at(2).cuentaIva, QString());
}

// A line built by hand, at the limits of each field.
void TstRendicion::lineaConAcentosYNitLargo()
{
    Rendicion::LineaArchivo l;
    l.tipo = QStringLiteral("NORTE");
    l.numero = 999999;
    l.descripcion = QStringLiteral("Peaje Ñuñoa — café");   // the dash is not Latin-1
    l.documento = QStringLiteral("DOCUMENTO-MUY-LARGO");
    l.fecha = QDate(2026, 12, 1);
    l.nit = 99999999999.0;
    l.cuentaDb = QStringLiteral("1234567890123456789");
    l.valor = 12345678901234.56;
    l.porPagar = 12345678901234.56;
    l.cuentaCr = QStringLiteral("11050501");
    QString error;
    const QString s = Rendicion::lineaArchivo(l, &error);
    QCOMPARE(error, QString());
    QCOMPARE(s.size(), 279);
    // Ñ and ñ fit Latin-1 and stay; the dash does not and becomes "?". The description is padded
    // to 60, and the document is cut to 10.
    QCOMPARE(s.mid(11, 20), QStringLiteral("Peaje Ñuñoa ? café  "));
    QCOMPARE(s.mid(71, 10), QStringLiteral("DOCUMENTO-"));
    // The account is cut to 16 positions in the file, and reading keeps 15 of them.
    QCOMPARE(s.mid(104, 16), QStringLiteral("1234567890123456"));
    Rendicion::LineaArchivo r;
    // The round trip through Latin-1 bytes stands for what writing and reading the file does to
    // the text.
    QVERIFY2(Rendicion::leerLinea(QString::fromLatin1(s.toLatin1()), &r, &error), qPrintable(error));
    QCOMPARE(r.tipo, QStringLiteral("NORTE"));
    QCOMPARE(r.numero, 999999);
    QCOMPARE(r.nit, 99999999999.0);
    QCOMPARE(r.cuentaDb, QStringLiteral("123456789012345"));   // read as wide as the ledger's account
    QCOMPARE(r.valor, 12345678901234.56);
    QCOMPARE(r.descripcion.trimmed(), QStringLiteral("Peaje Ñuñoa ? café"));

    // 10^11 needs 12 digits and the field holds 11. A negative ICA cannot be written because the
    // file has no sign. Each refusal returns an empty line and sets the error.
    l.nit = 100000000000.0;
    QCOMPARE(Rendicion::lineaArchivo(l, &error), QString());
    QCOMPARE(error, QStringLiteral("El NIT 100000000000 no cabe en las 11 posiciones del archivo"));
    l.nit = 1;
    l.ica = -1;
    QCOMPARE(Rendicion::lineaArchivo(l, &error), QString());
    QCOMPARE(error, QStringLiteral("El valor -1,00 es negativo: el archivo no lleva signo"));
}

// Loads voucher 10's file into company 01. Type and number come from the file, the voucher type
// SUR is created there, and the totals match the branch's. The details differ from the branch's
// wording ("Iva a", "Rte Fte a", "Neto de"), while the branch stays the cost centre.
void TstRendicion::cargaEnLaPrincipal()
{
    const QString file = ruta(QStringLiteral("sur10.txt"));
    QVERIFY(Rendicion::hacerAsiento(db(), 1, kSucursal, 10, QDate(m_ano, 3, 31), file).ok);
    const Rendicion::Resultado r = Rendicion::cargarSucursal(db(), 1, kPrincipal, file);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.tipo, kSucursal);
    QCOMPARE(r.numero, 10);
    QCOMPARE(r.lineas, 12);
    QCOMPARE(r.debitos, 1240396.66);
    QCOMPARE(r.creditos, 1240396.66);
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT DESCRIPCION FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA "
                                                           "= ? AND CODIGOTIPOCOMPROBANTE = ?"),
                                      {kPrincipal, kSucursal})),
             QStringLiteral("Rendición SUR"));

    const LineaEsperada esperadas[] = {
        {1, "51353501", 'D', 1000000, "Energia de marzo", 900123456, "F-100"},
        {2, "24080501", 'D', 190000, "Iva a Energia de marzo", 900123456, "F-100"},
        {3, "23652501", 'C', 40000, "Rte Fte a Energia de marzo", 900123456, "F-100"},
        {4, "23680501", 'C', 9660, "Ica a Energia de marzo", 900123456, "F-100"},
        {5, "11050501", 'C', 1140340, "Neto de Energia de marzo", 900123456, "F-100"},
        {6, "51353501", 'D', 333.33, "Aseo d'Oro", 800200300, "F-7"},
        {7, "24080501", 'D', 63.33, "Iva a Aseo d'Oro", 800200300, "F-7"},
        {8, "23652501", 'C', 13.33, "Rte Fte a Aseo d'Oro", 800200300, "F-7"},
        {9, "23680501", 'C', 3.22, "Ica a Aseo d'Oro", 800200300, "F-7"},
        {10, "11050501", 'C', 380.11, "Neto de Aseo d'Oro", 800200300, "F-7"},
        {11, "51559501", 'D', 50000, "Resmas de papel", 0, "R-1"},
        {12, "11050501", 'C', 50000, "Neto de Resmas de papel", 0, "R-1"},
    };
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT ITEM, CUENTA, TIPO, VALOR, DETALLE, COALESCE(NIT, 0), DOCUMENTO, "
                                          "CODIGOCENTROCOSTO, FECHA FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = 10 ORDER BY ITEM"),
                           {kPrincipal, kSucursal});
    for (const LineaEsperada &e : esperadas) {
        QVERIFY(Db::next(q));
        QCOMPARE(q.value(0).toInt(), e.item);
        QCOMPARE(Db::text(q, 1).trimmed(), QString::fromLatin1(e.cuenta));
        QCOMPARE(Db::text(q, 2), QString(QLatin1Char(e.tipo)));
        QCOMPARE(q.value(3).toDouble(), e.valor);
        QCOMPARE(Db::text(q, 4), QString::fromLatin1(e.detalle));
        QCOMPARE(q.value(5).toDouble(), e.nit);
        QCOMPARE(Db::text(q, 6).trimmed(), QString::fromLatin1(e.documento));
        QCOMPARE(Db::text(q, 7).trimmed(), kSucursal);
        QCOMPARE(q.value(8).toDateTime(), QDateTime(QDate(m_ano, 3, 31), QTime(0, 0)));
    }
    QVERIFY(!Db::next(q));
    // Row by row: the lines of each expense (one document each here) balance.
    QSqlQuery s = Db::exec(db(),
                           QStringLiteral("SELECT DOCUMENTO, SUM(VALORDEBITO), SUM(VALORCREDITO) FROM MOVIMIENTOCONTABLE "
                                          "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                          "NUMEROCOMPROBANTE = 10 GROUP BY DOCUMENTO"),
                           {kPrincipal, kSucursal});
    int grupos = 0;
    while (Db::next(s)) {
        ++grupos;
        QVERIFY2(qAbs(s.value(1).toDouble() - s.value(2).toDouble()) < 0.005, qPrintable(Db::text(s, 0)));
    }
    QCOMPARE(grupos, 3);
    // The branch's own voucher is untouched.
    QCOMPARE(lineas(kSucursal, kSucursal, 10), 12);
}

void TstRendicion::archivoMaloNoBorraNada_data()
{
    QTest::addColumn<int>("fila");       // the line spoilt (0-based)
    QTest::addColumn<int>("posicion");   // 1-based position of the text put in its place
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("error");
    QTest::newRow("corta") << 1 << 279 << QString() << "Línea 2 del archivo: tiene 278 caracteres y debe tener 279";
    QTest::newRow("sin separador") << 2 << 139 << "0"
                                   << "Línea 3 del archivo: falta el separador \"*\" en la posición 139";
    QTest::newRow("letras en el valor") << 2 << 130 << "X"
                                        << "Línea 3 del archivo: el valor \"00000000X50000.00\" (posiciones 122 a 138) "
                                           "no es un valor 00000000000000.00";
    QTest::newRow("fecha imposible") << 0 << 82 << "31/02"
                                     << "Línea 1 del archivo: la fecha \"31/02/%1\" (posiciones 82 a 91) no es una fecha "
                                        "dd/mm/aaaa";
    QTest::newRow("otro numero") << 2 << 6 << "000011"
                                 << "Línea 3 del archivo: es del comprobante SUR 11 del 31/03/%1 y la primera del SUR 12 "
                                    "del 31/03/%1; el archivo debe traer un solo comprobante";
    QTest::newRow("neto descuadrado") << 1 << 277 << "2"
                                      << "Línea 2 del archivo: el neto 380,21 no es el valor más el iva menos la "
                                         "retención y el ica (380,11)";
    QTest::newRow("nit con letras") << 0 << 95 << "A"
                                    << "Línea 1 del archivo: el NIT \"00A00123456\" (posiciones 93 a 103) no es un número";
    QTest::newRow("vacio") << -1 << 0 << QString() << "El archivo está vacío";
}

void TstRendicion::archivoMaloNoBorraNada()
{
    QFETCH(int, fila);
    QFETCH(int, posicion);
    QFETCH(QString, texto);
    QFETCH(QString, error);
    // A good file is posted and loaded first, so the check at the end shows a refused file left
    // the earlier load of 12 lines untouched.
    const QString bueno = ruta(QStringLiteral("sur12.txt"));
    QVERIFY(Rendicion::hacerAsiento(db(), 1, kSucursal, 12, QDate(m_ano, 3, 31), bueno).ok);
    QVERIFY(Rendicion::cargarSucursal(db(), 1, kPrincipal, bueno).ok);
    QCOMPARE(lineas(kPrincipal, kSucursal, 12), 12);

    QList<QByteArray> filas = leer(bueno).split('\n');
    QByteArray malo;
    // fila -1 writes an empty file.
    if (fila >= 0) {
        QByteArray &l = filas[fila];
        if (texto.isEmpty())
            l.remove(posicion - 1, 1);
        else
            l.replace(posicion - 1, texto.size(), texto.toLatin1());
        malo = filas.join('\n');
    }
    const QString file = ruta(QStringLiteral("malo.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(malo);
    f.close();
    const Rendicion::Resultado r = Rendicion::cargarSucursal(db(), 1, kPrincipal, file);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, error.contains(QStringLiteral("%1")) ? error.arg(m_ano) : error);
    QCOMPARE(lineas(kPrincipal, kSucursal, 12), 12);   // the earlier load stays whole
}

// Reposts voucher 13 after dropping type 1's rows, so the new voucher has only 2 lines.
// FallaInyectada makes the database refuse the insert of its item 2 for as long as the object
// lives. The exception must leave the old 12 lines and the old file as they were.
void TstRendicion::fallaDejaElAsientoAnterior()
{
    const QString file = ruta(QStringLiteral("sur13.txt"));
    QVERIFY(Rendicion::hacerAsiento(db(), 1, kSucursal, 13, QDate(m_ano, 3, 31), file).ok);
    const QByteArray antes = leer(file);
    Db::exec(db(), QStringLiteral("DELETE FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ? AND ITEM = 1"), {kSucursal});
    {
        // The last line of the new voucher is refused by the database.
        FallaInyectada falla(db(), QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("INSERT"),
                             QStringLiteral("NEW.NUMEROCOMPROBANTE = 13 AND NEW.ITEM = 2"));
        QVERIFY_THROWS_EXCEPTION(Db::DbError, Rendicion::hacerAsiento(db(), 1, kSucursal, 13, QDate(m_ano, 3, 31), file));
    }
    QCOMPARE(lineas(kSucursal, kSucursal, 13), 12);
    QCOMPARE(leer(file), antes);
    // A file that cannot be written: nothing posted either.
    const Rendicion::Resultado r = Rendicion::hacerAsiento(db(), 1, kSucursal, 13, QDate(m_ano, 3, 31),
                                                           ruta(QStringLiteral("no-existe/sur13.txt")));
    QVERIFY(!r.ok);
    QVERIFY2(!r.mensaje.isEmpty(), "sin mensaje");
    QCOMPARE(lineas(kSucursal, kSucursal, 13), 12);
    QVERIFY(!QFileInfo::exists(ruta(QStringLiteral("no-existe"))));
}

// With March closed the posting is refused before anything is written, file included. A date in
// the year before the open one gives the year's message instead.
void TstRendicion::periodoCerrado()
{
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'S' WHERE CODIGOCOMPANIA IN (?, ?)"),
             {kSucursal, kPrincipal});
    const QString file = ruta(QStringLiteral("cerrado.txt"));
    Rendicion::Resultado r = Rendicion::hacerAsiento(db(), 1, kSucursal, 14, QDate(m_ano, 3, 31), file);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("Marzo Ya Cerrado .........."));
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(lineas(kSucursal, kSucursal, 14), 0);
    r = Rendicion::hacerAsiento(db(), 1, kSucursal, 14, QDate(m_ano - 1, 4, 30), file);
    QCOMPARE(r.mensaje, QStringLiteral("Año Ya Cerrado .........."));

    // The main office checks its own period for the file's date.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kSucursal});
    QVERIFY(Rendicion::hacerAsiento(db(), 1, kSucursal, 14, QDate(m_ano, 3, 31), file).ok);
    r = Rendicion::cargarSucursal(db(), 1, kPrincipal, file);
    QCOMPARE(r.mensaje, QStringLiteral("Marzo Ya Cerrado .........."));
    QCOMPARE(lineas(kPrincipal, kSucursal, 14), 0);
}

// The row is planted through gasto, past guardarGasto's checks. hacerAsiento checks every row
// again and names the one it refuses: number 2 of type 2 G.
void TstRendicion::negativoRechazado()
{
    // A row that came in by other means with a negative amount.
    gasto(kSucursal, 2, QStringLiteral("G"), 2, QStringLiteral("Devolucion"), 0, QStringLiteral("D-1"), -500, 0, 0, 0,
          -500);
    const QString file = ruta(QStringLiteral("negativo.txt"));
    const Rendicion::Resultado r = Rendicion::hacerAsiento(db(), 1, kSucursal, 15, QDate(m_ano, 3, 31), file);
    QVERIFY(!r.ok);
    QCOMPARE(r.mensaje, QStringLiteral("El gasto 2 del tipo de pago 2 G: Los valores no pueden ser negativos (el archivo "
                                       "de la sucursal no lleva signo): -500,00"));
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(lineas(kSucursal, kSucursal, 15), 0);
}

// borrarPlan returns how many rows it deleted: SUR's 4, while 01's row stays. Posting an empty
// plan is refused.
void TstRendicion::borrarSoloLaCompania()
{
    QCOMPARE(Rendicion::borrarPlan(db(), kSucursal), 4);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ?"), {kSucursal}), 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM FORMULARIOIMPUTACIOND WHERE CODIGOCOMPANIA = ?"), {kPrincipal}), 1);
    const Rendicion::Resultado r =
        Rendicion::hacerAsiento(db(), 1, kSucursal, 16, QDate(m_ano, 3, 31), ruta(QStringLiteral("vacio.txt")));
    QCOMPARE(r.mensaje, QStringLiteral("No hay gastos por rendir en el plan de la compañía SUR"));
}

// Grand sums over SUR's rows. Value: 1,000,000 + 333.33 + 50,000 = 1,050,333.33. VAT: 190,000 +
// 63.33 = 190,063.33. Withholding: 40,013.33. ICA: 9,663.22. Net: 1,140,340 + 380.11 + 50,000 =
// 1,190,720.11. The NIT appears with thousands dots and check digit 1, and 01's "Sobres" row must
// not appear.
void TstRendicion::informes()
{
    const QString informe = ruta(QStringLiteral("informe.txt"));
    QString error;
    QVERIFY2(RendicionReport::informe(db(), kSucursal, RendicionReport::periodoDe(QDate(m_ano, 3, 31)), informe, &error),
             qPrintable(error));
    const QString t = QString::fromUtf8(leer(informe));
    for (const QString &s : {QStringLiteral("INFORME MENSUAL DE CUENTAS"), QStringLiteral("SUCURSAL DEL SUR"),
                             QStringLiteral("Nit: 890.300.400-1"), QStringLiteral("Vigencia %1").arg(m_ano),
                             QStringLiteral("Periodo marzo %1").arg(m_ano), QStringLiteral("SERVICIOS PUBLICOS"),
                             QStringLiteral("Aseo d'Oro"), QStringLiteral("1.000.000,00"), QStringLiteral("1.140.340,00"),
                             QStringLiteral("Total SERVICIOS PUBLICOS"), QStringLiteral("Total PAPELERIA"),
                             QStringLiteral("TOTAL GENERAL"),
                             // the grand sums: value, VAT, withholding, ICA, net
                             QStringLiteral("1.050.333,33"), QStringLiteral("190.063,33"), QStringLiteral("40.013,33"),
                             QStringLiteral("9.663,22"), QStringLiteral("1.190.720,11")})
        QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" no está en:\n") + t));
    QVERIFY(!t.contains(QStringLiteral("Sobres")));   // another company's row

    const QString plan = ruta(QStringLiteral("plan.txt"));
    QVERIFY2(RendicionReport::plan(db(), kSucursal, plan, &error), qPrintable(error));
    const QString p = QString::fromUtf8(leer(plan));
    for (const QString &s : {QStringLiteral("PLAN INFORME MENSUAL"), QStringLiteral("SUCURSAL DEL SUR"),
                             QStringLiteral("Vigencia %1").arg(m_ano), QStringLiteral("PAPELERIA"),
                             QStringLiteral("51559501"), QStringLiteral("11050501"), QStringLiteral("Fin Reporte")})
        QVERIFY2(p.contains(s), qPrintable(s + QStringLiteral(" no está en:\n") + p));
    // The plan report lists payment type 1 before type 2.
    QVERIFY(p.indexOf(QStringLiteral("SERVICIOS PUBLICOS")) < p.indexOf(QStringLiteral("PAPELERIA")));
}

// Runs the command line as a separate process and checks its exit status, stdout and stderr. The
// date goes in as yyyy-mm-dd, and both steps report the same totals as the library calls.
void TstRendicion::lineaDeComandos()
{
    const QString file = ruta(QStringLiteral("cli.txt"));
    CliRun r = runCorvelaCli({QStringLiteral("rendicion"), QStringLiteral("asiento"), m_path, QStringLiteral("--compania"),
                              kSucursal, QStringLiteral("--numero"), QStringLiteral("17"), QStringLiteral("--fecha"),
                              QStringLiteral("%1-03-31").arg(m_ano), QStringLiteral("--salida"), file});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Asiento de la sucursal: comprobante SUR 17, 3 gastos, 12 líneas, débitos "
                                   "1.240.396,66, créditos 1.240.396,66\nTermino Correctamente\n"
                                   "Archivo para la oficina principal: %1\n")
                        .arg(file));
    QCOMPARE(lineas(kSucursal, kSucursal, 17), 12);

    r = runCorvelaCli({QStringLiteral("rendicion"), QStringLiteral("cargar"), m_path, QStringLiteral("--compania"),
                       kPrincipal, file});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Cargado de la sucursal: comprobante SUR 17, 3 gastos, 12 líneas, débitos "
                                   "1.240.396,66, créditos 1.240.396,66\nTermino Correctamente\n"));
    QCOMPARE(lineas(kPrincipal, kSucursal, 17), 12);

    // A missing input file ends with status 1 and an error on stderr.
    r = runCorvelaCli({QStringLiteral("rendicion"), QStringLiteral("cargar"), m_path, QStringLiteral("--compania"),
                       kPrincipal, ruta(QStringLiteral("no-hay.txt"))});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("Error: No se pudo leer el archivo ")), qPrintable(r.err));

    const QString pdf = ruta(QStringLiteral("rendicion.pdf"));
    r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("rendicion"), m_path, QStringLiteral("--compania"),
                       kSucursal, QStringLiteral("--salida"), pdf});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The report command writes a PDF, recognised by its header.
    QVERIFY(leer(pdf).startsWith("%PDF"));
}

// A voucher of the branch's type and number typed by hand: its lines carry
// no cost centre, so it is no branch voucher.
void TstRendicion::ajeno(const QString &cia, int numero)
{
    Voucher v;
    v.compania = cia;
    v.tipo = kSucursal;
    v.numero = numero;
    v.fecha = QDateTime(QDate(m_ano, 3, 30), QTime(0, 0));
    v.lineas = {VoucherLine::debito(QStringLiteral("51559501"), 5, QStringLiteral("A mano")),
                VoucherLine::credito(QStringLiteral("11050501"), 5, QStringLiteral("A mano"))};
    // Writes voucher numero of type SUR dated 30/03, 5 debited and 5 credited, replacing whatever
    // voucher has that number.
    VoucherWriter(db(), 1).reemplazar(v);
}

// "headers/lines" over all vouchers, compared before and after to prove nothing at all was
// written.
QString TstRendicion::conteo() const
{
    return QStringLiteral("%1/%2").arg(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE")))
        .arg(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")));
}

void TstRendicion::reemplazoAjeno_data()
{
    QTest::addColumn<bool>("carga");      // the main office's load, else the branch's posting
    QTest::addColumn<int>("respuesta");   // -1: nobody to ask; 0: "No"; 1: "Sí"
    QTest::addColumn<bool>("reemplaza");
    QTest::addColumn<QString>("mensaje");
    const QString ajeno = QStringLiteral("El comprobante SUR %1 del 30/03/%2 por 5,00 ya existe y no lo generó este "
                                         "proceso; no se reemplaza");
    QTest::newRow("asiento sin pregunta") << false << -1 << false << ajeno;
    QTest::newRow("asiento, no") << false << 0 << false << ajeno;
    QTest::newRow("asiento, sí") << false << 1 << true << QString();
    QTest::newRow("carga sin pregunta") << true << -1 << false << ajeno;
    QTest::newRow("carga, sí") << true << 1 << true << QString();
}

void TstRendicion::reemplazoAjeno()
{
    QFETCH(bool, carga);
    QFETCH(int, respuesta);
    QFETCH(bool, reemplaza);
    QFETCH(QString, mensaje);
    // The branch's posting uses number 21 and the main office's load uses 22. For a load, the
    // branch posts first to produce the file, and the hand-typed voucher is then planted in
    // company 01.
    const int numero = carga ? 22 : 21;
    const QString cia = carga ? kPrincipal : kSucursal;
    const QString file = ruta(QStringLiteral("sur%1.txt").arg(numero));
    // Drops any file left by an earlier data row, so a refused posting can be checked to leave no
    // file.
    QFile::remove(file);
    if (carga)
        QVERIFY(Rendicion::hacerAsiento(db(), 1, kSucursal, numero, QDate(m_ano, 3, 31), file).ok);
    ajeno(cia, numero);
    const QString antes = conteo();
    const QByteArray archivo = leer(file);
    QStringList preguntas;
    // An empty callback means nobody can be asked, which counts as "No" without a question.
    ReemplazoComprobante::Confirmar confirmar;
    if (respuesta >= 0)
        confirmar = [&](const QString &p) {
            preguntas << p;
            return respuesta == 1;
        };
    const Rendicion::Resultado r =
        carga ? Rendicion::cargarSucursal(db(), 1, kPrincipal, file, confirmar)
              : Rendicion::hacerAsiento(db(), 1, kSucursal, numero, QDate(m_ano, 3, 31), file, confirmar);
    // Exactly one question when a callback is given, naming the voucher, its date and its 5,00.
    QCOMPARE(preguntas.size(), respuesta >= 0 ? 1 : 0);
    if (respuesta >= 0)
        QCOMPARE(preguntas.first(), QStringLiteral("El comprobante SUR %1 del 30/03/%2 por 5,00 ya existe y no lo generó "
                                                   "este proceso. ¿Desea reemplazarlo?")
                                        .arg(numero)
                                        .arg(m_ano));
    QCOMPARE(r.ok, reemplaza);
    // On a refusal, nothing in the ledger or the file has changed, and the hand voucher keeps its
    // 2 lines.
    if (!reemplaza) {
        QCOMPARE(r.mensaje, mensaje.arg(numero).arg(m_ano));
        QCOMPARE(conteo(), antes);
        QCOMPARE(lineas(cia, kSucursal, numero), 2);
        QCOMPARE(leer(file), archivo);   // no file either
        return;
    }
    // Once replaced, the voucher is the process's own, so running again replaces it without a
    // question.
    QCOMPARE(lineas(cia, kSucursal, numero), 12);
    // The branch's own voucher now: posted again without asking.
    preguntas.clear();
    const Rendicion::Resultado otra =
        carga ? Rendicion::cargarSucursal(db(), 1, kPrincipal, file, confirmar)
              : Rendicion::hacerAsiento(db(), 1, kSucursal, numero, QDate(m_ano, 3, 31), file, confirmar);
    QVERIFY2(otra.ok, qPrintable(otra.mensaje));
    QCOMPARE(preguntas, QStringList());
}

// Without --reemplazar the command refuses the hand-typed voucher 23 with status 1 and a hint,
// writing nothing and no file. With the flag it replaces the voucher with the 12 branch lines and
// writes the file.
void TstRendicion::reemplazoEnLineaDeComandos()
{
    const QString file = ruta(QStringLiteral("cli23.txt"));
    QFile::remove(file);
    ajeno(kSucursal, 23);
    const QStringList args{QStringLiteral("rendicion"), QStringLiteral("asiento"), m_path, QStringLiteral("--compania"),
                           kSucursal, QStringLiteral("--numero"), QStringLiteral("23"), QStringLiteral("--fecha"),
                           QStringLiteral("%1-03-31").arg(m_ano), QStringLiteral("--salida"), file};
    const QString antes = conteo();
    CliRun r = runCorvelaCli(args);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("Error: El comprobante SUR 23 del 30/03/%1 por 5,00 ya existe y no lo generó este "
                                   "proceso; no se reemplaza (use --reemplazar para reemplazarlo)\n")
                        .arg(m_ano));
    QCOMPARE(conteo(), antes);
    QVERIFY(!QFileInfo::exists(file));
    r = runCorvelaCli(args + QStringList{QStringLiteral("--reemplazar")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(lineas(kSucursal, kSucursal, 23), 12);
    QVERIFY(QFileInfo::exists(file));
}

QTEST_MAIN(TstRendicion)
#include "tst_rendicion.moc"
