/*
 * Drives the invoicing program's start-up module, sign-in dialog and invoice windows against a
 * demo accounting database built once for the run, then checks what each action left in the
 * tables. `initTestCase` builds that database and adds test voucher types FA and FB with their
 * imputation rows. It also starts a shared `TDMGeneralF` from a routes file whose fifth line names
 * the accounting database, and the windows work through its `DbTarvo` connection. Tests that
 * replace the shared module must leave one started on `m_path` for the tests after them. Helper
 * methods create invoices directly through `Facturas::Facturador`, so window tests start from
 * known rows. Modal dialogs are handled by callbacks armed with `GuiHelper::onNextModal` before
 * the call that opens them.
 */
#include "ArranqueFacturas.h"
#include "Database.h"
#include "Facturas.h"
#include "GuiHelper.h"
#include "Schema.h"
#include "ServerPathFile.h"
#include "Session.h"
#include "TestDb.h"
#include "UntFacturasCrear.h"
#include "Planillas.h"
#include "UntFacturasCrearCuentas.h"
#include "UntFacturasCrearPlanillas.h"
#include "UntFacturasDatosMas.h"
#include "UntLogin.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QtTest>

// The invoicing program's start-up, sign-in and invoice window, offscreen
// on a demo database.
namespace {

// Company code used by every seeded row, window and query in the run.
const QString kCia = QStringLiteral("01");
// Kept as a double because `Facturas::Factura::nit` and `asignarCliente` take the NIT as a number.
const double kCliente = 900345127;   // COMERCIALIZADORA DEL VALLE S.A.S. in the demo

// Looks at the window as a user would when CORVELA_SCREENSHOTS is set, and
// checks it fits the smallest screen the program is used on.
void mirar(QWidget *w, const QString &nombre)
{
    // Runs first, so a screenshot is kept even when the size check below fails.
    GuiHelper::keepScreenshot(w, nombre);
    // `frameGeometry` includes the window frame; `expandedTo` takes the larger width and height of
    // frame and widget, so a frame reported smaller than the widget still measures at least the
    // widget itself.
    const QSize s = w->frameGeometry().size().expandedTo(w->size());
    // Both limits are inclusive: a window of exactly 1366x768 passes, 1367 wide fails.
    QVERIFY2(s.width() <= 1366 && s.height() <= 768,
             qPrintable(QStringLiteral("%1 mide %2x%3").arg(nombre).arg(s.width()).arg(s.height())));
}

// Types into a line edit as a user would, key by key, then presses Return so the box's own Return
// handling (saving, moving on, checking the password) runs.
void escribir(QLineEdit *caja, const QString &texto)
{
    // Gives the box focus first, as a user's click would, before its contents are replaced.
    caja->setFocus();
    // Clears so the text replaces what was there: typing "admin" after a refused "Admin" leaves
    // "admin", not "Adminadmin".
    caja->clear();
    QTest::keyClicks(caja, texto);
    QTest::keyClick(caja, Qt::Key_Return);
}

} // namespace

// Qt Test runs each private slot as a test in declaration order; `initTestCase` once before all,
// `cleanup` after each test function, and each `_data` slot feeds rows to the test of the same
// name. Some tests rely on this order to restore the shared module.
class TstFacturasWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void arranqueConLasLineasDelPrograma();
    void arranqueAgregaDetalle1();
    void arranqueSinArchivoDeRutas();
    void entraYContabilizaUnaFactura();
    void entradaRechazada_data();
    void entradaRechazada();
    void cerrarLaEntradaNoAbreFacturas();
    void navegadorSoloDelTipo();
    void fallaDeContabilizacionNoImprime();
    void fechaProtegida();
    void segundoTextoDeLinea();
    void cuentasContables();
    void masDatosFactura();
    void facturaUnCumplido();
    void abrirSinTablas();
    void facturaPorItem();
    void cumplidosDesdeLaVentana();
    void planillaSinContabilidad();
    void totalDeLineaEnPesos();
    void detallarCumplidosDesdeLaVentana();
    void segundaDireccionYLetraDelDetalle();
    void cuadriculaConservaLoEscrito();
    void cuadriculaRechazaNegativos_data();
    void cuadriculaRechazaNegativos();
    void columnasMuestranSuValorMasAncho();
    void tasaConCuatroDecimales();
    void contabilizadaSeCambiaConSuComprobante();
    void reimprimirNoContabiliza_data();
    void reimprimirNoContabiliza();

private:
    // The test's own connection to the demo database, separate from the module's `DbTarvo`; used
    // to seed rows and to check what the windows wrote.
    QSqlDatabase db() const { return m_c->db(); }
    // Returns the first column of the first row, with the values bound to the `?` placeholders in
    // order.
    QVariant valor(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v); }
    // Adds a voucher type of the company with its imputation row; each call in this file passes a
    // different item number.
    void nuevoTipo(const QString &tipo, int item);
    // Writes a routes file, one database path per line, named after the running test so each test
    // has its own file.
    QString archivoRutas(const QStringList &lineas);
    int facturaConLinea(const QString &tipo);
    // A booked invoice of the type: one line of 4.370.000 dated today.
    int facturaContabilizada(const QString &tipo);
    // Invoice TOTAL, receivable VALOR and voucher debits of the invoice.
    QList<double> importes(const QString &tipo, int numero) const;

    // Path of the demo accounting database created in `initTestCase` and used for the whole run.
    QString m_path;
    // Opened in `initTestCase` and kept for the run, so `db()` and `valor` work in every test.
    std::unique_ptr<TestDb::Connection> m_c;
    // The started module whose `DbTarvo` the windows are given; a test that resets it must start a
    // new one on `m_path` before later tests use it.
    std::unique_ptr<TDMGeneralF> m_dm;
    // The company's year from `COMPANIA.ANO`; invoice dates are built in it so they fall within
    // the company's year.
    int m_ano = 0;
};

void TstFacturasWindows::initTestCase()
{
    // The connection is opened right after, because `valor` and `nuevoTipo` below need `db()`.
    m_path = TestDb::newAccounting(QStringLiteral("facturasventanas.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = valor(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    // Guards against a missing or empty `ANO` before any date is built from it.
    QVERIFY(m_ano > 2000);
    // Two types with their own consecutive numbers, so `navegadorSoloDelTipo` can show invoices of
    // equal number kept apart by type.
    nuevoTipo(QStringLiteral("FA"), 901);
    nuevoTipo(QStringLiteral("FB"), 902);
    m_dm = std::make_unique<TDMGeneralF>();
    // Only the fifth line, the accounting database, is filled; the first four paths are left
    // empty, so the module starts with no vehicles or external database.
    QVERIFY(m_dm->iniciar(archivoRutas({QString(), QString(), QString(), QString(), m_path})));
    QVERIFY(m_dm->principalConectada());
}

// Restores the signed-in user after every test, because some tests switch to another user and the
// next test must start as the administrator.
void TstFacturasWindows::cleanup()
{
    UsuarioActual = 1;
    NombreUsuarioActual = QStringLiteral("Administrador");
}

void TstFacturasWindows::nuevoTipo(const QString &tipo, int item)
{
    // The description and `TIPO` value are the fixed ones every test type is created with.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, ?, 'FACTURAS DE PRUEBA', '4')"),
             {kCia, tipo});
    // Seeds the accounts and percentages the windows later show and book with: `cuentasContables`
    // expects `CUENTADB` 130505 for FB and replaces its `PORCENTAJECREE` of 0.8.
    Db::exec(db(),
             QStringLiteral("INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, TIPOCOMPROBANTE, "
                            "CUENTADB, CUENTACR, CUENTADBP, CUENTAIVA, PORCENTAJEIVA, CUENTARTF, PORCENTAJECREE) VALUES "
                            "(?, ?, 'C', ?, ?, '130505', '41450501', '41450502', '24080201', 19, '13551501', 0.8)"),
             {kCia, item, QStringLiteral("Factura ") + tipo, tipo});
}

QString TstFacturasWindows::archivoRutas(const QStringList &lineas)
{
    // The current test function's name makes the file unique per test, e.g.
    // `DireccionBd-arranqueAgregaDetalle1.txt`.
    const QString archivo = TestDb::tarvoDir() + QStringLiteral("/DireccionBd-%1.txt").arg(QTest::currentTestFunction());
    QString error;
    // A failed write only warns; `iniciar` then finds no file and the test fails on its check
    // instead.
    if (!ServerPathFile::write(archivo, lineas, &error))
        qWarning("%s", qPrintable(error));
    return archivo;
}

// An invoice of the type with one line of 100,000 for the demo customer.
int TstFacturasWindows::facturaConLinea(const QString &tipo)
{
    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = tipo;
    f.nit = kCliente;
    f.fecha = QDate(m_ano, 4, 20);
    Facturas::Linea l;
    l.detalle = QStringLiteral("Servicio");
    l.cantidad = 1;
    l.valorUnidad = 100000;
    f.lineas.append(l);
    // `crear` only stores the invoice and does not book it; on failure the message is logged and
    // `r.numero` is returned as it came back.
    const Facturas::Resultado r = Facturas::Facturador(db(), 1).crear(f);
    if (!r)
        qWarning("%s", qPrintable(r.mensaje));
    return r.numero;
}

// Dated March 10 and recorded that same morning; `reimprimirNoContabiliza` closes March after this
// booking to test a closed month.
int TstFacturasWindows::facturaContabilizada(const QString &tipo)
{
    Facturas::Factura f;
    f.compania = kCia;
    f.tipo = tipo;
    f.nit = kCliente;
    f.fecha = QDate(m_ano, 3, 10);
    f.fechaGrabacion = QDateTime(f.fecha, QTime(9, 0));
    Facturas::Linea l;
    l.detalle = QStringLiteral("Flete");
    l.cantidad = 1;
    l.valorUnidad = 4370000;
    f.lineas.append(l);
    // `crearYContabilizar` stores and books in one call, so the voucher and receivable exist
    // before any window opens.
    const Facturas::Resultado r = Facturas::Facturador(db(), 1).crearYContabilizar(f, {});
    if (!r)
        qWarning("%s", qPrintable(r.mensaje));
    return r.numero;
}

// Returns the three figures in a fixed order, so a test can compare them as one list; after a
// correct booking of a line without VAT all three are equal.
QList<double> TstFacturasWindows::importes(const QString &tipo, int numero) const
{
    // The invoice header's total.
    return {valor(QStringLiteral("SELECT TOTAL FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                 "CONSECUTIVO = ?"),
                  {kCia, tipo, numero})
                .toDouble(),
            valor(QStringLiteral("SELECT VALOR FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                 "NUMERODOCUMENTO = ?"),
                  {kCia, tipo, QStringLiteral("FV-%1").arg(numero)})
                .toDouble(),
            valor(QStringLiteral("SELECT SUM(VALORDEBITO) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                 "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                  {kCia, tipo, numero})
                .toDouble()};
}

// Line 1 vehicles, line 2 external vehicles, line 5 accounting; a vehicles
// database named on line 4 (Corvela's line) is not this program's.
void TstFacturasWindows::arranqueConLasLineasDelPrograma()
{
    const QString vehiculos = TestDb::newVehicles(QStringLiteral("vehiculosf.fdb"));
    // The shared module is destroyed first so only one module holds the shared connections; it is
    // not restarted here, and `arranqueAgregaDetalle1`, run next, starts it again at its end.
    m_dm.reset();
    TDMGeneralF dm;
    QVERIFY(dm.iniciar(archivoRutas({vehiculos, QString(), QString(), vehiculos, m_path})));
    QVERIFY(dm.errores().isEmpty());
    QVERIFY(dm.DbTarvo().isOpen());
    QVERIFY(dm.DbDpchos().isOpen());
    QVERIFY(!dm.DbDpchosE().isOpen());
    QCOMPARE(dm.rutaVehiculos(), vehiculos);
    QCOMPARE(dm.rutaExternos(), QString());
    QCOMPARE(dm.rutaPrincipal(), m_path);
    QVERIFY(!dm.detalle1Agregado());   // the column is there already
    QCOMPARE(dm.DigitoVerificacion(QStringLiteral("900345127")), 2);   // 647 mod 11 = 9; 11 - 9
}

void TstFacturasWindows::arranqueAgregaDetalle1()
{
    // A separate accounting database, so dropping the column does not touch the shared one.
    const QString otra = TestDb::newAccounting(QStringLiteral("sindetalle1.fdb"));
    {
        TestDb::Connection c(otra);
        Db::execDdl(c.db(), QStringLiteral("ALTER TABLE FACTURACIONFIJADIMP DROP DETALLE1"));
    }
    {
        // The first module is scoped and destroyed before the second starts, since two modules
        // would close each other's shared connections.
        TDMGeneralF dm;
        QVERIFY(dm.iniciar(archivoRutas({QString(), QString(), QString(), QString(), otra})));
        // Starting on a database without `DETALLE1` adds the column and reports so, with no error.
        QVERIFY(dm.detalle1Agregado());
        QVERIFY(dm.errores().isEmpty());
        QVERIFY(Db::SelfRepair(dm.DbTarvo()).columnExists(QStringLiteral("FACTURACIONFIJADIMP"), QStringLiteral("DETALLE1")));
    }
    // A second start on the same database finds the column and reports nothing added, so the
    // repair happens only once.
    TDMGeneralF dm;
    QVERIFY(dm.iniciar(archivoRutas({QString(), QString(), QString(), QString(), otra})));
    QVERIFY(!dm.detalle1Agregado());
    // Restores the shared module on the demo database for the tests after this one.
    m_dm = std::make_unique<TDMGeneralF>();
    QVERIFY(m_dm->iniciar(archivoRutas({QString(), QString(), QString(), QString(), m_path})));
}

void TstFacturasWindows::arranqueSinArchivoDeRutas()
{
    // A second module would close the shared connections: use names only.
    QTemporaryDir vacio;
    // The shared module is destroyed before the local one starts, as the comment above requires.
    TDMGeneralF *anterior = m_dm.release();
    delete anterior;
    {
        TDMGeneralF dm;
        // A missing routes file makes `iniciar` fail with exactly one error naming the file, and
        // no main database is connected.
        QVERIFY(!dm.iniciar(vacio.filePath(QStringLiteral("DireccionBd.txt"))));
        QCOMPARE(dm.errores().size(), 1);
        QVERIFY2(dm.errores().first().contains(QStringLiteral("DireccionBd.txt")), qPrintable(dm.errores().first()));
        QVERIFY(!dm.principalConectada());
    }
    // Restores the shared module, since later tests use its `DbTarvo`.
    m_dm = std::make_unique<TDMGeneralF>();
    QVERIFY(m_dm->iniciar(archivoRutas({QString(), QString(), QString(), QString(), m_path})));
}

// The program's pieces as a user meets them: sign in as the demo's
// administrator, choose company and type, create an invoice with a line and
// book it.
void TstFacturasWindows::entraYContabilizaUnaFactura()
{
    // Filled inside the dialog callbacks and checked only after `entrarAFacturas` returns, because
    // a `QVERIFY` inside a lambda returns from the lambda, not from the test.
    int numero = 0;
    QString total, cliente;
    QStringList mensajes;
    // Armed before `entrarAFacturas`, which opens the sign-in dialog modally and would otherwise
    // wait for a user.
    GuiHelper::onNextModal([&](QWidget *w) {
        auto *entrada = qobject_cast<TFrmLogin *>(w);
        QVERIFY(entrada);
        QCOMPARE(entrada->windowTitle(), QStringLiteral("Entrada"));
        mirar(entrada, QStringLiteral("facturas-entrada"));
        escribir(entrada->Edit1, QStringLiteral("Administrador"));
        escribir(entrada->Edit2, QStringLiteral("admin"));
        QVERIFY(entrada->ButtonOK->isEnabled());
        // The invoice window's watcher is armed before OK is clicked, because a successful sign-in
        // goes on to open that window modally.
        GuiHelper::onNextModal([&](QWidget *v) {
            auto *f = qobject_cast<TFrmFacturasCrear *>(v);
            QVERIFY(f);
            QCOMPARE(f->windowTitle(), QStringLiteral("Facturas P"));
            // Messages are collected instead of shown as boxes, so the test can count them and
            // nothing blocks.
            f->mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
            f->seleccionarCompania(kCia);
            QVERIFY(f->seleccionarTipo(QStringLiteral("FA")));
            f->nuevaFactura();
            numero = f->numero();
            QVERIFY(numero > 0);
            QVERIFY(f->asignarCliente(kCliente));
            cliente = f->LbCliente->text();
            f->EdFecha->setDate(QDate(m_ano, 3, 10));
            // The header with customer and date is saved before the first line is added.
            QVERIFY(f->guardarEncabezado());
            f->nuevaLinea();
            QCOMPARE(f->grid()->rowCount(), 1);
            // Setting the cells' text goes through the grid's change handling as typing would: 2 x
            // 500.000 = 1.000.000, plus 19% VAT of 190.000, totals 1.190.000,00 in the Colombian
            // form.
            f->grid()->item(0, TFrmFacturasCrear::cCantidad)->setText(QStringLiteral("2"));
            f->grid()->item(0, TFrmFacturasCrear::cValorUnidad)->setText(QStringLiteral("500.000"));
            f->grid()->item(0, TFrmFacturasCrear::cIva)->setText(QStringLiteral("S"));
            f->grid()->item(0, TFrmFacturasCrear::cPorcIva)->setText(QStringLiteral("19"));
            f->grid()->item(0, TFrmFacturasCrear::cDetalle)->setText(QStringLiteral("Asesoría contable"));
            f->ChkContabilizar->setChecked(true);
            // Booking with the box checked produces the one "contabilizada" message checked below.
            QVERIFY(f->contabilizar());
            total = f->LbTotal->text();
            mirar(f, QStringLiteral("facturas-crear"));
            // Rejecting closes the invoice window, which ends its modal loop and lets the sign-in
            // flow return.
            f->reject();
        });
        // The click comes last, after both windows' watchers are in place.
        QTest::mouseClick(entrada->ButtonOK, Qt::LeftButton);
    });
    QCOMPARE(entrarAFacturas(m_dm->DbTarvo()), 0);
    // Catches any check that failed inside the callbacks.
    QVERIFY(!QTest::currentTestFailed());
    // A successful sign-in leaves `EstadoEntrada` at 1 and the signed-in user at 1.
    QCOMPARE(EstadoEntrada, short(1));
    QCOMPARE(UsuarioActual, 1);
    QCOMPARE(cliente, QStringLiteral("COMERCIALIZADORA DEL VALLE S.A.S."));
    QCOMPARE(total, QStringLiteral("1.190.000,00"));
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.first().contains(QStringLiteral("contabilizada")), qPrintable(mensajes.first()));

    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT SUM(VALORDEBITO), SUM(VALORCREDITO), COUNT(*) FROM MOVIMIENTOCONTABLE "
                                          "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'FA' AND NUMEROCOMPROBANTE = ?"),
                           {kCia, numero});
    QVERIFY(Db::next(q));
    // Debits: receivable 1.190.000; credits: sale 1.000.000 plus VAT 190.000, so both sums equal
    // 1.190.000.
    QCOMPARE(Db::number(q, 0), 1190000.0);
    QCOMPARE(Db::number(q, 1), 1190000.0);
    QCOMPARE(q.value(2).toInt(), 3);   // sale line, VAT, receivable
    // The receivable is stored under the type FA with document number "FV-" and the invoice
    // number.
    QCOMPARE(valor(QStringLiteral("SELECT VALOR FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = 'FA' AND "
                                  "NUMERODOCUMENTO = ?"),
                   {kCia, QStringLiteral("FV-%1").arg(numero)})
                 .toDouble(),
             1190000.0);
}

void TstFacturasWindows::entradaRechazada_data()
{
    // Each row has the user name, the passwords typed in order, the messages expected in order,
    // and whether the dialog ends the program.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("claves");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<bool>("terminado");
    const QString noUsuario = QStringLiteral("Usuario no existe! Por favor Verifique su login");
    const QString malaClave = QStringLiteral("Clave Incorecta! Por favor Verifique Clave");
    const QString demasiados = QStringLiteral("Tiene Problemas con su identificación......Verifique");
    // User names are compared with their case: "administrador" is refused as an unknown user
    // before any password is typed.
    QTest::newRow("usuario con otras mayúsculas") << QStringLiteral("administrador") << QStringList() << QStringList{noUsuario}
                                                  << false;
    QTest::newRow("clave errada") << QStringLiteral("Administrador") << QStringList{QStringLiteral("Admin")}
                                  << QStringList{malaClave} << false;
    // The count ends the program on the fourth try whatever is typed: three wrong passwords and
    // then the right one still give the "demasiados" message.
    QTest::newRow("la cuarta clave termina")
        << QStringLiteral("Administrador")
        << QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("admin")}
        << QStringList{malaClave, malaClave, malaClave, demasiados} << true;
}

void TstFacturasWindows::entradaRechazada()
{
    QFETCH(QString, usuario);
    QFETCH(QStringList, claves);
    QFETCH(QStringList, esperados);
    QFETCH(bool, terminado);
    // Preset to 2 so the last check shows a refused sign-in leaves the state as it was.
    EstadoEntrada = 2;
    // Built directly and shown without a modal loop, so keys can be typed into it from the test.
    TFrmLogin entrada(m_dm->DbTarvo(), nullptr, TDMGeneralF::opcionesEntrada());
    QStringList vistos;
    entrada.mostrar = [&](QWidget *, const QString &m) { vistos << m; };
    entrada.show();
    QVERIFY(QTest::qWaitForWindowExposed(&entrada));
    escribir(entrada.Edit1, usuario);
    // Stops typing once the dialog has ended the program; in the last row that happens only after
    // the fourth password.
    for (const QString &c : claves) {
        if (entrada.programaTerminado())
            break;
        escribir(entrada.Edit2, c);
    }
    QCOMPARE(vistos, esperados);
    QCOMPARE(entrada.programaTerminado(), terminado);
    // OK stays disabled in every row, whether the user was unknown or the password wrong.
    QVERIFY(!entrada.ButtonOK->isEnabled());
    QCOMPARE(EstadoEntrada, short(2));
}

void TstFacturasWindows::cerrarLaEntradaNoAbreFacturas()
{
    bool otraVentana = false;
    // The outer watcher sees the sign-in dialog and closes it without signing in.
    GuiHelper::onNextModal([&](QWidget *w) {
        QVERIFY(qobject_cast<TFrmLogin *>(w));
        // Anything opened after the sign-in would be the invoice window.
        GuiHelper::onNextModal([&](QWidget *v) {
            otraVentana = true;
            v->close();
        }, 300);
        w->close();
    });
    // Closing the sign-in still returns 0, with `EstadoEntrada` left at 2.
    QCOMPARE(entrarAFacturas(m_dm->DbTarvo()), 0);
    QTest::qWait(400);
    QVERIFY(!otraVentana);
    QCOMPARE(EstadoEntrada, short(2));
}

// Invoices of two types share numbers: each type shows only its own, and
// booking one does not touch the other's voucher or receivable.
void TstFacturasWindows::navegadorSoloDelTipo()
{
    // Each type numbers its invoices on its own, so `a1` and `b1` can be the same number.
    const int a1 = facturaConLinea(QStringLiteral("FA"));
    const int b1 = facturaConLinea(QStringLiteral("FB"));
    QVERIFY(a1 > 0 && b1 > 0);
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FB")));
    // The list holds the invoice numbers of the selected type, the newest last.
    const QVector<int> deB = f.facturas();
    QCOMPARE(deB.last(), b1);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FB'"), {kCia})
                 .toInt(),
             int(deB.size()));
    // Choosing a type opens its last invoice, so booking here books `b1`.
    QCOMPARE(f.numero(), b1);
    QVERIFY(f.contabilizar());
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    QVERIFY(f.facturas().contains(a1));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FA'"), {kCia})
                 .toInt(),
             int(f.facturas().size()));
    QVERIFY(f.irAFactura(a1));
    QVERIFY(f.contabilizar());
    // Booking the same number under both types gives two receivables of 100.000, one per type, and
    // neither booking overwrote the other.
    for (const QString &t : {QStringLiteral("FA"), QStringLiteral("FB")}) {
        const int n = t == QLatin1String("FA") ? a1 : b1;
        QCOMPARE(valor(QStringLiteral("SELECT VALOR FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                      "NUMERODOCUMENTO = ?"),
                       {kCia, t, QStringLiteral("FV-%1").arg(n)})
                     .toDouble(),
                 100000.0);
    }
    // Choosing the company again hides the invoice panels until a type is chosen.
    f.seleccionarCompania(kCia);
    QVERIFY(f.tipo().isEmpty());
    QCOMPARE(f.numero(), 0);
}

void TstFacturasWindows::fallaDeContabilizacionNoImprime()
{
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    int impresas = 0;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    // Printing is replaced by a counter, so no printer is used and the test sees whether a print
    // would have gone out.
    f.imprimirFactura = [&](QWidget *, const QSqlDatabase &, const QString &, const QString &, int,
                            FacturasHerramientas::Formato, const FacturasHerramientas::OpcionesImpresion &) { ++impresas; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    f.nuevaFactura();   // no customer, no lines: it cannot be booked
    QVERIFY(f.numero() > 0);
    f.ChkContabilizar->setChecked(true);
    // With "Contabilizar" checked, printing books first; the failed booking stops the print and
    // gives one message.
    f.imprimir(FacturasHerramientas::Formato::SinLogo);
    QCOMPARE(impresas, 0);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.first().contains(QStringLiteral("no se contabilizó")), qPrintable(mensajes.first()));
    // The refused booking leaves no voucher rows.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = 'FA' AND NUMEROCOMPROBANTE = ?"),
                   {kCia, f.numero()})
                 .toInt(),
             0);
    // Without booking the print goes out.
    f.ChkContabilizar->setChecked(false);
    // Unchecked, printing skips the booking and prints.
    f.imprimir(FacturasHerramientas::Formato::SinLogo);
    QCOMPARE(impresas, 1);
}

void TstFacturasWindows::fechaProtegida()
{
    const int n = facturaConLinea(QStringLiteral("FA"));   // dated before the day it is recorded
    // Signs in as another user; `cleanup` restores the administrator after the test.
    UsuarioActual = 2;
    NombreUsuarioActual = QStringLiteral("PEDRO");
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    QVERIFY(f.irAFactura(n));
    // Changing a header box of the protected invoice and saving is refused with the administrator
    // message.
    f.EdRetefuente->setText(QStringLiteral("2.500"));
    QVERIFY(!f.guardarEncabezado());
    QCOMPARE(mensajes, QStringList{QStringLiteral("Para Cambiar La Factura debe ser Administrador")});
    // After the refusal the window reloads the stored invoice, whose withholding is empty.
    QCOMPARE(f.EdRetefuente->text(), QString());   // the stored invoice again
    // A grid change is refused too, giving a second message; the stored total stays 1 x 100.000,
    // not 3 x 100.000 = 300.000.
    f.grid()->item(0, TFrmFacturasCrear::cCantidad)->setText(QStringLiteral("3"));
    QCOMPARE(mensajes.size(), 2);
    QCOMPARE(valor(QStringLiteral("SELECT TOTAL FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FA' AND "
                                  "CONSECUTIVO = ?"),
                   {kCia, n})
                 .toDouble(),
             100000.0);
}

void TstFacturasWindows::segundoTextoDeLinea()
{
    const int n = facturaConLinea(QStringLiteral("FA"));
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    QVERIFY(f.irAFactura(n));
    // `irAFactura` leaves the first line current, so `guardarDetalle1` saves the text of item 1.
    QCOMPARE(f.grid()->currentRow(), 0);
    f.EdDetalle1->setPlainText(QStringLiteral("Incluye transporte y viáticos"));
    QVERIFY(f.guardarDetalle1());
    // `DETALLE1` is read as bytes and decoded as UTF-8, so the accented text must come back the
    // same.
    QCOMPARE(QString::fromUtf8(valor(QStringLiteral("SELECT DETALLE1 FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND "
                                                    "TIPO = 'FA' AND CONSECUTIVO = ? AND ITEM = 1"),
                                     {kCia, n})
                                   .toByteArray()),
             QStringLiteral("Incluye transporte y viáticos"));
    // Reloading the invoice shows the saved text, so it is read back from the database and not
    // left over in the box.
    QVERIFY(f.irAFactura(n));
    QCOMPARE(f.EdDetalle1->toPlainText(), QStringLiteral("Incluye transporte y viáticos"));
    // The invoice is dated before the day it was recorded: only the privileged users change it.
    NombreUsuarioActual = QStringLiteral("PEDRO");
    f.EdDetalle1->setPlainText(QStringLiteral("otro"));
    QVERIFY(!f.guardarDetalle1());
    QCOMPARE(mensajes, QStringList{QStringLiteral("Para Cambiar La Factura debe ser Administrador")});
    // The refused text is replaced by the stored one.
    QCOMPARE(f.EdDetalle1->toPlainText(), QStringLiteral("Incluye transporte y viáticos"));
}

void TstFacturasWindows::cuentasContables()
{
    // Opened for type FB, whose imputation row `nuevoTipo` created.
    TFrmFacturasCrearCuentas w(nullptr, m_dm->DbTarvo(), kCia, QStringLiteral("FB"));
    QStringList mensajes;
    w.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    mirar(&w, QStringLiteral("facturas-cuentas"));
    QCOMPARE(w.EdCuentaDb->text(), QStringLiteral("130505"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Cuentas Contables"));
    // Enter moves on to the next box.
    w.EdCuentaDb->setFocus();
    QTest::keyClick(w.EdCuentaDb, Qt::Key_Return);
    QVERIFY(w.EdCuentaCr->hasFocus());
    // "99" is refused when the window closes; the message names the code and the window stays
    // open.
    w.EdCuentaRtf->setText(QStringLiteral("99"));
    w.close();
    QVERIFY(w.isVisible());   // not a posting account: refused, still open
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.first().contains(QStringLiteral("99")), qPrintable(mensajes.first()));
    // With a valid account the close goes through and saves the boxes.
    w.EdCuentaRtf->setText(QStringLiteral("13551501"));
    w.EdSerie->setText(QStringLiteral("SB"));
    // Typed with a decimal comma; it is stored as 1.5.
    w.EdPorcentaje->setText(QStringLiteral("1,5"));
    w.close();
    QVERIFY(!w.isVisible());
    // Trimmed because the stored series may come back padded with spaces.
    QCOMPARE(valor(QStringLiteral("SELECT SERIEFAC FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND TIPO = 'C' AND "
                                  "TIPOCOMPROBANTE = 'FB'"),
                   {kCia})
                 .toString()
                 .trimmed(),
             QStringLiteral("SB"));
    QCOMPARE(valor(QStringLiteral("SELECT PORCENTAJECREE FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND TIPO = 'C' "
                                  "AND TIPOCOMPROBANTE = 'FB'"),
                   {kCia})
                 .toDouble(),
             1.5);
}

void TstFacturasWindows::masDatosFactura()
{
    const int n = facturaConLinea(QStringLiteral("FB"));
    // Opened on the invoice just created, which is dated before the day it was recorded.
    TFrmFacturasDatosMas w(nullptr, m_dm->DbTarvo(), kCia, QStringLiteral("FB"), n);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    mirar(&w, QStringLiteral("facturas-masdatos"));
    w.EdMarca->setText(QStringLiteral("RENAULT"));
    w.EdOrden->setText(QStringLiteral("OC-778"));
    // Closing saves the boxes; the rows below are read after the window has closed.
    w.close();
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT MARCA, ORDEN FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND "
                                          "TIPO = 'FB' AND CONSECUTIVO = ?"),
                           {kCia, n});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), QStringLiteral("RENAULT"));
    QCOMPARE(Db::text(q, 1), QStringLiteral("OC-778"));

    // The invoice is dated before the day it was recorded: another user's
    // change is refused and the window stays open.
    NombreUsuarioActual = QStringLiteral("PEDRO");
    // A second window, so the other user's change goes through a fresh load of the invoice.
    TFrmFacturasDatosMas otra(nullptr, m_dm->DbTarvo(), kCia, QStringLiteral("FB"), n);
    QStringList mensajes;
    otra.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    otra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&otra));
    otra.EdMarca->setText(QStringLiteral("CHEVROLET"));
    // The refused close keeps the window open and the stored `MARCA` unchanged.
    otra.close();
    QVERIFY(otra.isVisible());
    QCOMPARE(mensajes, QStringList{QStringLiteral("Para Cambiar La Factura debe ser Administrador")});
    QCOMPARE(valor(QStringLiteral("SELECT MARCA FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FB' AND "
                                  "CONSECUTIVO = ?"),
                   {kCia, n})
                 .toString()
                 .trimmed(),
             QStringLiteral("RENAULT"));
}

// The demo vehicles database shares its customers with the accounting demo.
static QString vehiculosDemo()
{
    // Built on first use and kept for the run; tests that bill its trip sheets see what earlier
    // tests already billed.
    static const QString path = TestDb::newVehicles(QStringLiteral("vehiculosdemo.fdb"), true);
    return path;
}

void TstFacturasWindows::facturaUnCumplido()
{
    TestDb::Connection v(vehiculosDemo());
    // The first trip sheet with no invoice and a positive value gives the customer to bill.
    const double cliente = Db::scalar(v.db(), QStringLiteral("SELECT FIRST 1 NIT FROM PLANILLAS WHERE FACTURA IS NULL AND "
                                                              "VALORFACTURA > 0 ORDER BY NUMERO")).toDouble();
    QVERIFY(cliente > 0);
    Facturas::Facturador fac(db(), 1);
    // A new invoice of type FB dated November 5; it must exist and have the customer before a
    // sheet is billed into it.
    const Facturas::Resultado nueva = fac.nueva(kCia, QStringLiteral("FB"), QDate(m_ano, 11, 5));
    QVERIFY2(nueva.ok, qPrintable(nueva.mensaje));
    QVERIFY(fac.asignarCliente(kCia, QStringLiteral("FB"), nueva.numero, cliente, QStringLiteral("Administrador")).ok);

    // The `PorFacturar` list must hold exactly the customer's sheets with no invoice and a
    // positive value.
    const QVector<Planillas::Planilla> antes = Planillas::listar(v.db(), cliente, Planillas::Vista::PorFacturar);
    QCOMPARE(int(antes.size()),
             Db::scalar(v.db(), QStringLiteral("SELECT COUNT(*) FROM PLANILLAS WHERE FACTURA IS NULL AND NIT = ? AND "
                                               "VALORFACTURA > 0"), {cliente}).toInt());
    const Planillas::Planilla p = antes.first();
    // Bills the first listed sheet into the new invoice, writing to both databases.
    const Facturas::Resultado r = Planillas::facturarCumplido(db(), v.db(), 1, QStringLiteral("Administrador"), kCia,
                                                              QStringLiteral("FB"), nueva.numero, p.numero);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // The sheet now carries the invoice number, so it drops out of the list of sheets to bill.
    QCOMPARE(Db::scalar(v.db(), QStringLiteral("SELECT FACTURA FROM PLANILLAS WHERE NUMERO = ?"), {p.numero}).toInt(),
             nueva.numero);
    QSqlQuery l = Db::exec(db(),
                           QStringLiteral("SELECT DETALLE, VALORTOTAL, CANTIDAD, PLACA, CUENTA, NIT FROM FACTURACIONFIJADIMP "
                                          "WHERE CODIGOCOMPANIA = ? AND TIPO = 'FB' AND CONSECUTIVO = ?"),
                           {kCia, nueva.numero});
    QVERIFY(Db::next(l));
    // The line's detail starts with the sheet number and ends with the vehicle's plate.
    QVERIFY2(Db::text(l, 0).startsWith(QStringLiteral("Planilla %1 Fecha ").arg(p.numero)), qPrintable(Db::text(l, 0)));
    QVERIFY2(Db::text(l, 0).endsWith(QStringLiteral(" Vehiculo ") + p.placa), qPrintable(Db::text(l, 0)));
    // One line for the sheet's invoice value, quantity 1, and the NIT of the vehicle's
    // `TENEDORDOCUMENTO`.
    QCOMPARE(Db::number(l, 1),
             Db::scalar(v.db(), QStringLiteral("SELECT VALORFACTURA FROM PLANILLAS WHERE NUMERO = ?"), {p.numero}).toDouble());
    QCOMPARE(Db::number(l, 2), 1.0);
    QCOMPARE(Db::text(l, 4), QStringLiteral("41450501"));   // CTASFLETES of the demo
    QCOMPARE(Db::number(l, 5),
             Db::scalar(v.db(), QStringLiteral("SELECT TENEDORDOCUMENTO FROM VEHICULOS WHERE PLACA = ?"), {p.placa}).toDouble());
    QVERIFY(!Db::next(l));
    QCOMPARE(Planillas::listar(v.db(), cliente, Planillas::Vista::PorFacturar).size(), antes.size() - 1);

    // Billed once only.
    const Facturas::Resultado otra = Planillas::facturarCumplido(db(), v.db(), 1, QStringLiteral("Administrador"), kCia,
                                                                 QStringLiteral("FB"), nueva.numero, p.numero);
    QVERIFY(!otra.ok);
    QVERIFY2(otra.mensaje.contains(QStringLiteral("ya está facturada")), qPrintable(otra.mensaje));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND "
                                             "TIPO = 'FB' AND CONSECUTIVO = ?"), {kCia, nueva.numero}).toInt(),
             1);
}

// A database without the tables: each failure in its own words, and the
// window stays usable (empty).
void TstFacturasWindows::abrirSinTablas()
{
    // A database with no tables, so each table the window opens fails.
    TestDb::Connection vacia(TestDb::newEmpty(QStringLiteral("sintablas.fdb")));
    QStringList vistos;
    // Each answer arms the watcher of the next message.
    std::function<void(int)> responder = [&](int quedan) {
        // `quedan` is copied because the outer lambda's parameter no longer exists when the
        // callback runs.
        GuiHelper::onNextModal([&, quedan](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            vistos << box->text();
            if (quedan > 1)
                responder(quedan - 1);
            box->accept();
        });
    };
    responder(4);
    // The constructor opens the four boxes in the order checked below.
    TFrmFacturasCrear f(nullptr, vacia.db());
    QCOMPARE(vistos, (QStringList{QStringLiteral("Error al Abrir Terceros"), QStringLiteral("Error al Abrir Facturas"),
                                  QStringLiteral("Error al Abrir Deatlle de Facturas"),
                                  QStringLiteral("Error al Abrir Ciudad")}));
    // After the failures no company or type is selected.
    QVERIFY(f.compania().isEmpty());
    QVERIFY(f.tipo().isEmpty());
}

void TstFacturasWindows::facturaPorItem()
{
    TestDb::Connection v(vehiculosDemo());
    // The first trip sheet already billed under invoice 1 gives the sheet and customer for billing
    // by item.
    QSqlQuery q = Db::exec(v.db(), QStringLiteral("SELECT FIRST 1 NUMERO, NIT, FACTURA FROM PLANILLAS WHERE FACTURA = 1 "
                                                  "ORDER BY NUMERO"));
    QVERIFY(Db::next(q));
    const int planilla = q.value(0).toInt();
    const double cliente = Db::number(q, 1);
    // Expected result: one line per distinct `FACTURAITEM` of the customer's sheets on invoice 1,
    // and their values summed.
    QSqlQuery g = Db::exec(v.db(), QStringLiteral("SELECT COUNT(DISTINCT FACTURAITEM), SUM(VALORFACTURA) FROM PLANILLAS "
                                                  "WHERE FACTURA = 1 AND NIT = ?"), {cliente});
    QVERIFY(Db::next(g));
    const int items = g.value(0).toInt();
    const double valor = Db::number(g, 1);
    QVERIFY(items > 0);

    Facturas::Facturador fac(db(), 1);
    const Facturas::Resultado nueva = fac.nueva(kCia, QStringLiteral("FB"), QDate(m_ano, 11, 6));
    QVERIFY(fac.asignarCliente(kCia, QStringLiteral("FB"), nueva.numero, cliente, QStringLiteral("Administrador")).ok);
    // Bills the sheet's items into the new FB invoice, one line per item, and reports the number
    // of lines.
    const Facturas::Resultado r = Planillas::facturarPorItem(db(), v.db(), 1, QStringLiteral("Administrador"), kCia,
                                                             QStringLiteral("FB"), nueva.numero, planilla);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.lineas, items);
    QSqlQuery l = Db::exec(db(), QStringLiteral("SELECT COUNT(*), SUM(VALORTOTAL), MIN(DETALLE) FROM FACTURACIONFIJADIMP "
                                                "WHERE CODIGOCOMPANIA = ? AND TIPO = 'FB' AND CONSECUTIVO = ?"),
                           {kCia, nueva.numero});
    QVERIFY(Db::next(l));
    QCOMPARE(l.value(0).toInt(), items);
    // Allows 0.01 of rounding per line, e.g. within 0.03 for three lines.
    QVERIFY(qAbs(Db::number(l, 1) - valor) < 0.01 * items);
    QCOMPARE(Db::text(l, 2), QStringLiteral("Prestacion de Servicios de transporte terreste a funcionarios "
                                            "pertenecientes a la entidad"));
}

void TstFacturasWindows::cumplidosDesdeLaVentana()
{
    TestDb::Connection v(vehiculosDemo());
    // Takes the last unbilled sheet, from the other end of the list than `facturaUnCumplido`.
    const double cliente = Db::scalar(v.db(), QStringLiteral("SELECT FIRST 1 NIT FROM PLANILLAS WHERE FACTURA IS NULL AND "
                                                              "VALORFACTURA > 0 ORDER BY NUMERO DESC")).toDouble();
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    f.nuevaFactura();
    // Without the vehicles database the button says so.
    f.cumplidos(false);
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.first().contains(QStringLiteral("línea 1")), qPrintable(mensajes.first()));
    QVERIFY(f.asignarCliente(cliente));
    // Opened under the shared vehicles name so the window finds it, and closed again after the
    // dialog so later tests start without it.
    Db::open(Db::kVehicles, vehiculosDemo());
    int filas = 0;
    // Armed before `cumplidos` opens the trip sheet dialog modally.
    GuiHelper::onNextModal([&](QWidget *w) {
        auto *p = qobject_cast<TFrmFacturasCrearPlanillas *>(w);
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Planillas"));
        filas = p->grid()->rowCount();
        mirar(p, QStringLiteral("facturas-planillas"));
        // Billing a sheet from the dialog removes its row.
        QVERIFY(p->facturarCumplido());
        QCOMPARE(p->grid()->rowCount(), filas - 1);
        p->accept();
    });
    f.cumplidos(false);
    Db::close(Db::kVehicles);
    QVERIFY(filas > 0);
    // The billed sheet appears as the invoice's one line, its detail starting "Planilla ".
    QCOMPARE(f.grid()->rowCount(), 1);
    QVERIFY(f.grid()->item(0, TFrmFacturasCrear::cDetalle)->text().startsWith(QStringLiteral("Planilla ")));
}

// The grid shows a line's total in whole pesos; the line keeps its cents
// and the invoice's totals add them.
// Trip sheets billed with an accounting connection that cannot be read:
// a refusal the window shows, never an exception out of the click.
void TstFacturasWindows::planillaSinContabilidad()
{
    TestDb::Connection v(vehiculosDemo());
    // A default `QSqlDatabase` that was never opened stands for an accounting connection that
    // cannot be read.
    const QSqlDatabase sinAbrir;
    // Invoice 1 and sheet 1 are passed; each function must return a failure whose message names
    // sheet 1, not throw.
    const Facturas::Resultado uno =
        Planillas::facturarCumplido(sinAbrir, v.db(), 1, QStringLiteral("Administrador"), kCia, QStringLiteral("FB"), 1, 1);
    QVERIFY(!uno.ok);
    QVERIFY2(uno.mensaje.startsWith(QStringLiteral("No se facturó la planilla 1: ")), qPrintable(uno.mensaje));
    const Facturas::Resultado porItem =
        Planillas::facturarPorItem(sinAbrir, v.db(), 1, QStringLiteral("Administrador"), kCia, QStringLiteral("FB"), 1, 1);
    QVERIFY(!porItem.ok);
    QVERIFY2(porItem.mensaje.startsWith(QStringLiteral("No se facturó la planilla 1: ")), qPrintable(porItem.mensaje));
}

void TstFacturasWindows::totalDeLineaEnPesos()
{
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    f.nuevaFactura();
    const int n = f.numero();
    QVERIFY(n > 0);
    f.nuevaLinea();
    QCOMPARE(f.grid()->rowCount(), 1);
    f.grid()->item(0, TFrmFacturasCrear::cCantidad)->setText(QStringLiteral("3"));
    // Decimal comma: 3 x 333,3367 = 1.000,0101, stored as 1000.01.
    f.grid()->item(0, TFrmFacturasCrear::cValorUnidad)->setText(QStringLiteral("333,3367"));
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    QCOMPARE(valor(QStringLiteral("SELECT VALORTOTAL FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FA' AND "
                                  "CONSECUTIVO = ? AND ITEM = 1"),
                   {kCia, n})
                 .toDouble(),
             1000.01);
    // The grid's total is in whole pesos, "1.000", while the subtotal keeps the cents, "1.000,01".
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cTotal)->text(), QStringLiteral("1.000"));
    QCOMPARE(f.LbSubTotal->text(), QStringLiteral("1.000,01"));
}

// "Detallar Cumplidos" can be checked, and the booking it asks for needs the
// vehicles database.
void TstFacturasWindows::detallarCumplidosDesdeLaVentana()
{
    const int n = facturaConLinea(QStringLiteral("FA"));
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    // The window's source for the vehicles database returns a default connection, so it sees none.
    f.vehiculos = [] { return QSqlDatabase(); };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    QVERIFY(f.irAFactura(n));
    QVERIFY(f.ChkDetallarCumplidos->isEnabled());
    f.ChkDetallarCumplidos->setChecked(true);
    f.ChkContabilizar->setChecked(true);
    // With "Detallar Cumplidos" checked, booking needs the vehicles database and is refused, with
    // the message ending in `kSinVehiculos`.
    QVERIFY(!f.contabilizar());
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes.first().endsWith(Facturas::kSinVehiculos), qPrintable(mensajes.first()));
    // Unchecked, the same invoice is booked line by line.
    f.ChkDetallarCumplidos->setChecked(false);
    QVERIFY(f.contabilizar());
    // 100.000 with no VAT books two rows: the sale and the receivable.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = 'FA' AND NUMEROCOMPROBANTE = ?"),
                   {kCia, n})
                 .toInt(),
             2);
}

// The property's address boxes are saved with the header, and the font
// chosen with "Letra Del Detalle" goes to the print.
void TstFacturasWindows::segundaDireccionYLetraDelDetalle()
{
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    FacturasHerramientas::OpcionesImpresion impresa;
    int impresas = 0;
    // Keeps the options of the last print, so the font passed can be checked.
    f.imprimirFactura = [&](QWidget *, const QSqlDatabase &, const QString &, const QString &, int,
                            FacturasHerramientas::Formato, const FacturasHerramientas::OpcionesImpresion &o) {
        impresa = o;
        ++impresas;
    };
    // Replaces the font dialog with one that always chooses a 9-point font and reports it was
    // chosen.
    f.elegirLetra = [](QWidget *, QFont *letra) {
        *letra = QFont(QStringLiteral("DejaVu Serif"), 9);
        return true;
    };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    f.nuevaFactura();
    const int n = f.numero();
    QVERIFY(n > 0);
    // Return in each address box saves it with the header, with no message.
    escribir(f.EdDireccionI, QStringLiteral("Carrera 4 # 12-30 Bodega 2"));
    escribir(f.EdTelefonoI, QStringLiteral("6024445566"));
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT DIRECCIONI, TELEFONOI FROM FACTURACIONFIJAIMP WHERE "
                                                "CODIGOCOMPANIA = ? AND TIPO = 'FA' AND CONSECUTIVO = ?"),
                           {kCia, n});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0).trimmed(), QStringLiteral("Carrera 4 # 12-30 Bodega 2"));
    QCOMPARE(Db::text(q, 1).trimmed(), QStringLiteral("6024445566"));
    QCOMPARE(f.EdDireccionI->text(), QStringLiteral("Carrera 4 # 12-30 Bodega 2"));

    // Unchecked, printing does not try to book, so the print goes straight out.
    f.ChkContabilizar->setChecked(false);
    f.imprimir(FacturasHerramientas::Formato::ConLogo);
    QCOMPARE(impresas, 1);
    QCOMPARE(impresa.letraDetalle, QFont());   // the default font until one is chosen
    // The button asks `elegirLetra` for the font, which the next print carries.
    QTest::mouseClick(f.BtnLetra, Qt::LeftButton);
    f.imprimir(FacturasHerramientas::Formato::ConLogo);
    QCOMPARE(impresas, 2);
    QCOMPARE(impresa.letraDetalle.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(impresa.letraDetalle.pointSize(), 9);
}

// A value typed in the grid is shown and read back in the Colombian form, and
// Tab takes the user to the next cell with the text kept.
void TstFacturasWindows::cuadriculaConservaLoEscrito()
{
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    f.nuevaFactura();
    const int n = f.numero();
    QVERIFY(n > 0);
    f.nuevaLinea();
    QCOMPARE(f.grid()->rowCount(), 1);
    // Shown because cell editors are opened on a visible view.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Types into the cell's editor (Tab leaves the next cell's editor open).
    auto teclear = [&](int columna, const QString &texto) {
        const QModelIndex celda = f.grid()->model()->index(0, columna);
        if (f.grid()->currentIndex() != celda)
            f.grid()->setCurrentCell(0, columna);
        if (!f.grid()->indexWidget(celda))
            f.grid()->editItem(f.grid()->item(0, columna));
        auto *editor = qobject_cast<QLineEdit *>(f.grid()->indexWidget(celda));
        QVERIFY(editor);
        // Selecting all makes the typed text replace what the cell held.
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Tab);
    };
    auto cantidad = [&] {
        return valor(QStringLiteral("SELECT CANTIDAD FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FA' "
                                    "AND CONSECUTIVO = ? AND ITEM = 1"),
                     {kCia, n})
            .toDouble();
    };
    // "0,125" is stored as 0.125, and Tab moves on to the unit value column.
    teclear(TFrmFacturasCrear::cCantidad, QStringLiteral("0,125"));
    QCOMPARE(f.grid()->currentColumn(), int(TFrmFacturasCrear::cValorUnidad));
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cCantidad)->text(), QStringLiteral("0,125"));
    QCOMPARE(cantidad(), 0.125);
    // Another cell of the row is changed: the quantity is read again as shown.
    teclear(TFrmFacturasCrear::cValorUnidad, QStringLiteral("4370000,5"));
    QCOMPARE(f.grid()->currentColumn(), int(TFrmFacturasCrear::cIva));
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cValorUnidad)->text(), QStringLiteral("4.370.000,5"));
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cCantidad)->text(), QStringLiteral("0,125"));
    QCOMPARE(cantidad(), 0.125);
    teclear(TFrmFacturasCrear::cDetalle, QStringLiteral("Flete"));
    QCOMPARE(cantidad(), 0.125);
    QCOMPARE(valor(QStringLiteral("SELECT VALORUNIDAD FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FA' "
                                  "AND CONSECUTIVO = ? AND ITEM = 1"),
                   {kCia, n})
                 .toDouble(),
             4370000.5);
    // 0,125 x 4.370.000,5 = 546.250,0625: the grid shows whole pesos "546.250" and the subtotal
    // "546.250,06".
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cTotal)->text(), QStringLiteral("546.250"));
    QCOMPARE(f.LbSubTotal->text(), QStringLiteral("546.250,06"));
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    // Shown again from the database, the row reads the same.
    QVERIFY(f.irAFactura(n));
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cCantidad)->text(), QStringLiteral("0,125"));
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cValorUnidad)->text(), QStringLiteral("4.370.000,5"));
    mirar(&f, QStringLiteral("facturas-cuadricula"));
}

void TstFacturasWindows::cuadriculaRechazaNegativos_data()
{
    // Each row gives the column, the negative text typed and the exact message; the line is named
    // by its number counted from 1.
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("cantidad") << int(TFrmFacturasCrear::cCantidad) << "-3"
                              << "Línea 2: la cantidad no puede ser negativa (-3)";
    QTest::newRow("valor unidad") << int(TFrmFacturasCrear::cValorUnidad) << "-1.500,5"
                                  << "Línea 2: el valor unidad no puede ser negativo (-1.500,5)";
}

// A negative quantity or unit value typed in the grid is refused naming its
// line, and the line keeps what it had.
void TstFacturasWindows::cuadriculaRechazaNegativos()
{
    QFETCH(int, columna);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FA")));
    f.nuevaFactura();
    const int n = f.numero();
    QVERIFY(n > 0);
    f.nuevaLinea();
    f.nuevaLinea();
    QCOMPARE(f.grid()->rowCount(), 2);
    // Valid values first, with no message, so the refusal can be seen to keep them.
    f.grid()->item(1, TFrmFacturasCrear::cCantidad)->setText(QStringLiteral("2"));
    f.grid()->item(1, TFrmFacturasCrear::cValorUnidad)->setText(QStringLiteral("1.000"));
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    f.grid()->item(1, columna)->setText(texto);
    QCOMPARE(mensajes, QStringList{mensaje});
    const QString sql = QStringLiteral("SELECT %1 FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FA' AND "
                                       "CONSECUTIVO = ? AND ITEM = 2");
    // The stored line keeps quantity 2 and unit value 1000 after the refusal.
    QCOMPARE(valor(sql.arg(QStringLiteral("CANTIDAD")), {kCia, n}).toDouble(), 2.0);
    QCOMPARE(valor(sql.arg(QStringLiteral("VALORUNIDAD")), {kCia, n}).toDouble(), 1000.0);
    // The refused cell shows its previous value again.
    QCOMPARE(f.grid()->item(1, columna)->text(), columna == TFrmFacturasCrear::cCantidad ? QStringLiteral("2")
                                                                                         : QStringLiteral("1.000"));
}

// Every column of the grid shows its widest value whole: the demo's
// invoices, and a line with a large value on a third party (its NIT with
// points and check digit, as the customer's box shows it).
void TstFacturasWindows::columnasMuestranSuValorMasAncho()
{
    // A type of its own, so its only invoice is number 1.
    nuevoTipo(QStringLiteral("FW"), 912);
    Facturas::Factura x;
    x.compania = kCia;
    x.tipo = QStringLiteral("FW");
    x.nit = 860512734;
    x.fecha = QDate(m_ano, 4, 20);
    Facturas::Linea l;
    l.detalle = QStringLiteral("Arrendamiento de flota");
    l.cantidad = 12.5;
    l.valorUnidad = 98765432.25;
    l.iva = true;
    l.porcentajeIva = 19;
    l.nit = 860512734;
    l.centroCosto = QStringLiteral("03");
    l.placa = QStringLiteral("WXY987");
    x.lineas = {l};
    const Facturas::Resultado r = Facturas::Facturador(db(), 1).crear(x);
    QVERIFY2(r.ok, qPrintable(r.mensaje));

    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    // Any message fails the test, since loading the demo's invoices must give none.
    f.mostrar = [](QWidget *, const QString &m) { QFAIL(qPrintable(m)); };
    f.seleccionarCompania(kCia);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Widths are measured with the grid's font for cells and the header's font for titles.
    const QFontMetrics letra(f.grid()->font());
    const QFontMetrics titulo(f.grid()->horizontalHeader()->font());
    int filas = 0;
    const QStringList tipos{QStringLiteral("FE"), QStringLiteral("FI"), QStringLiteral("FW")};
    for (const QString &tipo : tipos) {
        QVERIFY(f.seleccionarTipo(tipo));
        for (const int numero : f.facturas()) {
            QVERIFY(f.irAFactura(numero));
            for (int fila = 0; fila < f.grid()->rowCount(); ++fila, ++filas)
                for (int c = 0; c < TFrmFacturasCrear::cDetalle; ++c) {
                    const QString texto = f.grid()->item(fila, c)->text();
                    QVERIFY2(letra.horizontalAdvance(texto) + 8 <= f.grid()->columnWidth(c),
                             qPrintable(QStringLiteral("%1 %2, columna %3: %4").arg(tipo).arg(numero).arg(c).arg(texto)));
                }
        }
    }
    // More than 12 rows must have been measured, so the check cannot pass on empty types.
    QVERIFY(filas > 12);
    for (int c = 0; c < TFrmFacturasCrear::cDetalle; ++c) {
        const QString texto = f.grid()->horizontalHeaderItem(c)->text();
        // Header titles need 12 pixels of room.
        QVERIFY2(titulo.horizontalAdvance(texto) + 12 <= f.grid()->columnWidth(c), qPrintable(texto));
    }
    // Invoice 1 of FW is the line created above.
    QVERIFY(f.irAFactura(1));
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cNit)->text(), QStringLiteral("860.512.734-5"));
    QCOMPARE(f.EdNit->text(), QStringLiteral("860.512.734-5"));
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cTotal)->text(), QStringLiteral("1.234.567.903"));
    mirar(&f, QStringLiteral("facturas-columnas"));
}

void TstFacturasWindows::tasaConCuatroDecimales()
{
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FB")));
    f.nuevaFactura();
    const int n = f.numero();
    QVERIFY(n > 0);
    auto tasa = [&] {
        return valor(QStringLiteral("SELECT TASA FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = 'FB' AND "
                                    "CONSECUTIVO = ?"),
                     {kCia, n})
            .toDouble();
    };
    // Four decimals typed with a decimal comma are stored as 3800.1234.
    f.EdTasa->setText(QStringLiteral("3.800,1234"));
    QVERIFY(f.guardarEncabezado());
    QCOMPARE(tasa(), 3800.1234);
    QCOMPARE(f.EdTasa->text(), QStringLiteral("3.800,1234"));
    // Another box is saved: the rate as shown goes back unchanged.
    f.EdPlazo->setText(QStringLiteral("30"));
    QVERIFY(f.guardarEncabezado());
    QCOMPARE(tasa(), 3800.1234);
    QCOMPARE(f.EdTasa->text(), QStringLiteral("3.800,1234"));
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
}

// A booked invoice changed in the window is booked again with the change;
// with payments received it is not changed.
void TstFacturasWindows::contabilizadaSeCambiaConSuComprobante()
{
    // A fresh type, so its first booked invoice is number 1 and its receivable is "FV-1".
    nuevoTipo(QStringLiteral("FK"), 911);
    const int n = facturaContabilizada(QStringLiteral("FK"));
    QCOMPARE(n, 1);
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(QStringLiteral("FK")));
    QVERIFY(f.irAFactura(n));
    QCOMPARE(f.LbStatus->text(), QStringLiteral("Contabilizada"));
    // Changing the unit value of the booked invoice books it again: total, receivable and debits
    // all become 4.470.000, and it stays "Contabilizada".
    f.grid()->item(0, TFrmFacturasCrear::cValorUnidad)->setText(QStringLiteral("4.470.000"));
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    QCOMPARE(importes(QStringLiteral("FK"), n), (QList<double>{4470000, 4470000, 4470000}));
    QCOMPARE(f.LbTotal->text(), QStringLiteral("4.470.000,00"));
    QCOMPARE(f.LbStatus->text(), QStringLiteral("Contabilizada"));

    // With `APAGAR` set on the receivable, the window treats it as having payments and refuses
    // further changes.
    Db::exec(db(), QStringLiteral("UPDATE CXC SET APAGAR = 470000 WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = 'FK' "
                                  "AND NUMERODOCUMENTO = 'FV-1'"),
             {kCia});
    // Refused with the message naming invoice 1; the amounts stay at 4.470.000 and the cell shows
    // them again.
    f.grid()->item(0, TFrmFacturasCrear::cValorUnidad)->setText(QStringLiteral("5.000.000"));
    QCOMPARE(mensajes, QStringList{QStringLiteral(
                           "La factura 1 está contabilizada y su cuenta por cobrar ya tiene abonos: no se puede cambiar")});
    QCOMPARE(importes(QStringLiteral("FK"), n), (QList<double>{4470000, 4470000, 4470000}));
    QCOMPARE(f.grid()->item(0, TFrmFacturasCrear::cValorUnidad)->text(), QStringLiteral("4.470.000"));
}

void TstFacturasWindows::reimprimirNoContabiliza_data()
{
    QTest::addColumn<QString>("tipo");
    // A second row closes March, the month the invoice is dated in.
    QTest::addColumn<bool>("cerrado");   // March, the invoice's month, closed after the booking
    QTest::newRow("pagada en parte") << QStringLiteral("FR") << false;
    QTest::newRow("pagada en parte y periodo cerrado") << QStringLiteral("FS") << true;
}

void TstFacturasWindows::reimprimirNoContabiliza()
{
    QFETCH(QString, tipo);
    QFETCH(bool, cerrado);
    // Static, so each data row creates its type with a new item number, 921 and then 922.
    static int item = 920;
    nuevoTipo(tipo, ++item);
    const int n = facturaContabilizada(tipo);
    QCOMPARE(n, 1);
    // The receivable is given `APAGAR` before the reprint, and the same value must be there
    // afterwards.
    Db::exec(db(), QStringLiteral("UPDATE CXC SET APAGAR = 370000 WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? "
                                  "AND NUMERODOCUMENTO = 'FV-1'"),
             {kCia, tipo});
    if (cerrado)
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'S' WHERE CODIGOCOMPANIA = ?"), {kCia});
    // Reopens March whichever way the function ends, so a failed check does not leave the month
    // closed.
    auto reabrir = qScopeGuard(
        [this] { Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia}); });
    // The latest recording time of the type's voucher rows; an unchanged value afterwards shows no
    // booking was written.
    const QVariant grabado = valor(QStringLiteral("SELECT MAX(FECHAGRABACION) FROM MOVIMIENTOCONTABLE WHERE "
                                                  "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                                   {kCia, tipo});
    TFrmFacturasCrear f(nullptr, m_dm->DbTarvo());
    QStringList mensajes;
    int impresas = 0;
    f.mostrar = [&](QWidget *, const QString &m) { mensajes << m; };
    f.imprimirFactura = [&](QWidget *, const QSqlDatabase &, const QString &, const QString &, int,
                            FacturasHerramientas::Formato, const FacturasHerramientas::OpcionesImpresion &) { ++impresas; };
    f.seleccionarCompania(kCia);
    QVERIFY(f.seleccionarTipo(tipo));
    QVERIFY(f.irAFactura(n));
    // "Contabilizar" is checked, but the invoice is already booked: the two prints must neither
    // book again nor show a message.
    f.ChkContabilizar->setChecked(true);
    f.imprimir(FacturasHerramientas::Formato::SinLogo);
    f.imprimir(FacturasHerramientas::Formato::Cliente);
    QCOMPARE(impresas, 2);
    QVERIFY2(mensajes.isEmpty(), qPrintable(mensajes.join(QLatin1Char('\n'))));
    // Amounts, `APAGAR` and recording time are unchanged in both rows, closed month or not.
    QCOMPARE(importes(tipo, n), (QList<double>{4370000, 4370000, 4370000}));
    QCOMPARE(valor(QStringLiteral("SELECT APAGAR FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                  "NUMERODOCUMENTO = 'FV-1'"),
                   {kCia, tipo})
                 .toDouble(),
             370000.0);
    QCOMPARE(valor(QStringLiteral("SELECT MAX(FECHAGRABACION) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = ?"),
                   {kCia, tipo}),
             grabado);
}

// Creates the application and runs the slots; the moc include is needed because the `Q_OBJECT`
// class is declared in this .cpp.
QTEST_MAIN(TstFacturasWindows)
#include "tst_facturaswindows.moc"
