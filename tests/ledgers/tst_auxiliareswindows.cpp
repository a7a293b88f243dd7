/*
 * Qt Test suite that drives the ledger parameter windows against a freshly built accounting
 * database and checks what they display, warn, write to tables and write to files. initTestCase
 * builds the database, opens it both through a test connection and as the main connection, and
 * reads the company year that every test uses to build its dates. Each test builds a window,
 * replaces its mostrar and avisar hooks with lambdas that capture the rendered text or the
 * warning, fills fields, clicks a button and then checks the captured text, database rows or
 * files. Dialogs and message boxes that open modally are answered through GuiHelper callbacks that
 * must be registered before the click that opens them. All tests share one database, and rows some
 * tests insert are never removed, so inserted accounts use distinct codes.
 */
#include "Database.h"
#include "Engine.h"
#include "GuiHelper.h"
#include "UntBuscaCuentas.h"
#include "Sinks.h"
#include "TestDb.h"
#include "UntAuxiliaresEnt.h"
#include "UntMovimientoCuentas.h"
#include "UntUtilidadesCuentas.h"
#include "VoucherWriter.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

// The two parameter windows of the ledgers, offscreen over the demo company.
namespace {
// Company code passed to every query and voucher here; auxiliarPorCuenta also checks that the
// window selects it by default.
const QString kCia = QStringLiteral("01");
}

// QtTest runs each private slot as a test in declaration order; a slot ending in _data supplies
// the rows for the slot of the same name without that suffix.
class TstAuxiliaresWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Closes the main connection opened in initTestCase; the test connection is released by the
    // unique_ptr.
    void cleanupTestCase() { Db::close(Db::kMain); }
    void auxiliarPorCuenta();
    void fechasAlReves();
    void dobleClicBuscaCuenta();
    void botonesPendientesVisiblesYApagados();
    void ajusteConNumeroUsado();
    void porNitMuestraElInforme();
    void intercompanias();
    void discriminados_data();
    void discriminados();
    void porDocumentoGeneraPlano();
    void buscaCuentaDeMovimiento_data();
    void buscaCuentaDeMovimiento();
    void rangoVacioLoDice_data();
    void rangoVacioLoDice();
    void movimientoRangoVacioLoDice();

private:
    // Valid only after initTestCase has created m_c; every test builds its windows over this
    // connection.
    QSqlDatabase db() const { return m_c->db(); }
    // Turns a captured report into plain text so tests can search it with contains.
    static QString texto(AuxiliaresReport::Informe &inf);

    // Owns the test connection to the database built in initTestCase.
    std::unique_ptr<TestDb::Connection> m_c;
    // Accounting year of company 01; stays 0 until initTestCase reads it.
    int m_ano = 0;
};

void TstAuxiliaresWindows::initTestCase()
{
    // The same path feeds the test connection and the main connection, so both see one database.
    const QString path = TestDb::newAccounting(QStringLiteral("auxwin.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(path);
    Db::open(Db::kMain, path);   // the account look-up reads the main connection
    // Dates in every test are built from this year so they fall inside the period the data belongs
    // to.
    m_ano = Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    // toInt on a missing row gives 0, so this also fails when the company row is absent.
    QVERIFY(m_ano > 2000);
}

QString TstAuxiliaresWindows::texto(AuxiliaresReport::Informe &inf)
{
    Rpt::TextSink sink;
    // A failed render yields an empty string, which makes the caller's contains checks fail
    // instead of touching partial output.
    if (!Rpt::render(inf.report, *inf.fuente, sink).ok)
        return {};
    return sink.text();
}

void TstAuxiliaresWindows::auxiliarPorCuenta()
{
    // A null parent makes the window top-level; it is destroyed when the test returns.
    TFrmAuxiliaresEnt w(db(), nullptr);
    QString mostrado, aviso;
    // Replacing mostrar keeps the report from opening a preview and hands it to the test to render
    // as text.
    w.mostrar = [&](AuxiliaresReport::Informe &inf) { mostrado = texto(inf); };
    w.avisar = [&](const QString &t) { aviso = t; };
    w.show();
    // These checks read the defaults set on construction, before any field is touched.
    QCOMPARE(w.compania(), kCia);
    QCOMPARE(w.DtFechaDe->date(), QDate(m_ano, 1, 1));
    // From 1105 to 1105 and February only, so only that account and its sub-accounts may be
    // listed.
    w.EdCuentaDe->setText(QStringLiteral("1105"));
    w.EdCuentaA->setText(QStringLiteral("1105"));
    w.DtFechaDe->setDate(QDate(m_ano, 2, 1));
    w.DtFechaA->setDate(QDate(m_ano, 2, 28));
    QTest::mouseClick(w.BtnAuxiliar, Qt::LeftButton);
    // QVERIFY2 prints the warning text when one was raised, which explains a failed run.
    QVERIFY2(aviso.isEmpty(), qPrintable(aviso));
    QVERIFY(mostrado.contains(QStringLiteral("Auxiliar Mayor Detallado")));
    QVERIFY(mostrado.contains(QStringLiteral("Total Cuenta CAJA GENERAL OFICINA PRINCIPAL")));
    QVERIFY(!mostrado.contains(QStringLiteral("1110 ")));   // outside the range
    GuiHelper::keepScreenshot(&w, QStringLiteral("TFrmAuxiliaresEnt"));
}

void TstAuxiliaresWindows::fechasAlReves()
{
    TFrmAuxiliaresEnt w(db(), nullptr);
    bool mostrado = false;
    QString aviso;
    w.mostrar = [&](AuxiliaresReport::Informe &) { mostrado = true; };
    w.avisar = [&](const QString &t) { aviso = t; };
    w.show();
    // March 1 to February 1: the end date comes before the start date.
    w.DtFechaDe->setDate(QDate(m_ano, 3, 1));
    w.DtFechaA->setDate(QDate(m_ano, 2, 1));
    QTest::mouseClick(w.BtnAuxiliar, Qt::LeftButton);
    QCOMPARE(aviso, QStringLiteral("La fecha final es anterior a la fecha inicial"));
    QVERIFY(!mostrado);
    // The window stays open after the validation message so the user can correct the dates.
    QVERIFY(w.isVisible());
}

void TstAuxiliaresWindows::dobleClicBuscaCuenta()
{
    // The third argument ends up in AUXILIARPORDOCUMENTO.USUARIO, as porNitMuestraElInforme
    // checks; tests use different values (5, 6, 7) so their work rows stay apart.
    TFrmAuxiliaresTEnt w(db(), nullptr, QStringLiteral("5"));
    w.show();
    bool visto = false;
    // Registered before the double click because the look-up runs modally and the click returns
    // only once it closes; any other modal is closed so the test cannot hang.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *b = qobject_cast<TFrmBuscaCuentas *>(m);
        visto = b != nullptr;
        if (!b) {
            m->close();
            return;
        }
        // Filters on a posting account and picks the current row, which should write its code back
        // into EdCuentaA.
        b->filtrar(QStringLiteral("11050501"));
        b->elegir();
    });
    QTest::mouseDClick(w.EdCuentaA, Qt::LeftButton);
    QVERIFY(visto);
    // Only the prefix is checked, so extra text after the code does not fail the test.
    QVERIFY2(w.EdCuentaA->text().startsWith(QStringLiteral("11050501")), qPrintable(w.EdCuentaA->text()));
}

void TstAuxiliaresWindows::botonesPendientesVisiblesYApagados()
{
    TFrmAuxiliaresEnt w(db(), nullptr);
    w.show();
    // The vehicle statement button is shown but kept disabled.
    QVERIFY(w.BtnVehiculos->isVisible());
    QVERIFY(!w.BtnVehiculos->isEnabled());
    // "Auxiliar Tributario" prints the movements by third party of the dates typed.
    QVERIFY(w.BtnTributario->isEnabled());
    QString tributario;
    w.mostrar = [&](AuxiliaresReport::Informe &inf) { tributario = texto(inf); };
    // January of the company year gives the third-party report movements to list.
    w.DtFechaDe->setDate(QDate(m_ano, 1, 1));
    w.DtFechaA->setDate(QDate(m_ano, 1, 31));
    w.BtnTributario->click();
    QVERIFY2(tributario.contains(QStringLiteral("Movimientos por NIT")), qPrintable(tributario.left(300)));
    QVERIFY(tributario.contains(QStringLiteral("TOTAL POR NIT")));
    // "Por Cuentas" opens the year's movement by account.
    bool abierta = false;
    // The hook receives the built movement window instead of the window being opened, so the test
    // only checks its title.
    w.abrirMovimientoCuentas = [&](TFrmMovimientoCuentas &m) { abierta = m.windowTitle() == QStringLiteral("Movimiento Por Cuenta"); };
    w.BtnPorCuentas->click();
    QVERIFY(abierta);
    QVERIFY(w.BtnAuxiliar->isEnabled());
    QCOMPARE(w.BtnTributario->text(), QStringLiteral("Auxiliar Tributario"));
    QCOMPARE(w.BtnVehiculos->text(), QStringLiteral("Extracto de Vehiculos"));
    // The second window's defaults: the intercompany button is active, the selection range ends at
    // 99999999999 and the rate shows 1000,00 with a decimal comma.
    TFrmAuxiliaresTEnt t(db(), nullptr, QStringLiteral("5"));
    t.show();
    QVERIFY(t.BtnIntercompanias->isEnabled());
    QCOMPARE(t.EdSeleccionA->text(), QStringLiteral("99999999999"));
    QCOMPARE(t.EdTasa->text(), QStringLiteral("1000,00"));
}

void TstAuxiliaresWindows::ajusteConNumeroUsado()
{
    // The smallest existing CG voucher number is certainly taken, so an adjustment asking for it
    // must be refused.
    const int usado = Db::scalar(db(), QStringLiteral("SELECT MIN(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                                      "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CG'"),
                                 {kCia})
                          .toInt();
    QVERIFY(usado > 0);
    // Row count before the attempt, compared afterwards to prove the refusal wrote no movement
    // lines.
    const int antes = Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")).toInt();
    TFrmAuxiliaresTEnt w(db(), nullptr, QStringLiteral("5"));
    bool mostrado = false;
    QString aviso;
    w.mostrar = [&](AuxiliaresReport::Informe &) { mostrado = true; };
    w.avisar = [&](const QString &t) { aviso = t; };
    w.show();
    // Adjustment mode with type CG and the used number; the click must stop at the number check.
    w.ChkAjuste->setChecked(true);
    w.EdTipo->setText(QStringLiteral("CG"));
    w.EdNumero->setText(QString::number(usado));
    QTest::mouseClick(w.BtnEjecuta, Qt::LeftButton);
    QCOMPARE(aviso, QStringLiteral("Error numero de comprobante ya Usado"));
    QVERIFY(!mostrado);
    QVERIFY(w.isVisible());
    // No movement lines were added by the refused run.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")).toInt(), antes);
    GuiHelper::keepScreenshot(&w, QStringLiteral("TFrmAuxiliaresTEnt"));
}

void TstAuxiliaresWindows::porNitMuestraElInforme()
{
    TFrmAuxiliaresTEnt w(db(), nullptr, QStringLiteral("5"));
    QString mostrado, aviso;
    w.mostrar = [&](AuxiliaresReport::Informe &inf) { mostrado = texto(inf); };
    w.avisar = [&](const QString &t) { aviso = t; };
    w.show();
    w.DtFechaDe->setDate(QDate(m_ano, 6, 1));
    w.DtFechaA->setDate(QDate(m_ano, 6, 30));
    QTest::mouseClick(w.BtnPorNit, Qt::LeftButton);
    QVERIFY2(aviso.isEmpty(), qPrintable(aviso));
    QVERIFY(mostrado.contains(QStringLiteral("Total Nit : ")));
    // The report is built from work rows stored under user 5, which must exist after the run.
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM AUXILIARPORDOCUMENTO WHERE USUARIO = '5'")).toInt() > 0);
    // A non-numeric start of the third-party range must be refused with a warning; aviso is
    // overwritten by the second click.
    w.EdSeleccionDe->setText(QStringLiteral("abc"));
    QTest::mouseClick(w.BtnPorNit, Qt::LeftButton);
    QVERIFY(aviso.startsWith(QStringLiteral("El rango de Nit debe ser numérico")));
}

// Lines of one document in two companies: the opening carries both ("S").
void TstAuxiliaresWindows::intercompanias()
{
    const QString cuenta = QStringLiteral("13959501");
    const double nit = 900111222;
    // Second company 02 in the same year, so vouchers can be posted to it within the dates used
    // below.
    Db::exec(db(), QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, NOMBRE, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                  "CEDULACONTADOR, ANO) VALUES ('02', 'FILIAL', '11001', 0, 0, 0, ?)"),
             {QString::number(m_ano)});
    // Posting account that takes a third party, used by both companies.
    Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, MOVIMIENTO, RECIBETERCERO, "
                                  "TIPOAUXILIAR) VALUES (?, ?, 'INTERCOMPANIAS', 'S', 'S', 'T')"),
             {cuenta, cuenta});
    Db::exec(db(), QStringLiteral("INSERT INTO TERCEROS (NIT, DV, RAZONSOCIAL) VALUES (?, '1', 'SOCIO COMUN')"), {nit});
    // Links company 01 to company 02 for this account and voucher type CG, which gives the
    // intercompany grid its single row.
    Db::exec(db(), QStringLiteral("INSERT INTO CUENTASINTERCOMPANI (CODIGOCOMPANIAGIRADOR, CODIGOCOMPANIAGIRADO, CUENTA, "
                                  "CODIGOTIPOCOMPROBANTE) VALUES ('01', '02', ?, 'CG')"),
             {cuenta});
    VoucherWriter w(db(), 1);
    // Company 01 debits 100 on Jan 10, company 02 credits 30 on Jan 15 and debits 20 on Feb 5;
    // each voucher is balanced by the opposite entry to 11050501.
    const struct { const char *cia; int mes, dia; char lado; double valor; } lineas[] = {
        {"01", 1, 10, 'D', 100}, {"02", 1, 15, 'C', 30}, {"02", 2, 5, 'D', 20}};
    for (const auto &l : lineas) {
        Voucher v;
        v.compania = QString::fromLatin1(l.cia);
        v.tipo = QStringLiteral("CG");
        v.fecha = QDateTime(QDate(m_ano, l.mes, l.dia), QTime(0, 0));
        VoucherLine a = l.lado == 'D' ? VoucherLine::debito(cuenta, l.valor, QStringLiteral("Prestamo"))
                                      : VoucherLine::credito(cuenta, l.valor, QStringLiteral("Abono"));
        a.nit = nit;
        // The same document I1 on every line lets the two companies' lines be grouped as one
        // document.
        a.documento = QStringLiteral("I1");
        v.lineas = {a, l.lado == 'D' ? VoucherLine::credito(QStringLiteral("11050501"), l.valor)
                                     : VoucherLine::debito(QStringLiteral("11050501"), l.valor)};
        w.crear(v);
    }

    // User 6 keeps these work rows apart from the ones the other tests store.
    TFrmAuxiliaresTEnt t(db(), nullptr, QStringLiteral("6"));
    QString mostrado, aviso;
    t.mostrar = [&](AuxiliaresReport::Informe &inf) { mostrado = texto(inf); };
    t.avisar = [&](const QString &x) { aviso = x; };
    // With February selected, the January lines form the opening balance: 100 - 30 = 70.
    t.DtFechaDe->setDate(QDate(m_ano, 2, 1));
    t.DtFechaA->setDate(QDate(m_ano, 2, 28));
    bool abierta = false;
    // Runs with the intercompany window already built; the grid must hold only the one link
    // inserted above, and clicking BtnPorNit there produces the report the assertions below read.
    t.abrirIntercompanias = [&](TFrmAuxiliaresTEnt1 &w1) {
        abierta = true;
        QCOMPARE(w1.GrdCuentas->rowCount(), 1);
        QCOMPARE(w1.EdCuenta1->text(), cuenta);
        w1.show();
        GuiHelper::keepScreenshot(&w1, QStringLiteral("TFrmAuxiliaresTEnt1"));
        QTest::mouseClick(w1.BtnPorNit, Qt::LeftButton);
    };
    t.show();
    QTest::mouseClick(t.BtnIntercompanias, Qt::LeftButton);
    QVERIFY(abierta);
    QVERIFY2(aviso.isEmpty(), qPrintable(aviso));
    // One opening row of type S carrying 70 for document I1, built from lines of both companies.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM AUXILIARPORDOCUMENTO WHERE USUARIO = '6' AND TIPO = 'S' "
                                             "AND VALOR = 70 AND DETALLE STARTING WITH ' Saldo inicial Documento A: '"))
                 .toInt(),
             1);
    // Two work rows: the opening balance and the February 5 debit.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM AUXILIARPORDOCUMENTO WHERE USUARIO = '6'")).toInt(), 2);
    // Running balance 70 + 20 = 90, printed with a decimal comma.
    QVERIFY2(mostrado.contains(QStringLiteral("90,00")), qPrintable(mostrado));
    QVERIFY(mostrado.contains(QStringLiteral("SOCIO COMUN")));
}

void TstAuxiliaresWindows::discriminados_data()
{
    // Index into the radio button list of the discriminated window: 0 Nits, 1 Nit and cost center,
    // 2 cost centers, 3 Nit and plate, 4 plate.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("esperado");
    // The same prefix is typed into both ends of the account range.
    QTest::addColumn<QString>("cuentas");   // first digits of the range
    QTest::addColumn<bool>("sinProducidos");   // "Sin Producidos" of the account screen
    QTest::newRow("Nits") << 0 << QStringLiteral("Total Nit : ") << QStringLiteral("13") << false;
    // Same grouping as the row above; only the Sin Producidos checkbox changes the expected total
    // label.
    QTest::newRow("Nits Mas Producidos") << 0 << QStringLiteral("Total Nit  Mas Producidos") << QStringLiteral("13")
                                         << true;
    QTest::newRow("Nit Y C.Costo") << 1 << QStringLiteral(" / ") << QStringLiteral("5") << false;
    QTest::newRow("Centro de Costos") << 2 << QStringLiteral("Total Centro de Costos : ") << QStringLiteral("5") << false;
    QTest::newRow("Nit Placa") << 3 << QStringLiteral(" Placa ") << QStringLiteral("13") << false;
    QTest::newRow("Placa") << 4 << QStringLiteral("Total Placa : ") << QStringLiteral("13") << false;
}

// Each "Tipo Listado" prints its groups; the balances come from the lines.
void TstAuxiliaresWindows::discriminados()
{
    QFETCH(int, tipo);
    QFETCH(QString, esperado);
    QFETCH(QString, cuentas);
    QFETCH(bool, sinProducidos);
    TFrmAuxiliaresEnt w(db(), nullptr);
    // Set before the click so the discriminated window is built with this option.
    w.ChkSinProducidos->setChecked(sinProducidos);
    QString mostrado, aviso;
    w.mostrar = [&](AuxiliaresReport::Informe &inf) { mostrado = texto(inf); };
    w.avisar = [&](const QString &t) { aviso = t; };
    w.DtFechaDe->setDate(QDate(m_ano, 3, 1));
    w.DtFechaA->setDate(QDate(m_ano, 3, 31));
    w.EdCuentaDe->setText(cuentas);
    w.EdCuentaA->setText(cuentas);
    bool abierta = false;
    // The discriminated window is handed to this hook, which picks the listing type and presses Ok
    // itself.
    w.abrirDiscriminados = [&](TFrmAuxiliaresEntDis &d) {
        abierta = true;
        // The final reference defaults to 99999999999, so the whole reference range is covered.
        QCOMPARE(d.EdReferenciaFinal->text(), QStringLiteral("99999999999"));
        const QList<QRadioButton *> tipos{d.RbNits, d.RbNitCc, d.RbCentros, d.RbNitPlaca, d.RbPlaca};
        tipos.at(tipo)->setChecked(true);
        d.show();
        // One screenshot is enough because every row shows the same window.
        if (tipo == 0)
            GuiHelper::keepScreenshot(&d, QStringLiteral("TFrmAuxiliaresEntDis"));
        QTest::mouseClick(d.BtnOk, Qt::LeftButton);
    };
    w.show();
    QTest::mouseClick(w.BtnDiscriminados, Qt::LeftButton);
    QVERIFY(abierta);
    QVERIFY2(aviso.isEmpty(), qPrintable(aviso));
    // Only the first 3000 characters are printed on failure to keep the log readable.
    QVERIFY2(mostrado.contains(esperado), qPrintable(mostrado.left(3000)));
}

// "Por Documento" with "Generar Plano ?": the text file named on the screen
// gets one line per ledger line (account * date * voucher * detail *
// document * second document * debit * credit * running balance) and the
// ledger by document is shown.
void TstAuxiliaresWindows::porDocumentoGeneraPlano()
{
    // The temporary directory and the file written in it are deleted when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Fresh posting account, so only the two vouchers below move it.
    const QString cuenta = QStringLiteral("13959701");
    Db::exec(db(), QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, DESCRIPCION, MOVIMIENTO) "
                                  "VALUES (?, ?, 'DOCUMENTOS PLANO', 'S')"),
             {cuenta, cuenta});
    VoucherWriter vw(db(), 1);
    // April 3 debit 125.50 on document P1 and April 9 debit 40 on document P2.
    const struct { int dia; double valor; const char *doc; } lineas[] = {{3, 125.5, "P1"}, {9, 40, "P2"}};
    for (const auto &l : lineas) {
        Voucher v;
        v.compania = kCia;
        v.tipo = QStringLiteral("CG");
        v.fecha = QDateTime(QDate(m_ano, 4, l.dia), QTime(0, 0));
        VoucherLine a = VoucherLine::debito(cuenta, l.valor, QStringLiteral("Plano"));
        a.documento = QString::fromLatin1(l.doc);
        v.lineas = {a, VoucherLine::credito(QStringLiteral("11050501"), l.valor)};
        vw.crear(v);
    }
    TFrmAuxiliaresEnt w(db(), nullptr);
    QString mostrado, aviso;
    w.mostrar = [&](AuxiliaresReport::Informe &inf) { mostrado = texto(inf); };
    w.avisar = [&](const QString &t) { aviso = t; };
    w.show();
    const QString archivo = dir.filePath(QStringLiteral("Auxiliar.txt"));
    w.EdCuentaDe->setText(cuenta);
    w.EdCuentaA->setText(cuenta);
    w.DtFechaDe->setDate(QDate(m_ano, 4, 1));
    w.DtFechaA->setDate(QDate(m_ano, 4, 30));
    w.ChkPorDocumento->setChecked(true);
    w.ChkPlano->setChecked(true);
    w.EdArchivo->setText(archivo);
    QTest::mouseClick(w.BtnAuxiliar, Qt::LeftButton);
    QVERIFY2(aviso.isEmpty(), qPrintable(aviso));
    QVERIFY(mostrado.contains(QStringLiteral("Auxiliar por Documento")));
    QFile f(archivo);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(archivo));
    // SkipEmptyParts drops the empty piece after a trailing newline so only ledger lines are
    // counted.
    const QStringList filas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(filas.size(), 2);
    const QStringList p1 = filas.at(0).split(QLatin1Char('*'));
    QCOMPARE(p1.size(), 9);
    QCOMPARE(p1.at(0), cuenta);
    // The date is written as day, abbreviated Spanish month and four-digit year, for example
    // 03/abr/ followed by the year.
    QCOMPARE(p1.at(1), QStringLiteral("03/abr/") + QString::number(m_ano));
    QCOMPARE(p1.at(3), QStringLiteral("Plano"));
    QCOMPARE(p1.at(4), QStringLiteral("P1"));
    // Debit 125,50, credit 0,00, balance 0 + 125,50 - 0,00 = 125,50, all with a decimal comma.
    QCOMPARE(p1.at(6), QStringLiteral("125,50"));
    QCOMPARE(p1.at(7), QStringLiteral("0,00"));
    QCOMPARE(p1.at(8), QStringLiteral("125,50"));
    // The running balance restarts with each document.
    QCOMPARE(filas.at(1).section(QLatin1Char('*'), 4, 4), QStringLiteral("P2"));
    // The balance of P2 is 40,00 rather than 125,50 + 40 = 165,50, because it starts over for the
    // new document.
    QCOMPARE(filas.at(1).section(QLatin1Char('*'), 8, 8), QStringLiteral("40,00"));

    // Without "Generar Plano ?" no file is written.
    QVERIFY(f.remove());
    w.ChkPlano->setChecked(false);
    QTest::mouseClick(w.BtnAuxiliar, Qt::LeftButton);
    QVERIFY(!QFile::exists(archivo));
}

void TstAuxiliaresWindows::buscaCuentaDeMovimiento_data()
{
    // Selects the window and the account field double-clicked in it.
    QTest::addColumn<int>("ventana");
    QTest::addColumn<bool>("resumen");   // the summary account 1105 is listed
    QTest::newRow("Auxiliar Por Cuenta, De") << 0 << false;
    QTest::newRow("Auxiliares, A") << 1 << false;
    QTest::newRow("Auxiliares Discriminados, De") << 2 << false;
    QTest::newRow("Movimiento Por Cuenta, De") << 3 << false;
    QTest::newRow("Cambia Cuentas, Cuenta Nueva") << 4 << false;
    QTest::newRow("Cambia Cuentas, Cuenta Actual") << 5 << true;
}

// The account look-up a double click opens lists the posting accounts only
// (11050501 and not 1105); "Cuenta Actual" of the account replacement keeps
// the whole chart.
void TstAuxiliaresWindows::buscaCuentaDeMovimiento()
{
    QFETCH(int, ventana);
    QFETCH(bool, resumen);
    // The unique_ptr owns whichever window is built; campo points into it and is valid only while
    // w lives.
    std::unique_ptr<QWidget> w;
    QLineEdit *campo = nullptr;
    switch (ventana) {
    case 0: {
        auto *x = new TFrmAuxiliaresEnt(db(), nullptr);
        campo = x->EdCuentaDe;
        w.reset(x);
        break;
    }
    case 1: {
        auto *x = new TFrmAuxiliaresTEnt(db(), nullptr, QStringLiteral("5"));
        campo = x->EdCuentaA;
        w.reset(x);
        break;
    }
    case 2: {
        Auxiliares::Opciones o;
        o.compania = kCia;
        o.desde = QDate(m_ano, 1, 1);
        o.hasta = QDate(m_ano, 12, 31);
        // This window is built from options, here company 01 and the whole year.
        auto *x = new TFrmAuxiliaresEntDis(db(), o, nullptr);
        campo = x->EdCuentaDe;
        w.reset(x);
        break;
    }
    case 3: {
        auto *x = new TFrmMovimientoCuentas(db(), nullptr);
        campo = x->EdtDe;
        w.reset(x);
        break;
    }
    default: {
        auto *x = new TFrmUtilidadesCuentas(db(), nullptr);
        // A no-op mostrar keeps this window from showing anything during the test.
        x->mostrar = [](const QString &) {};
        // Row 4 uses the new account field and row 5 the current account field.
        campo = ventana == 4 ? x->EdtNueva : x->EdtActual;
        w.reset(x);
        break;
    }
    }
    w->show();
    QStringList codigos;
    bool visto = false;
    // Collects the first column of every row left after filtering on 1105, then closes the look-up
    // in every case so the double click returns.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *b = qobject_cast<TFrmBuscaCuentas *>(m);
        if (b) {
            visto = true;
            b->filtrar(QStringLiteral("1105"));
            for (int i = 0; i < b->cantidad(); ++i)
                codigos << b->grid()->model()->index(i, 0).data().toString();
        }
        m->close();
    });
    QTest::mouseDClick(campo, Qt::LeftButton);
    QVERIFY(visto);
    QVERIFY2(codigos.contains(QStringLiteral("11050501")), qPrintable(codigos.join(QLatin1Char(' '))));
    // The summary account 1105 may appear only in the row that expects it.
    QCOMPARE(codigos.contains(QStringLiteral("1105")), resumen);
}

void TstAuxiliaresWindows::rangoVacioLoDice_data()
{
    // Button index: 0 and 1 belong to TFrmAuxiliaresEnt, 2 to 4 to TFrmAuxiliaresTEnt.
    QTest::addColumn<int>("boton");
    QTest::addColumn<QString>("cuando");
    // %1 is replaced with the company year in the test; February 20 matches the end date typed
    // there.
    const QString hasta = QStringLiteral("hasta el 20/02/%1");
    QTest::newRow("Auxiliar") << 0 << hasta;
    QTest::newRow("Auxiliar Otra Moneda") << 1 << hasta;
    QTest::newRow("Listar por Nit") << 2 << hasta;
    // The cost center listing names both ends of the date range; the other buttons give only the
    // end date.
    QTest::newRow("Listar por Centro de Costos") << 3 << QStringLiteral("del 01/02/%1 al 20/02/%1");
    QTest::newRow("Listar por Nit Otra Moneda") << 4 << hasta;
}

// A range without movement is said in a message box and no preview opens.
void TstAuxiliaresWindows::rangoVacioLoDice()
{
    QFETCH(int, boton);
    QFETCH(QString, cuando);
    // Account code used only here, so it has no movement in the range.
    const QString vacia = QStringLiteral("13959599");
    bool mostrado = false;
    // A generic lambda fills either window, since both have the same hook and field names.
    auto preparar = [&](auto &w) {
        w.mostrar = [&](AuxiliaresReport::Informe &) { mostrado = true; };
        w.EdCuentaDe->setText(vacia);
        w.EdCuentaA->setText(vacia);
        w.DtFechaDe->setDate(QDate(m_ano, 2, 1));
        w.DtFechaA->setDate(QDate(m_ano, 2, 20));
        w.show();
    };
    // Both windows are built but only the one owning the chosen button is filled and shown.
    TFrmAuxiliaresEnt e(db(), nullptr);
    TFrmAuxiliaresTEnt t(db(), nullptr, QStringLiteral("7"));
    QPushButton *b = nullptr;
    if (boton < 2) {
        preparar(e);
        b = boton == 0 ? e.BtnAuxiliar : e.BtnOtraMoneda;
    } else {
        preparar(t);
        b = boton == 2 ? t.BtnPorNit : boton == 3 ? t.BtnPorCentro : t.BtnOtraMoneda;
    }
    QString aviso;
    // Registered before the click so the message box is answered with Ok and its text stored in
    // aviso.
    GuiHelper::answerNextMessageBox(QMessageBox::Ok, &aviso);
    QTest::mouseClick(b, Qt::LeftButton);
    // cuando.arg(m_ano) replaces every %1 with the year, so row 3 expects for example del
    // 01/02/<year> al 20/02/<year>.
    QCOMPARE(aviso, QStringLiteral("Ninguna cuenta entre 13959599 y 13959599 tiene movimiento %1: no hay nada que listar")
                        .arg(cuando.arg(m_ano)));
    QVERIFY(!mostrado);
}

// "Movimiento Por Cuenta" over a range the company never used says so too.
void TstAuxiliaresWindows::movimientoRangoVacioLoDice()
{
    TFrmMovimientoCuentas w(db(), nullptr);
    w.show();
    // Selects company 01 by its item data rather than by position in the list.
    w.CmbCompania->setCurrentIndex(w.CmbCompania->findData(kCia));
    w.EdtDe->setText(QStringLiteral("13959599"));
    w.EdtA->setText(QStringLiteral("13959599"));
    QString aviso;
    GuiHelper::answerNextMessageBox(QMessageBox::Ok, &aviso);
    QTest::mouseClick(w.BtnMovimiento, Qt::LeftButton);
    QCOMPARE(aviso, QStringLiteral("Ninguna cuenta entre 13959599 y 13959599 tiene movimiento en la compañía 01: no hay "
                                   "nada que listar"));
    // After refusing the empty range the window reports no last written file.
    QVERIFY(w.ultimoArchivo().isEmpty());
}

// QTEST_MAIN provides main and creates the application object the widgets need; the moc include
// below is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstAuxiliaresWindows)
#include "tst_auxiliareswindows.moc"
