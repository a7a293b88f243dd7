/*
 * Drives the receivable and payable "Excel Movimiento" windows offscreen against a scratch
 * accounting database. initTestCase seeds one company and a few vouchers once, and every later
 * slot opens fresh windows over that same shared data without changing it. Each test picks the
 * company and a cut-off date through elegir, then clicks buttons. The mostrar and mostrarInforme
 * hooks capture messages and reports, so nothing is ever shown on screen.
 */
#include "Database.h"
#include "Engine.h"
#include "TestDb.h"
#include "UntParcelador.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// "Excel Movimiento" offscreen: the defaults, preparing the open items into
// the grid and the work table, the aging worksheet, the statement of account
// through the report hook, a refused NIT and the split by document.
namespace {

// Company code created in initTestCase; elegir selects it in each window's company combo.
const QString kCia = QStringLiteral("CW");
const QString kTipo = QStringLiteral("FV");
// Third-party identifiers attached to the seeded voucher lines.
constexpr double kN1 = 52677771;   // BETANCUR ROJAS JAVIER EDUARDO
constexpr double kN2 = 79758324;   // OSPINA GARCIA CARLOS

} // namespace

class TstCarteraWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void valoresIniciales();
    void prepararYLibro();
    void estadoDeCuenta();
    void nitRechazado();
    void porDocumento();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Posts one balanced voucher for a third party and a document.
    void mover(const QDate &fecha, const QString &cuenta, bool debito, double valor, double nit, const QString &doc);
    // Puts a window on the test company and cut-off date before a button is clicked.
    void elegir(TFrmParcelador &w, const QDate &corte);

    // Holds the rendered statement file; it lives as long as the test object.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Fiscal year read from company '01', so every seeded date falls inside it.
    int m_ano = 0;
};

void TstCarteraWindows::mover(const QDate &fecha, const QString &cuenta, bool debito, double valor, double nit,
                              const QString &doc)
{
    Voucher v;
    v.compania = kCia;
    v.tipo = kTipo;
    v.fecha = QDateTime(fecha, QTime(0, 0));
    // The movement line carries the NIT and document that the aging groups on; "Factura" or
    // "Abono" only labels the description.
    VoucherLine l = debito ? VoucherLine::debito(cuenta, valor, QStringLiteral("Factura ") + doc)
                           : VoucherLine::credito(cuenta, valor, QStringLiteral("Abono ") + doc);
    l.nit = nit;
    l.documento = doc;
    const QString caja = QStringLiteral("11050501");
    // The opposite side always goes to the same cash account for the same amount, so every voucher
    // balances.
    v.lineas = {l, debito ? VoucherLine::credito(caja, valor) : VoucherLine::debito(caja, valor)};
    VoucherWriter(db(), 1).crear(v);
}

void TstCarteraWindows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = TestDb::newAccounting(QStringLiteral("carterawin.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'")).toInt();
    QVERIFY(m_ano > 2000);
    // Clones company '01' into kCia with NIT 900333444, keeping its city and year. porDocumento
    // later expects that NIT on the grouped row.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, ANO, DV, "
                                  "CEDULAGERENTE, CEDULAREVISOR, CEDULACONTADOR) SELECT ?, 900333444, "
                                  "'VENTANAS DE PRUEBA S.A.S.', CODIGOCIUDAD, ANO, '5', 0, 0, 0 FROM COMPANIA "
                                  "WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    // The voucher type must exist for kCia before VoucherWriter can post FV vouchers.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                  "CONSECUTIVO, TIPO) VALUES (?, ?, 'FACTURAS', 0, '1')"),
             {kCia, kTipo});
    // Receivable F-1 for kN1 nets 1000 - 400 = 600, and F-2 for kN2 is 700, so the receivable
    // total is 1300. On the payable side the two C-1 credits, 500 and 300, belong to different
    // NITs.
    const QString cxc = QStringLiteral("130505"), cxp = QStringLiteral("22050501");
    mover(QDate(m_ano, 5, 31), cxc, true, 1000, kN1, QStringLiteral("F-1"));
    mover(QDate(m_ano, 6, 10), cxc, false, 400, kN1, QStringLiteral("F-1"));
    mover(QDate(m_ano, 6, 30), cxc, true, 700, kN2, QStringLiteral("F-2"));
    mover(QDate(m_ano, 6, 1), cxp, false, 500, kN1, QStringLiteral("C-1"));
    mover(QDate(m_ano, 6, 2), cxp, false, 300, kN2, QStringLiteral("C-1"));
}

void TstCarteraWindows::elegir(TFrmParcelador &w, const QDate &corte)
{
    // findData returns -1 if kCia is missing, which leaves the combo with no selection.
    w.CmbCompania->setCurrentIndex(w.CmbCompania->findData(kCia));
    w.EdtCorte->setDate(corte);
}

void TstCarteraWindows::valoresIniciales()
{
    TFrmParceladorCxcExcel w(db(), nullptr);
    QCOMPARE(w.windowTitle(), QStringLiteral("Excel Movimiento"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("TituloGrid"))->text(), QStringLiteral("Cartera Por Cobrar"));
    QCOMPARE(w.EdtNitInicial->text(), QStringLiteral("1"));
    QCOMPARE(w.EdtNitFinal->text(), QStringLiteral("999999999999"));
    QVERIFY(w.CmbFecha);
    QCOMPARE(w.CmbFecha->currentText(), QStringLiteral("Vencimiento"));
    QCOMPARE(w.BtnPrepararDoc->text(), QStringLiteral("Preparar Parcelador x Doc"));
    QVERIFY(w.BtnEstadoCuenta);
    QVERIFY(!w.BtnInformePendiente);
    // Typing a new initial NIT is expected to copy itself into the final NIT, narrowing the range
    // to one third party.
    w.EdtNitInicial->clear();
    QTest::keyClicks(w.EdtNitInicial, QStringLiteral("52677771"));
    QCOMPARE(w.EdtNitFinal->text(), QStringLiteral("52677771"));
    // Each window lists only its own side's account: the receivable one here, the payable one in
    // the CxP window.
    QVERIFY(w.CmbCuenta->findData(QStringLiteral("130505")) >= 0);
    QVERIFY(w.CmbCuenta->findData(QStringLiteral("22050501")) < 0);

    TFrmParceladorCxpExcel p(db(), nullptr);
    // The two windows use different button captions (note the double space) and controls, which
    // the test pins exactly.
    QCOMPARE(p.BtnPrepararDoc->text(), QStringLiteral("Preparar Parcelador  X Doc"));
    QVERIFY(!p.CmbFecha);
    QVERIFY(p.BtnInformePendiente);
    QVERIFY(p.CmbCuenta->findData(QStringLiteral("22050501")) >= 0);
    QCOMPARE(p.findChild<QLabel *>(QStringLiteral("TituloGrid"))->text(), QStringLiteral("Cartera Por Pagar"));
}

void TstCarteraWindows::prepararYLibro()
{
    TFrmParceladorCxcExcel w(db(), nullptr);
    QStringList mensajes;
    w.mostrar = [&](const QString &t) { mensajes << t; };
    elegir(w, QDate(m_ano, 6, 30));
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    // An empty message list means preparation raised no error.
    QCOMPARE(mensajes, QStringList());
    // Two open documents at June 30 are expected: F-1 at 600 and F-2 at 700. The work table
    // AUXILIARCARTERA holds their combined 1300.
    QCOMPARE(w.Grid->rowCount(), 2);
    QCOMPARE(w.Grid->item(0, 2)->text(), QStringLiteral("F-1"));
    QCOMPARE(w.Grid->item(0, 7)->text(), QStringLiteral("600,00"));
    QCOMPARE(w.Estado->currentMessage(), QStringLiteral("Termino la Preparacion"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(VALOR) FROM AUXILIARCARTERA")).toDouble(), 1300.0);

    QTest::mouseClick(w.BtnLibroEdades, Qt::LeftButton);
    QCOMPARE(mensajes, QStringList());
    QVERIFY(QFile::exists(w.ultimoArchivo()));
    std::optional<Xlsx::Workbook> wb = Xlsx::Workbook::load(w.ultimoArchivo());
    QVERIFY(wb);
    const Xlsx::Sheet &h = wb->sheet(1);
    QCOMPARE(h.text(2, 1), QStringLiteral("Cuentas Por Cobrar Por Edades"));
    // The last worksheet row holds the totals. F-2 is dated on the cut-off and fills the 15-day
    // column with 700. F-1 is dated 30 days earlier and fills the 30-day column with 600.
    QCOMPARE(h.text(h.lastRow(), 1), QStringLiteral("Total General"));
    QCOMPARE(h.value(h.lastRow(), 8).number(), 1300.0);    // "Saldo"
    QCOMPARE(h.value(h.lastRow(), 9).number(), 700.0);     // "Saldo 15 Dias"
    QCOMPARE(h.value(h.lastRow(), 10).number(), 600.0);    // "Saldo 30 Dias"

    // A cut-off before the documents: nothing to list.
    w.EdtCorte->setDate(QDate(m_ano, 1, 31));
    QTest::mouseClick(w.BtnLibroPendiente, Qt::LeftButton);
    QCOMPARE(mensajes, QStringList{QStringLiteral("No hay partidas pendientes")});
    QCOMPARE(w.Grid->rowCount(), 0);
}

void TstCarteraWindows::estadoDeCuenta()
{
    TFrmParceladorCxcExcel w(db(), nullptr);
    elegir(w, QDate(m_ano, 6, 30));
    QString texto;
    // Replaces on-screen display by rendering the report to a text file and reading it back for
    // the checks.
    w.mostrarInforme = [&](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        const QString f = m_dir.filePath(QStringLiteral("estado.txt"));
        QString error;
        QVERIFY2(Rpt::renderToFile(r, *s, f, &error), qPrintable(error));
        QFile file(f);
        QVERIFY(file.open(QIODevice::ReadOnly));
        texto = QString::fromUtf8(file.readAll());
    };
    QTest::mouseClick(w.BtnEstadoCuenta, Qt::LeftButton);
    // The overdue notice is expected twice; two NITs hold open receivables at this cut-off.
    QCOMPARE(texto.count(QStringLiteral("LOS VALORES EN MORA DEBEN SER CANCELADOS INMEDIATAMENTE")), 2);
    QVERIFY(texto.contains(QStringLiteral("OSPINA GARCIA CARLOS")));
    QVERIFY(texto.contains(QStringLiteral("600,00")));

    // No foreign document here: a message, no report.
    QStringList mensajes;
    w.mostrar = [&](const QString &t) { mensajes << t; };
    texto.clear();
    QTest::mouseClick(w.BtnOtraMoneda, Qt::LeftButton);
    QCOMPARE(mensajes, QStringList{QStringLiteral("No hay partidas en otra moneda")});
    QCOMPARE(texto, QString());
}

void TstCarteraWindows::nitRechazado()
{
    TFrmParceladorCxpExcel w(db(), nullptr);
    QStringList mensajes;
    w.mostrar = [&](const QString &t) { mensajes << t; };
    elegir(w, QDate(m_ano, 6, 30));
    // A non-numeric initial NIT is refused before preparing, and the message names the field.
    w.EdtNitInicial->setText(QStringLiteral("12a"));
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.first().startsWith(QStringLiteral("Nit Inicial: ")), qPrintable(mensajes.first()));
    QCOMPARE(w.Grid->rowCount(), 0);
    w.EdtNitInicial->setText(QStringLiteral("90"));
    // An inverted range, 90 to 80, is refused with its own message.
    w.EdtNitFinal->setText(QStringLiteral("80"));
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    QCOMPARE(mensajes.last(), QStringLiteral("El Nit Final es menor que el Nit Inicial"));
}

void TstCarteraWindows::porDocumento()
{
    TFrmParceladorCxpExcel w(db(), nullptr);
    elegir(w, QDate(m_ano, 6, 30));
    QTest::mouseClick(w.BtnPreparar, Qt::LeftButton);
    QCOMPARE(w.Grid->rowCount(), 2);   // C-1 of each supplier
    // Grouping by document merges the two C-1 rows, 500 + 300 = 800, under the company's NIT.
    QTest::mouseClick(w.BtnPrepararDoc, Qt::LeftButton);
    QCOMPARE(w.Grid->rowCount(), 1);   // one C-1 under the company's NIT
    QCOMPARE(w.Grid->item(0, 1)->text(), QStringLiteral("900333444"));
    QCOMPARE(w.Grid->item(0, 7)->text(), QStringLiteral("800,00"));
}

QTEST_MAIN(TstCarteraWindows)
#include "tst_carterawindows.moc"
