/*
 * Exercises the ledger repair windows against a fresh accounting database. initTestCase seeds
 * company W1 by copying company 01, then adds voucher type ZZ, two accounts and three vouchers;
 * the first two carry kNitA on their credit line and the third carries NIT 0. Every window's
 * message and confirmation prompts are replaced by lambdas that record the text and return a
 * scripted answer, so no modal dialog blocks the run. The slots share that database and rely on
 * their declared order: nitMalformado expects kNitA on two lines, nitConfirmaYRegistra then moves
 * those lines to kNitB, and the later slots count on all three vouchers still existing.
 */
#include "Database.h"
#include "Dispatcher.h"
#include "Engine.h"
#include "GuiHelper.h"
#include "LedgerPrograms.h"
#include "RecordSource.h"
#include "Report.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntMovimientoSinTerceros.h"
#include "UntUtilidadesCuentas.h"
#include "UntUtilidadesDescuadres.h"
#include "UntUtilidadesElimina.h"
#include "UntUtilidadesTerceros.h"
#include "VoucherWriter.h"

#include <QtTest>

// The repair windows: a malformed NIT changes nothing, a replacement asks
// first and is logged, the deletion and totals windows, and the lines
// without third party on screen and on paper.
namespace {

// Company code created in initTestCase; every count filters on it so that company 01's demo rows
// never enter the totals.
const QString kCia = QStringLiteral("W1");
// Account created with RECIBETERCERO 'S'; the credit line of each seeded voucher posts here with
// its NIT.
const QString kConTercero = QStringLiteral("28959911");
// Account created with RECIBETERCERO 'N'; it takes the debit line of each seeded voucher.
const QString kCaja = QStringLiteral("11959911");
// NITs are doubles because conNit binds them against the numeric NIT column; kNitB has no lines
// until nitConfirmaYRegistra moves kNitA's two lines onto it.
const double kNitA = 860013570;
const double kNitB = 822004561;

} // namespace

class TstReparacionesWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void programas();
    void nitMalformado_data();
    void nitMalformado();
    void nitConfirmaYRegistra();
    void cuentaNuevaDeResumen();
    void eliminaPideConfirmacion();
    void totalesYDescuadres();
    void sinTercerosEnPantallaYPapel();

private:
    QSqlDatabase db() const { return m_c->db(); }
    // Runs a single-value query and reads it as an int; the bind list defaults to empty for
    // queries without placeholders.
    int contar(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v).toInt(); }
    // Counts W1's ledger lines that carry a given NIT, which is how each NIT test checks that
    // lines moved or stayed put.
    int conNit(double nit) const
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND NIT = ?"),
                      {kCia, nit});
    }
    // A template because each window class declares its own CmbCompania. The company is selected
    // by item data, and if W1 is not listed, findData returns -1 and the QCOMPARE fails. That
    // QCOMPARE returns only from this helper, so the test is marked failed but the caller goes on
    // running.
    template <typename W>
    void elegirCompania(W &w) const
    {
        w.CmbCompania->setCurrentIndex(w.CmbCompania->findData(kCia));
        QCOMPARE(w.CmbCompania->currentData().toString(), kCia);
    }
    void foto(QWidget *w, const QString &nombre)
    {
        QTest::qWait(100);   // the grids fit their columns once the events have run
        GuiHelper::keepScreenshot(w, nombre);
    }

    // Owns the connection for the whole test case; it is created in initTestCase, and every slot
    // reaches it through db().
    std::unique_ptr<TestDb::Connection> m_c;
    // Year of company 01, copied into W1, so that the seeded vouchers fall inside the open year.
    int m_ano = 0;
};

void TstReparacionesWindows::initTestCase()
{
    m_c = std::make_unique<TestDb::Connection>(TestDb::newAccounting(QStringLiteral("reparacionesventanas.fdb"), true));
    // ANO is read as text and then converted, and the seeded voucher dates use it.
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"))).toInt();
    // Copies company 01's row into W1 under a new name, keeping its year and officers and leaving
    // all twelve monthly closings at 'N' so that every month stays open for posting.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NIT, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, "
                                  "CEDULAREVISOR, CEDULACONTADOR, ANO, CIERREENERO, CIERREFEBRERO, CIERREMARZO, "
                                  "CIERREABRIL, CIERREMAYO, CIERREJUNIO, CIERREJULIO, CIERREAGOSTO, CIERRESEPTIEMBRE, "
                                  "CIERREOCTUBRE, CIERRENOVIEMBRE, CIERREDICIEMBRE) "
                                  "SELECT ?, NIT, 'PRUEBA DE VENTANAS', CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                  "CEDULACONTADOR, ANO, 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N' "
                                  "FROM COMPANIA WHERE CODIGOCOMPANIA = '01'"),
             {kCia});
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'ZZ', 'DIARIO', '0')"),
             {kCia});
    // The third-party account uses auxiliary type 'T' and receives a third party; the cash account
    // below takes neither.
    Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO, "
                                  "TIPOAUXILIAR, RECIBETERCERO) VALUES (?, ?, '5', 'PROVEEDORES DE PRUEBA', 'S', 'T', 'S')"),
             {kConTercero, kConTercero});
    Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, DESCRIPCION, MOVIMIENTO, "
                                  "TIPOAUXILIAR, RECIBETERCERO) VALUES (?, ?, '5', 'CAJA DE PRUEBA', 'S', 'N', 'N')"),
             {kCaja, kCaja});
    VoucherWriter w(db(), 1);
    // Voucher n posts a debit to cash and a credit to the third-party account, both for 100·n,
    // dated 1 to 3 February. The debits total 100+200+300 = 600 and so do the credits, which is
    // what totalesYDescuadres expects.
    for (int n = 1; n <= 3; ++n) {
        VoucherLine a = VoucherLine::credito(kConTercero, 100 * n, QStringLiteral("COMPRA %1").arg(n));
        a.nit = n == 3 ? 0 : kNitA;   // the third one lacks its third party
        Voucher v;
        v.compania = kCia;
        v.tipo = QStringLiteral("ZZ");
        v.numero = n;
        v.fecha = QDateTime(QDate(m_ano, 2, n), QTime(0, 0));
        v.lineas = {VoucherLine::debito(kCaja, 100 * n), a};
        w.crear(v);
    }
}

// Registers the ledger programs and checks that each listed program number is registered; the
// failure message names the missing number.
void TstReparacionesWindows::programas()
{
    registerLedgerPrograms();
    for (int p : {23, 70, 71, 72, 73})
        QVERIFY2(ProgramaRegistrado(p), qPrintable(QString::number(p)));
}

// Each row pairs a malformed current NIT with the single warning expected. The injection row shows
// that SQL text is stopped by the digit check at its first space.
void TstReparacionesWindows::nitMalformado_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("vacío") << "" << "Nit Actual: Falta el NIT";
    QTest::newRow("letras") << "abc" << "Nit Actual: El NIT solo puede tener dígitos: 'a' no es un dígito";
    QTest::newRow("inyección") << "0 OR 1=1" << "Nit Actual: El NIT solo puede tener dígitos: ' ' no es un dígito";
}

// Validation must come before the confirmation: no question is asked, kNitA keeps its two lines
// (voucher 3 has NIT 0), and kNitB gains none.
void TstReparacionesWindows::nitMalformado()
{
    QFETCH(QString, actual);
    QFETCH(QString, mensaje);
    TFrmUtilidadesTerceros w(db(), nullptr);
    QStringList avisos;
    int preguntas = 0;
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    w.confirmar = [&preguntas](const QString &) { ++preguntas; return true; };
    w.show();
    elegirCompania(w);
    w.EdtActual->setText(actual);
    w.EdtNuevo->setText(QStringLiteral("822004561"));
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QCOMPARE(avisos, QStringList{mensaje});
    QCOMPARE(preguntas, 0);
    QCOMPARE(conNit(kNitA), 2);
    QCOMPARE(conNit(kNitB), 0);
}

// The first click is answered No. The question still reports the counts it would change, nothing
// is shown and nothing moves. The second click is answered Yes: both lines move to kNitB and
// exactly one LOG row records the change with its line count.
void TstReparacionesWindows::nitConfirmaYRegistra()
{
    TFrmUtilidadesTerceros w(db(), nullptr);
    QStringList avisos, preguntas;
    bool respuesta = false;
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    // Captures respuesta by reference, so switching it to true before the second click changes the
    // answer without rebuilding the lambda.
    w.confirmar = [&](const QString &t) { preguntas << t; return respuesta; };
    w.show();
    elegirCompania(w);
    foto(&w, QStringLiteral("cambia_nit"));
    w.EdtActual->setText(QStringLiteral("860013570"));
    w.EdtNuevo->setText(QStringLiteral("822004561"));
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);   // answered No
    QCOMPARE(preguntas, QStringList{QStringLiteral("Esta seguro(a) que desea Ejecutar esta Tarea? \nCompañía W1: "
                                                   "860013570 por 822004561 en 2 líneas de 2 comprobantes")});
    QVERIFY(avisos.isEmpty());
    QCOMPARE(conNit(kNitA), 2);
    respuesta = true;
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QCOMPARE(avisos, QStringList{QStringLiteral("Termino Correctamente")});
    QCOMPARE(conNit(kNitA), 0);
    QCOMPARE(conNit(kNitB), 2);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION = ?"),
                    {QStringLiteral("Cambia Nit W1-860013570-822004561-2 lineas")}),
             1);
}

// buscarCuenta is replaced by a lambda that returns a fixed account, so the double click fills
// EdtNueva without opening the look-up. Then 1105, which the window reports as not a movement
// account, is refused before any question, and the three cash lines stay where they are.
void TstReparacionesWindows::cuentaNuevaDeResumen()
{
    TFrmUtilidadesCuentas w(db(), nullptr);
    QStringList avisos;
    int preguntas = 0;
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    w.confirmar = [&preguntas](const QString &) { ++preguntas; return true; };
    w.buscarCuenta = [](bool) { return QStringLiteral("11050501"); };
    w.show();
    elegirCompania(w);
    foto(&w, QStringLiteral("cambia_cuentas"));
    QTest::mouseDClick(w.EdtNueva, Qt::LeftButton);   // the look-up writes its choice
    QCOMPARE(w.EdtNueva->text(), QStringLiteral("11050501"));
    w.EdtActual->setText(kCaja);
    w.EdtNueva->setText(QStringLiteral("1105"));
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QCOMPARE(avisos, QStringList{QStringLiteral("La cuenta 1105 no es de movimiento; escoja una cuenta auxiliar del "
                                                "plan de cuentas")});
    QCOMPARE(preguntas, 0);
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CUENTA = ?"),
                    {kCia, kCaja}),
             3);
}

// confirmar always answers No, so the window can be driven up to the deletion prompt without
// anything being deleted.
void TstReparacionesWindows::eliminaPideConfirmacion()
{
    TFrmUtilidadesElimina w(db(), nullptr);
    QStringList avisos, preguntas;
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    w.confirmar = [&preguntas](const QString &t) { preguntas << t; return false; };
    w.show();
    elegirCompania(w);
    w.CmbTipo->setCurrentIndex(w.CmbTipo->findData(QStringLiteral("ZZ")));
    QCOMPARE(w.tipo(), QStringLiteral("ZZ"));
    foto(&w, QStringLiteral("elimina_movimiento"));
    QTest::keyClicks(w.EdtInicial, QStringLiteral("2"));
    QCOMPARE(w.EdtFinal->text(), QStringLiteral("2"));   // typing the first copies it into "Al"
    // A start of 3 with an end of 2 triggers the range check, which must warn without asking.
    w.EdtInicial->setText(QStringLiteral("3"));
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QCOMPARE(avisos, QStringList{QStringLiteral("Comprobante Final menor al Inicial")});
    avisos.clear();
    // The range 1 to 2 is valid: exactly one question is asked and declined, the status bar shows
    // the range, and all three W1 vouchers remain.
    w.EdtInicial->setText(QStringLiteral("1"));
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QCOMPARE(preguntas.size(), 1);
    QVERIFY(avisos.isEmpty());
    QCOMPARE(w.Estado->currentMessage(), QStringLiteral("[W1] [ZZ] [1] al [2]"));
    QCOMPARE(contar(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ?"), {kCia}), 3);
}

void TstReparacionesWindows::totalesYDescuadres()
{
    // Sets voucher 2's header debit total to 7 so the header no longer agrees with its lines;
    // BtnMirar must then list exactly that voucher.
    Db::exec(db(), QStringLiteral("UPDATE COMPROBANTECONTABLE SET VALORDB = 7 WHERE CODIGOCOMPANIA = ? AND "
                                  "NUMEROCOMPROBANTE = 2"),
             {kCia});
    // The debit and credit labels show 600 over the whole year, the total of the seeded lines
    // rather than the altered header. Type 01 has no W1 vouchers, so its debit total is zero,
    // shown as ",00".
    TFrmUtilidadesDescuadres w(db(), nullptr);
    QStringList avisos;
    int abiertas = 0;
    w.mostrar = [&avisos](const QString &t) { avisos << t; };
    w.abrirSinTerceros = [&abiertas](QWidget *) { ++abiertas; };
    w.show();
    elegirCompania(w);
    w.CmbPeriodo->setCurrentIndex(w.CmbPeriodo->findText(QStringLiteral("Todo el año")));
    QTest::mouseClick(w.BtnTotal, Qt::LeftButton);
    QCOMPARE(w.LblDebitos->text(), QStringLiteral("600,00"));
    QCOMPARE(w.LblCreditos->text(), QStringLiteral("600,00"));
    w.EdtTipo->setText(QStringLiteral("01"));
    QTest::mouseClick(w.BtnPorTipo, Qt::LeftButton);
    QCOMPARE(w.LblDebitosTipo->text(), QStringLiteral(",00"));
    QTest::mouseClick(w.BtnMirar, Qt::LeftButton);
    QCOMPARE(w.Modelo->rowCount(), 1);
    QCOMPARE(w.Modelo->item(0, 1)->text(), QStringLiteral("2"));
    foto(&w, QStringLiteral("comprobantes_descuadrados"));
    // After BtnDescuadre the status reads Termino Ok and a fresh BtnMirar lists nothing.
    // BtnSinTerceros only calls the abrirSinTerceros hook, once.
    QTest::mouseClick(w.BtnDescuadre, Qt::LeftButton);
    QVERIFY(w.Estado->currentMessage().startsWith(QStringLiteral("[<<<  Termino Ok  >>>>]")));
    QTest::mouseClick(w.BtnMirar, Qt::LeftButton);
    QCOMPARE(w.Modelo->rowCount(), 0);
    QTest::mouseClick(w.BtnSinTerceros, Qt::LeftButton);
    QCOMPARE(abiertas, 1);
    QVERIFY(avisos.isEmpty());
}

// mostrarInforme is replaced by rendering the report into a TextSink, so the printed text can be
// searched. BtnBuscar fills one row per company, and W1's row must show 3 in column 3.
void TstReparacionesWindows::sinTercerosEnPantallaYPapel()
{
    TFrmMovimientoSinTerceros w(db(), nullptr);
    QString texto;
    w.mostrarInforme = [&texto](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        Rpt::TextSink sink;
        Rpt::render(r, *s, sink);
        texto = sink.text();
    };
    w.show();
    QTest::mouseClick(w.BtnBuscar, Qt::LeftButton);
    // Keeps the last row whose first column is W1; fila stays -1 if none is found, which fails the
    // next check.
    int fila = -1;
    for (int i = 0; i < w.Modelo->rowCount(); ++i)
        if (w.Modelo->item(i, 0)->text() == kCia)
            fila = i;
    QVERIFY(fila >= 0);
    QCOMPARE(w.Modelo->item(fila, 3)->text(), QStringLiteral("3"));
    foto(&w, QStringLiteral("movimiento_sin_terceros"));
    QTest::mouseClick(w.BtnImprimir, Qt::LeftButton);
    QVERIFY(texto.contains(QStringLiteral("REGISTROS GRABADOS SIN NIT")));
    QVERIFY(texto.contains(QStringLiteral("Pagina : 1")));
    // On failure the first 3000 characters of the rendered report go into the message.
    QVERIFY2(texto.contains(QStringLiteral("COMPRA 3")), qPrintable(texto.left(3000)));
    QVERIFY(texto.contains(QStringLiteral("300,00")));
    // Checking OpcCentro must disable printing.
    w.OpcCentro->setChecked(true);
    QVERIFY(!w.BtnImprimir->isEnabled());
}

// A full QApplication main, because the slots create widgets.
QTEST_MAIN(TstReparacionesWindows)
#include "tst_reparacioneswindows.moc"
