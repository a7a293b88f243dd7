/*
 * Drives the treasury payment-authorisation windows with Qt Test against a freshly built demo
 * accounting database. initTestCase builds the database once, adds a bank account and replaces the
 * message, question and error hooks, so tests can read what the windows said and choose the answer
 * to any question. init empties those records before each test and each data row. Helpers post a
 * ledger voucher with its payable, count payment requests and read the paid flag. Each test then
 * drives a window by keys and clicks and checks both the screen and the tables. Modal windows are
 * caught by GuiHelper::onNextModal callbacks, which are registered before the click that opens
 * them and nested when one modal opens another.
 */
#include "Database.h"
#include "ErrorDisplay.h"
#include "Format.h"
#include "GuiHelper.h"
#include "Payables.h"
#include "Session.h"
#include "TestDb.h"
#include "UntTesAutorizaAbonos.h"
#include "UntTesAutorizaCreaCxp.h"
#include "UntTesAutorizaPagos.h"
#include "UntTesAutorizaPagos1.h"
#include "UntTesAutorizaPagos2.h"
#include "UntTesAutorizaPagosCartera.h"
#include "UntTesAutorizaPagosComun.h"
#include "VoucherWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <atomic>
#include <thread>

// The payment authorisation windows on a demo database: locating a payable,
// choosing the fund and authorising, the refusals as the user reads them, the
// review of a payable (and the offer to create a missing one), instalments,
// and a payable another user holds.
namespace {

const QString kCia = QStringLiteral("01");
// The ledger account for payables; initTestCase checks that its TIPOAUXILIAR is 'A'.
const QString kCuentaCxp = QStringLiteral("23352501");
const QString kGasto = QStringLiteral("51350501");
// The bank account that initTestCase inserts and the fund window selects.
const QString kBanco = QStringLiteral("0011223344");
constexpr double kProveedor = 900398765;   // LLANTAS Y RINES DEL CENTRO S.A.S.
// initTestCase checks that this NIT is absent from TERCEROS; the refusal row of
// reviewSavesCorrections types the same digits.
constexpr double kNoTercero = 123456789;

// Matches the button text exactly, mnemonic ampersand included, and searches all descendants.
// qFatal aborts the whole run when no button matches, so a renamed button stops every later test,
// not just this one.
QPushButton *boton(QWidget *w, const QString &texto)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    qFatal("no hay botón %s", qPrintable(texto));
    return nullptr;
}

// Keeps a picture of the window once it is shown and its grids are fitted.
void foto(QWidget *w, const QString &nombre)
{
    w->show();
    // QVERIFY returns from foto only: the failure is recorded, but the caller goes on to the next
    // picture.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Lets pending layout and resize events run so the picture shows fitted grids.
    QApplication::processEvents();
    GuiHelper::keepScreenshot(w, nombre);
}

} // namespace

class TstPayablesWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void authoriseThroughTheWindows_data();
    void authoriseThroughTheWindows();
    void boxKeysMoveAndFilter();
    void nextOnPayableTheLedgerDoesNotOwe();
    void reviewOfMissingPayable_data();
    void reviewOfMissingPayable();
    void reviewSavesCorrections_data();
    void reviewSavesCorrections();
    void instalments();
    void payableHeldByAnotherUser();
    void screenshots();

private:
    // The test's own connection for reads and checks, separate from the Db::kMain connection
    // opened in initTestCase.
    QSqlDatabase db() const { return m_c->db(); }
    // A payable of the supplier owing `credito` in the ledger.
    int nuevaCxp(double credito);
    // Counts the SOLICITUDCHEQUE rows (payment requests) of one payable.
    int solicitudes(int cxp) const;
    // The payable's PAGADO flag as text; the tests expect "S" or "N".
    QString pagado(int cxp) const;

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Company year read in initTestCase; every date the tests build falls in it.
    int m_ano = 0;
    // Counter behind each document number (VW-n and VF-n). It is never reset, so documents stay
    // distinct across tests and data rows.
    int m_doc = 0;
    QStringList m_mensajes;     // what the windows showed
    QStringList m_preguntas;    // what they asked
    // Reset to false by init; reviewOfMissingPayable and instalments set it to true.
    bool m_respuesta = false;   // the answer to their questions
    QStringList m_errores;      // what reached the error dialog
};

void TstPayablesWindows::initTestCase()
{
    // Builds a new database file for this run only, so rows written by earlier runs cannot affect
    // the checks.
    m_path = TestDb::newAccounting(QStringLiteral("cxpwin.fdb"), true);
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The ANO column is read as text and converted; the check that follows rejects a missing or
    // zero year.
    m_ano = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                .toInt();
    QVERIFY(m_ano > 2000);
    // The supplier must exist as a third party, and kNoTercero must not.
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kProveedor}).isValid());
    QVERIFY(!Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kNoTercero}).isValid());
    // Sets the global current user to 1, the same user number the helpers pass to VoucherWriter
    // and CuentasPorPagar.
    UsuarioActual = 1;
    // Errors are collected rather than shown, so a test can fail on them without a dialog blocking
    // the run.
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    TesAutoriza::mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    // Each question is recorded and answered with m_respuesta, which lets a test choose yes or no
    // beforehand.
    TesAutoriza::confirmar = [this](QWidget *, const QString &m) {
        m_preguntas << m;
        return m_respuesta;
    };
    // Without this row, fondo->seleccionarCuenta(kBanco) in authoriseThroughTheWindows has no
    // account to select.
    Db::exec(db(), QStringLiteral("INSERT INTO CUENTABANCARIA (CUENTABANCARIA, CODIGOCOMPANIA, NITBANCO, NITTITULAR, "
                                  "CUENTACONTABLE, SUCURSAL, CODIGOCIUDAD, CHEQUEFINAL, ESTADO) "
                                  "VALUES (?, ?, 860034313, 900417238, '11100501', 'CENTRO', 11001, 100, 'A')"),
             {kBanco, kCia});
    // Sets the company's payables document type to 'CG', the same type the helpers give their
    // vouchers and payables.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET TIPUENTASXPAGAR = 'CG' WHERE CODIGOCOMPANIA = ?"), {kCia});
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT TIPOAUXILIAR FROM PLANUNICOCUENTAS WHERE "
                                                           "CUENTA = ?"),
                                      {kCuentaCxp})),
             QStringLiteral("A"));
}

// Runs before every test function and every data row, so messages from one case never leak into
// the next.
void TstPayablesWindows::init()
{
    m_mensajes.clear();
    m_preguntas.clear();
    m_errores.clear();
    m_respuesta = false;
}

// Posts a balanced voucher that credits kCuentaCxp for credito, carrying the supplier's NIT and a
// new document number. It then creates the payable for the same NIT, document and account, due on
// April 10, and calls refrescar on it. The windows then show credito as the balance:
// nuevaCxp(1000) shows "1.000,00".
int TstPayablesWindows::nuevaCxp(double credito)
{
    // The pre-increment makes the first document VW-1; reviewOfMissingPayable's VF- documents take
    // numbers from the same counter.
    const QString doc = QStringLiteral("VW-%1").arg(++m_doc);
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("CG");
    v.fecha = QDateTime(QDate(m_ano, 3, 10), QTime(0, 0));
    v.descripcion = QStringLiteral("Causacion ") + doc;
    VoucherLine cr = VoucherLine::credito(kCuentaCxp, credito, QStringLiteral("Honorarios"));
    cr.nit = kProveedor;
    cr.documento = doc;
    // Equal credit and debit keep the voucher balanced.
    v.lineas = {cr, VoucherLine::debito(kGasto, credito, QStringLiteral("Gasto"))};
    VoucherWriter(db(), 1).crear(v);
    NuevaCuentaPorPagar n;
    n.compania = kCia;
    n.nit = kProveedor;
    n.documento = doc;
    n.vencimiento = QDateTime(QDate(m_ano, 4, 10), QTime(0, 0));
    n.cuenta = kCuentaCxp;
    n.tipoDocumento = QStringLiteral("CG");
    n.detalle = QStringLiteral("Honorarios marzo");
    const ResultadoCxp r = CuentasPorPagar(db(), 1).crear(n);
    // ResultadoCxp tests false on failure; qFatal stops the run and prints its mensaje.
    if (!r)
        qFatal("no se creó la cuenta por pagar: %s", qPrintable(r.mensaje));
    CuentasPorPagar(db(), 1).refrescar(kCia, r.cxp);
    return r.cxp;
}

int TstPayablesWindows::solicitudes(int cxp) const
{
    return Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CXP = ?"),
                      {kCia, cxp})
        .toInt();
}

QString TstPayablesWindows::pagado(int cxp) const
{
    return Db::valueText(Db::scalar(db(), QStringLiteral("SELECT PAGADO FROM CXP WHERE CODIGOCOMPANIA = ? AND "
                                                         "CONSECUTIVO = ?"),
                                    {kCia, cxp}));
}

// Each row types an amount into the payment window. Example: 400 of a 1000 payable gives a request
// with status N, the payable stays unpaid, and its list row shows Saldo 600,00. Typing "1.000,00"
// with transfer ticked pays everything, so the status is D, PAGADO becomes S and the filtered list
// is left empty. In the refusal rows no request is written, so status is empty; "*" accepts any
// message text.
void TstPayablesWindows::authoriseThroughTheWindows_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("dispersion");
    QTest::addColumn<QString>("mensaje");       // "": written
    QTest::addColumn<QString>("cajaDespues");   // the amount box after a refusal
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("pagadoCxp");
    QTest::addColumn<int>("filasDespues");      // the list, filtered on the payable
    QTest::addColumn<QString>("aviso");         // after a write: %1 the authorisation, %2 the payable
    QTest::addColumn<QString>("saldoLista");    // the list's "Saldo" afterwards ("": no row)
    QTest::newRow("part of the balance")
        << "400" << false << QString() << QString() << "N" << "N" << 1
        << "Autorizado el pago No. %1 por 400,00 de la cuenta por pagar %2. Queda por autorizar: 600,00" << "600,00";
    QTest::newRow("the whole balance, by transfer")
        << "1.000,00" << true << QString() << QString() << "D" << "S" << 0
        << "Autorizado el pago No. %1 por 1.000,00 de la cuenta por pagar %2, que queda pagada." << "";
    // 1500 is more than the 1000 owed: the message is kMayorAlSaldo and the box keeps 1500.
    QTest::newRow("more than is owed") << "1500" << false << CuentasPorPagar::kMayorAlSaldo << "1500" << "" << "N" << 1
                                       << "" << "1.000,00";
    // 0,50 gives kNegativo and resets the box to "0".
    QTest::newRow("below one peso") << "0,50" << false << CuentasPorPagar::kNegativo << "0" << "" << "N" << 1 << ""
                                    << "1.000,00";
    // Text that does not parse is refused with some message, and the box keeps what was typed.
    QTest::newRow("not an amount") << "12a" << false << "*" << "12a" << "" << "N" << 1 << "" << "1.000,00";
}

void TstPayablesWindows::authoriseThroughTheWindows()
{
    QFETCH(QString, valor);
    QFETCH(bool, dispersion);
    QFETCH(QString, mensaje);
    QFETCH(QString, cajaDespues);
    QFETCH(QString, status);
    QFETCH(QString, pagadoCxp);
    QFETCH(int, filasDespues);
    QFETCH(QString, aviso);
    QFETCH(QString, saldoLista);
    // A new 1000 payable for every row, so earlier rows' requests never count here.
    const int cxp = nuevaCxp(1000);
    TFrmTesAutorizaPagos w;
    w.seleccionarCompania(kCia);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grid()->rowCount() >= 1);

    // The number typed and Enter: the list keeps only that payable.
    w.consecutivo()->setFocus();
    // Typing the number and pressing Return filters the list down to that payable.
    QTest::keyClicks(w.consecutivo(), QString::number(cxp));
    QTest::keyClick(w.consecutivo(), Qt::Key_Return);
    QCOMPARE(w.grid()->rowCount(), 1);
    QCOMPARE(w.cxpActual(), cxp);
    QCOMPARE(w.textoResumen(QStringLiteral("Consecutivo :")), QString::number(cxp));
    QCOMPARE(w.textoResumen(QStringLiteral("Saldo Neto:")), QStringLiteral("1.000,00"));
    QCOMPARE(w.textoResumen(QStringLiteral("Nit :")), QStringLiteral("900.398.765-9"));

    // QVERIFY inside a lambda returns from the lambda only, so these flags let the test body prove
    // that each modal really opened.
    bool vioFondo = false, vioPago = false, pagoAbierto = false;
    QString saldo, cajaLeida;
    // Registered before Siguiente is clicked. The callback registers the payment window's handler
    // before it clicks the fund window's button, because that window opens from inside the fund
    // window.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *fondo = qobject_cast<TFrmTesAutorizaPagos1 *>(m);
        QVERIFY(fondo);
        vioFondo = true;
        QCOMPARE(fondo->windowTitle(), QStringLiteral("Seleccion Fondo Para el Pago"));
        QVERIFY(fondo->seleccionarCuenta(kBanco));
        GuiHelper::onNextModal([&](QWidget *m2) {
            auto *pago = qobject_cast<TFrmTesAutorizaPagos2 *>(m2);
            QVERIFY(pago);
            vioPago = true;
            saldo = pago->textoSaldo();
            QCOMPARE(pago->beneficiario()->text(), QStringLiteral("900398765"));
            pago->valor()->setText(valor);
            pago->dispersion()->setChecked(dispersion);
            QTest::mouseClick(pago->botonAbonar(), Qt::LeftButton);
            // The payment window still being visible after Abonar means the amount was refused;
            // the box text is kept to compare.
            pagoAbierto = pago->isVisible();
            cajaLeida = pago->valor()->text();
            // Cancelling closes the refused window so both modals end, and it writes the "Cancela
            // Pago" log row checked below.
            if (pagoAbierto)
                QTest::mouseClick(boton(pago, QStringLiteral("<< &Cancelar")), Qt::LeftButton);
        });
        // The button's text is matched exactly as the fund window spells it.
        QTest::mouseClick(boton(fondo, QStringLiteral(">> &Siguente")), Qt::LeftButton);
    });
    // The checks that follow expect both callbacks to have run by the time this click returns.
    QTest::mouseClick(w.botonSiguiente(), Qt::LeftButton);
    QVERIFY(vioFondo);
    QVERIFY(vioPago);
    QCOMPARE(saldo, QStringLiteral("1.000,00"));
    QVERIFY2(m_errores.isEmpty(), qPrintable(m_errores.join(QLatin1Char('\n'))));
    if (mensaje.isEmpty()) {
        QVERIFY(!pagoAbierto);
        QCOMPARE(solicitudes(cxp), 1);
        // The new request's number fills %1 of the expected notice, and the payable fills %2.
        const int numero = Db::scalar(db(), QStringLiteral("SELECT CONSECUTIVO FROM SOLICITUDCHEQUE WHERE "
                                                           "CODIGOCOMPANIA = ? AND CXP = ?"),
                                      {kCia, cxp})
                               .toInt();
        QCOMPARE(m_mensajes, QStringList{aviso.arg(numero).arg(cxp)});
        QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT VALOR, STATUS, CUENTABANCARIA, NIT1, CONCEPTO FROM "
                                                    "SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CXP = ?"),
                               {kCia, cxp});
        QVERIFY(Db::next(q));
        // Parsing valor the same way the window does lets "1.000,00" compare as 1000.
        QCOMPARE(Db::number(q, 0), Fmt::parseAmount(valor).value);
        QCOMPARE(Db::text(q, 1), status);
        QCOMPARE(Db::text(q, 2), kBanco);
        QCOMPARE(Db::number(q, 3), kProveedor);
        // The concept is the payable's detail set in nuevaCxp.
        QCOMPARE(Db::text(q, 4), QStringLiteral("Honorarios marzo"));
    } else {
        QVERIFY(pagoAbierto);   // the refusal leaves the payment window open
        QCOMPARE(m_mensajes.size(), 1);
        if (mensaje != QLatin1String("*"))
            QCOMPARE(m_mensajes.first(), mensaje);
        QCOMPARE(cajaLeida, cajaDespues);
        QCOMPARE(solicitudes(cxp), 0);
        // "<< &Cancelar" left its log row.
        QVERIFY(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION = ?"),
                           {QStringLiteral("Cancela Pago 01-%1-900398765-Honorarios marzo").arg(cajaDespues)})
                    .toInt()
                >= 1);
    }
    QCOMPARE(pagado(cxp), pagadoCxp);
    QCOMPARE(w.grid()->rowCount(), filasDespues);
    // Column 3 of the list is the payable's remaining balance.
    if (filasDespues > 0)
        QCOMPARE(w.grid()->item(0, 3)->text(), saldoLista);
}

void TstPayablesWindows::boxKeysMoveAndFilter()
{
    const int a = nuevaCxp(200);
    // b is created after a, so with the list ordered by number it is the last row and a is the row
    // just above it.
    const int b = nuevaCxp(300);
    TFrmTesAutorizaPagos w;
    w.seleccionarCompania(kCia);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int filas = w.grid()->rowCount();
    QVERIFY(filas >= 2);
    w.consecutivo()->setFocus();
    // End, Up and Down move through the list rows, and the box shows the current payable's number.
    QTest::keyClick(w.consecutivo(), Qt::Key_End);
    QCOMPARE(w.consecutivo()->text(), QString::number(b));   // the newest payable is the last
    QTest::keyClick(w.consecutivo(), Qt::Key_Up);
    QCOMPARE(w.consecutivo()->text(), QString::number(a));
    QTest::keyClick(w.consecutivo(), Qt::Key_Down);
    QCOMPARE(w.cxpActual(), b);
    // Home goes to the first row, whichever payable that is in the shared database.
    QTest::keyClick(w.consecutivo(), Qt::Key_Home);
    QCOMPARE(w.cxpActual(), w.grid()->item(0, 0)->text().toInt());

    w.consecutivo()->setText(QString::number(a));
    QTest::keyClick(w.consecutivo(), Qt::Key_Return);
    QCOMPARE(w.grid()->rowCount(), 1);
    // Escape clears the filter and brings back every row counted before.
    QTest::keyClick(w.consecutivo(), Qt::Key_Escape);
    QVERIFY(w.isVisible());                  // Escape in the box does not close the window
    QCOMPARE(w.grid()->rowCount(), filas);

    // A double click on the box reviews the payable typed in it.
    w.consecutivo()->setText(QString::number(b));
    QString titulo;
    int lineas = -1;
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *r = qobject_cast<TFrmTesAutorizaPagosCartera *>(m);
        QVERIFY(r);
        titulo = r->windowTitle();
        lineas = r->grid()->rowCount();
        // b was the most recent nuevaCxp, so its document is VW- followed by the current m_doc.
        QCOMPARE(r->documento()->text(), QStringLiteral("VW-%1").arg(m_doc));
        QTest::mouseClick(boton(r, QStringLiteral("Salir")), Qt::LeftButton);
    });
    QTest::mouseDClick(w.consecutivo(), Qt::LeftButton);
    QCOMPARE(titulo, QStringLiteral("Cartera Cxp"));
    // One row: the single posting line of b's voucher.
    QCOMPARE(lineas, 1);
    QVERIFY(m_mensajes.isEmpty());
}

void TstPayablesWindows::nextOnPayableTheLedgerDoesNotOwe()
{
    // A payable nobody posted: pending in CXP, nothing in the ledger.
    NuevaCuentaPorPagar n;
    n.compania = kCia;
    n.nit = kProveedor;
    n.documento = QStringLiteral("SIN-LIBRO");
    n.vencimiento = QDateTime(QDate(m_ano, 4, 10), QTime(0, 0));
    n.cuenta = kCuentaCxp;
    n.tipoDocumento = QStringLiteral("CG");
    // A value is set here and no voucher is posted, unlike nuevaCxp, so CXP shows 800 owed while
    // the ledger owes nothing.
    n.valor = 800;
    const ResultadoCxp r = CuentasPorPagar(db(), 1).crear(n);
    QVERIFY(r);
    QCOMPARE(pagado(r.cxp), QStringLiteral("N"));
    TFrmTesAutorizaPagos w;
    w.seleccionarCompania(kCia);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.consecutivo()->setText(QString::number(r.cxp));
    // localizar selects the typed number without a key press.
    w.localizar();
    QCOMPARE(w.cxpActual(), r.cxp);
    QTest::mouseClick(w.botonSiguiente(), Qt::LeftButton);   // no fund window: nothing to pay
    // Instead of opening the fund window, Siguiente reports that the payable is paid, marks PAGADO
    // as S and drops it from the list.
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("La cuenta por pagar %1 no tiene saldo en la contabilidad: está "
                                                    "pagada")
                                         .arg(r.cxp)});
    QCOMPARE(pagado(r.cxp), QStringLiteral("S"));
    QCOMPARE(w.grid()->rowCount(), 0);
    QVERIFY(w.isVisible());
}

void TstPayablesWindows::reviewOfMissingPayable_data()
{
    QTest::addColumn<bool>("crear");
    QTest::newRow("no") << false;
    QTest::newRow("yes: created from the ledger") << true;
}

void TstPayablesWindows::reviewOfMissingPayable()
{
    QFETCH(bool, crear);
    // A document posted in the ledger without its payable.
    const QString doc = QStringLiteral("VF-%1").arg(++m_doc);
    Voucher v;
    v.compania = kCia;
    v.tipo = QStringLiteral("CG");
    v.fecha = QDateTime(QDate(m_ano, 3, 12), QTime(0, 0));
    v.descripcion = QStringLiteral("Causacion ") + doc;
    VoucherLine cr = VoucherLine::credito(kCuentaCxp, 750, QStringLiteral("Honorarios"));
    cr.nit = kProveedor;
    cr.documento = doc;
    v.lineas = {cr, VoucherLine::debito(kGasto, 750, QStringLiteral("Gasto"))};
    VoucherWriter(db(), 1).crear(v);
    // A payable number such as 90007 when m_doc is 7; the check below confirms that no payable has
    // it yet.
    const int numero = 90000 + m_doc;
    QVERIFY(!Db::scalar(db(), QStringLiteral("SELECT 1 FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                        {kCia, numero})
                 .isValid());

    TFrmTesAutorizaPagos w;
    w.seleccionarCompania(kCia);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.consecutivo()->setText(QString::number(numero));
    // Answers the "Factura No Existe" question asked when the missing payable is reviewed.
    m_respuesta = crear;
    bool vioCrear = false;
    // The creation window is only expected when the answer is yes, so the callback is only
    // registered then.
    if (crear)
        GuiHelper::onNextModal([&](QWidget *m) {
            auto *c = qobject_cast<TFrmTesAutorizaCreaCxp *>(m);
            QVERIFY(c);
            vioCrear = true;
            QCOMPARE(c->windowTitle(), QStringLiteral("Crear Cuenta Por Pagar"));
            c->cliente()->setText(QStringLiteral("900398765"));
            // The first save has only the client, so it is refused; its message is the single one
            // checked after the click.
            QTest::mouseClick(boton(c, QStringLiteral("&Grabar")), Qt::LeftButton);
            QVERIFY(c->isVisible());   // refused: no document yet
            c->documento()->setText(doc);
            c->ponerVencimiento(QDate(m_ano, 5, 31));
            c->cuenta()->setCurrentIndex(c->cuenta()->findData(kCuentaCxp));
            c->detalle()->setText(QStringLiteral("Creada a mano"));
            QTest::mouseClick(boton(c, QStringLiteral("&Grabar")), Qt::LeftButton);
            QVERIFY(!c->isVisible());
        });
    // The review button asks the question in both rows; the table checks follow once it returns.
    QTest::mouseClick(w.botonCartera(), Qt::LeftButton);
    QCOMPARE(m_preguntas, QStringList{QStringLiteral("Factura No Existe.  Crear Documento?")});
    QCOMPARE(vioCrear, crear);
    QCOMPARE(m_mensajes, crear ? QStringList{QStringLiteral("Falta el número del documento")} : QStringList());
    QVERIFY2(m_errores.isEmpty(), qPrintable(m_errores.join(QLatin1Char('\n'))));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NIT, NUMERODOCUMENTO, CUENTACAUSADA, SALDO, PAGADO, "
                                                "CODIGOTIPODOCUMENTO, FECHAVENCIMIENTO FROM CXP WHERE "
                                                "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, numero});
    // A CXP row exists only when creation was accepted and saved.
    QCOMPARE(Db::next(q), crear);
    if (!crear)
        return;
    QCOMPARE(Db::number(q, 0), kProveedor);
    QCOMPARE(Db::text(q, 1), doc);
    QCOMPARE(Db::text(q, 2), kCuentaCxp);
    // The balance comes from the posted voucher's 750, since no amount was typed in the creation
    // window.
    QCOMPARE(Db::number(q, 3), 750.0);   // from the ledger
    QCOMPARE(Db::text(q, 4), QStringLiteral("N"));
    QCOMPARE(Db::text(q, 5), QStringLiteral("CG"));
    QCOMPARE(q.value(6).toDate(), QDate(m_ano, 5, 31));
    // The list shows it once read again.
    bool enLista = false;
    // The new payable must appear somewhere in the reloaded list; its row position is not checked.
    for (int f = 0; f < w.grid()->rowCount(); ++f)
        enLista = enLista || w.grid()->item(f, 0)->text() == QString::number(numero);
    QVERIFY(enLista);
}

// Each row edits the review window and presses Salir. An empty documento leaves the document
// number as it was. A refused row must leave PAGADO and the NIT unchanged, and "*" accepts any
// message text.
void TstPayablesWindows::reviewSavesCorrections_data()
{
    QTest::addColumn<QString>("nit");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("pagadoTexto");
    QTest::addColumn<QString>("mensaje");        // "": saved and closed
    QTest::newRow("marked paid") << "900398765" << "" << "Si" << QString();
    QTest::newRow("another document") << "900398765" << "OTRO-1" << "No" << QString();
    QTest::newRow("a NIT that is no third party")
        << "123456789" << "" << "Si" << QStringLiteral("El NIT 123456789 no está registrado en Terceros");
    QTest::newRow("an unreadable NIT") << "9003x" << "" << "Si" << "*";
}

void TstPayablesWindows::reviewSavesCorrections()
{
    QFETCH(QString, nit);
    QFETCH(QString, documento);
    QFETCH(QString, pagadoTexto);
    QFETCH(QString, mensaje);
    const int cxp = nuevaCxp(500);
    // Read before the edit so the unchanged-document rows can compare against it.
    const QString docAntes = Db::valueText(Db::scalar(
        db(), QStringLiteral("SELECT NUMERODOCUMENTO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {kCia, cxp}));
    // leer returns something that tests false when the payable is absent; it is checked before
    // being dereferenced.
    const auto c = CuentasPorPagar(db(), 1).leer(kCia, cxp);
    QVERIFY(c);
    TFrmTesAutorizaPagosCartera r(*c);
    r.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    QCOMPARE(r.windowTitle(), QStringLiteral("Cartera Cxp"));
    QCOMPARE(r.grid()->rowCount(), 1);                       // the posting line
    // Column 6 of the posting line shows the amount, 500,00 here.
    QCOMPARE(r.grid()->item(0, 6)->text(), QStringLiteral("500,00"));
    QCOMPARE(r.pagado()->currentText(), QStringLiteral("No"));
    r.nit()->setText(nit);
    if (!documento.isEmpty())
        r.documento()->setText(documento);
    r.pagado()->setCurrentIndex(r.pagado()->findText(pagadoTexto));
    // Salir saves the corrections; on success the window closes, and on refusal it stays open with
    // one message.
    QTest::mouseClick(boton(&r, QStringLiteral("Salir")), Qt::LeftButton);
    const auto despues = CuentasPorPagar(db(), 1).leer(kCia, cxp);
    if (mensaje.isEmpty()) {
        QVERIFY2(m_mensajes.isEmpty(), qPrintable(m_mensajes.join(QLatin1Char('\n'))));
        QVERIFY(!r.isVisible());
        // The combo's "Si" is stored as S and "No" as N.
        QCOMPARE(despues->pagado, pagadoTexto == QLatin1String("Si") ? QStringLiteral("S") : QStringLiteral("N"));
        QCOMPARE(despues->numeroDocumento, documento.isEmpty() ? docAntes : documento);
    } else {
        QVERIFY(r.isVisible());
        QCOMPARE(m_mensajes.size(), 1);
        if (mensaje != QLatin1String("*"))
            QCOMPARE(m_mensajes.first(), mensaje);
        QCOMPARE(despues->pagado, QStringLiteral("N"));    // nothing written
        QCOMPARE(despues->nit, kProveedor);
        // Restoring a valid NIT and "No" lets Salir close the window, so the test ends with the
        // window closed.
        r.nit()->setText(QStringLiteral("900398765"));
        r.pagado()->setCurrentIndex(r.pagado()->findText(QStringLiteral("No")));
        QTest::mouseClick(boton(&r, QStringLiteral("Salir")), Qt::LeftButton);
        QVERIFY(!r.isVisible());
    }
}

void TstPayablesWindows::instalments()
{
    const int cxp = nuevaCxp(900);
    // Two instalments of 300 and 250.5 are inserted directly, numbered 1 and 2.
    const QString abono = QStringLiteral("INSERT INTO CXPABONOS (CODIGOCOMPANIA, CONSECUTIVO, NUMEROABONO, VALOR, FECHA, "
                                         "SOLICITUDCHEQUE, CODIGOEMPRESAINTER) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Db::exec(db(), abono, {kCia, cxp, 1, 300.0, QDateTime(QDate(m_ano, 3, 20), QTime(0, 0)), 7, kCia});
    Db::exec(db(), abono, {kCia, cxp, 2, 250.5, QDateTime(QDate(m_ano, 3, 25), QTime(0, 0)), 8, kCia});

    TFrmTesAutorizaPagos w;
    w.seleccionarCompania(kCia);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.consecutivo()->setText(QString::number(cxp));
    w.localizar();
    QCOMPARE(w.grid()->rowCount(), 1);
    // Any confirmation asked by the deletion is answered yes.
    m_respuesta = true;
    int filas = -1, filasDespues = -1;
    QString valor2;
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *a = qobject_cast<TFrmTesAutorizaAbonos *>(m);
        QVERIFY(a);
        QCOMPARE(a->windowTitle(), QStringLiteral("ABONOS"));
        filas = a->grid()->rowCount();
        // Row 1, column 1 holds the second instalment's value, shown as 250,50.
        valor2 = a->grid()->item(1, 1)->text();
        // Selects the first row, instalment 1, before deleting it.
        a->grid()->setCurrentCell(0, 0);
        QTest::mouseClick(boton(a, QStringLiteral("Borra Abono")), Qt::LeftButton);
        filasDespues = a->grid()->rowCount();
        QTest::mouseClick(boton(a, QStringLiteral("Salir")), Qt::LeftButton);
    });
    // The clicks go to the viewport at the centre of the cell, because the grid's cells are drawn
    // there.
    const QRect celda = w.grid()->visualItemRect(w.grid()->item(0, 1));
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, celda.center());
    QCOMPARE(filas, 2);
    QCOMPARE(valor2, QStringLiteral("250,50"));
    QCOMPARE(filasDespues, 1);
    // A lowest remaining number of 2 shows that instalment 1 was deleted and instalment 2 kept.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT MIN(NUMEROABONO) FROM CXPABONOS WHERE CODIGOCOMPANIA = ? AND "
                                             "CONSECUTIVO = ?"),
                        {kCia, cxp})
                 .toInt(),
             2);
}

void TstPayablesWindows::payableHeldByAnotherUser()
{
    // Another user has the payable's row (their authorisation is marking it
    // paid) when "Abonar" is pressed: ours waits for the row, then meets the
    // other user's change and says so; the window stays open.
    const int cxp = nuevaCxp(1000);
    // Released once the other thread has updated the row inside its still-open transaction.
    QSemaphore tieneLaFila;
    std::atomic<bool> esperoDeMas{false}, vioLaEspera{false};
    // The thread uses its own named connections: c holds the transaction and m only watches,
    // outside that transaction.
    std::thread otro([&] {
        const QString nombre = QStringLiteral("otro-usuario"), monitor = QStringLiteral("monitor");
        {
            QSqlDatabase c = Db::open(nombre, m_path);
            QSqlDatabase m = Db::open(monitor, m_path);
            Db::Transaction t(c);
            Db::exec(c, QStringLiteral("UPDATE CXP SET PAGADO = 'S' WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                     {kCia, cxp});
            tieneLaFila.release();
            // Until our statement is seen waiting for the row (each look a
            // fresh snapshot of the monitoring tables); at most a minute.
            QElapsedTimer reloj;
            reloj.start();
            while (!vioLaEspera && reloj.elapsed() < 60000) {
                // Counts statements from other connections whose text contains WITH LOCK, which is
                // taken to be our window's statement waiting on the row.
                vioLaEspera = Db::scalar(m, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                                           "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                                           "MON$SQL_TEXT CONTAINING 'WITH LOCK'"))
                                  .toInt()
                    > 0;
                if (!vioLaEspera)
                    QThread::msleep(20);
            }
            // True only if the minute ran out without the wait being seen.
            esperoDeMas = !vioLaEspera;
            // Committing releases the row, so our waiting statement goes on and meets the
            // committed PAGADO = 'S'.
            t.commit();
        }
        // The inner block has ended, so c and m are destroyed before their names are closed.
        Db::close(nombre);
        Db::close(monitor);
    });
    // Waits at most a minute for the row to be held before the payment window is opened.
    QVERIFY(tieneLaFila.tryAcquire(1, 60000));
    // The payment window is built directly from company, payable and bank account, without going
    // through the fund window.
    TFrmTesAutorizaPagos2 pago(kCia, cxp, kBanco);
    pago.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pago));
    pago.valor()->setText(QStringLiteral("100"));
    // This click blocks the test thread until the other thread commits; only then are the thread
    // joined and the results checked.
    QTest::mouseClick(pago.botonAbonar(), Qt::LeftButton);
    otro.join();
    QVERIFY(!esperoDeMas);
    QVERIFY(pago.isVisible());
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("La cuenta por pagar %1 ya está pagada").arg(cxp)});
    QVERIFY(m_errores.isEmpty());
    // The refusal wrote no payment request.
    QCOMPARE(solicitudes(cxp), 0);
}

void TstPayablesWindows::screenshots()
{
    // A payable of 1234.5 gives every window real data to show.
    const int cxp = nuevaCxp(1234.5);
    TFrmTesAutorizaPagos w;
    w.seleccionarCompania(kCia);
    foto(&w, QStringLiteral("autorizapagos"));
    TFrmTesAutorizaPagos1 f(kCia, cxp);
    foto(&f, QStringLiteral("autorizapagos1"));
    TFrmTesAutorizaPagos2 p(kCia, cxp, kBanco);
    foto(&p, QStringLiteral("autorizapagos2"));
    const auto c = CuentasPorPagar(db(), 1).leer(kCia, cxp);
    TFrmTesAutorizaPagosCartera r(*c);
    foto(&r, QStringLiteral("carteracxp"));
    TFrmTesAutorizaCreaCxp n(kCia, 99999);
    foto(&n, QStringLiteral("creacxp"));
    TFrmTesAutorizaAbonos a(kCia, cxp);
    foto(&a, QStringLiteral("abonos"));
    r.hide();   // nothing changed: closing it writes nothing
    // None of the six windows reported a message or an error while being shown.
    QVERIFY(m_mensajes.isEmpty() && m_errores.isEmpty());
}

// QTEST_MAIN provides main() with a QApplication for the widgets; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstPayablesWindows)
#include "tst_payableswindows.moc"
