/*
 * Drives the treasury egress windows against a freshly built demo accounting database. It replaces
 * the message, confirmation, text-prompt and report hooks of TesEgresos with recorders, so each
 * test can inspect what a window would have shown or asked. initTestCase builds the database and
 * installs the hooks once, and init clears the recorders before each test function. Tests share
 * the database, so state carries over between them: postAnEgressFromTheList stores the egress it
 * posts in m_egresoGirado, and deleteAnAuthorisation, which Qt Test runs later because slots run
 * in declaration order, depends on it. Several tests, including those that post an egress, leave
 * their rows in place.
 */
#include "CliRunner.h"
#include "Database.h"
#include "Egresos.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "Session.h"
#include "TestDb.h"
#include "UntTesChequesEnt1.h"
#include "UntTesEgresos.h"
#include "EgresosReport.h"
#include "Engine.h"
#include "UntTesEgresosAnula.h"
#include "UntTesEgresosCambioBanco.h"
#include "UntTesEgresosCsltaChe.h"
#include "UntTesEgresosEnt.h"
#include "UntTesEgresosXg.h"
#include "UntTesEgresosPaso1.h"
#include "InputBox.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The egress windows on the demo database: an egress built and posted from
// the list of authorisations, a refusal that keeps the builder open, the
// reprint of a demo cheque, voiding, and deleting a pending authorisation.
namespace {

// Company code used by every query and window in these tests.
const QString kCia = QStringLiteral("01");
const QString kBanco = QStringLiteral("001-45871-2");   // the demo's first bank account

// Returns the first descendant push button whose text equals texto exactly, including any '&'
// mnemonic marker, so callers must spell the text as the window sets it. A missing button ends the
// whole run through qFatal rather than failing a single test; the return after it only satisfies
// the compiler.
QPushButton *boton(QWidget *w, const QString &texto)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    qFatal("no hay botón %s", qPrintable(texto));
    return nullptr;
}

// Shows the widget, waits until it is exposed and flushes pending events so it is painted before
// GuiHelper keeps the screenshot under nombre. QVERIFY returns only from this helper, so a window
// that never appears skips its screenshot while the calling test goes on with a failure recorded.
void foto(QWidget *w, const QString &nombre)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    GuiHelper::keepScreenshot(w, nombre);
}

} // namespace

// Test class whose private slots Qt Test runs in declaration order; the _data slots supply the
// rows for the test of the same name.
class TstEgressWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Must stay ahead of deleteAnAuthorisation: it sets m_egresoGirado, which that test asserts is
    // positive.
    void postAnEgressFromTheList();
    void changeTheProposedNumber_data();
    void changeTheProposedNumber();
    void builderRefusalKeepsItOpen_data();
    void builderRefusalKeepsItOpen();
    void builderChangesTheChequeNumber();
    void builderDiscountTakesTheDecimalComma();
    void previousEgressIsShown();
    void reprintADemoCheque();
    void voidRefusals_data();
    void voidRefusals();
    void deleteAnAuthorisation();
    void chequeQuery_data();
    void chequeQuery();
    void dailyList();
    void changeAnAuthorisation_data();
    void changeAnAuthorisation();
    void egressForALedgerVoucher();
    void dailyListFromTheCommandLine_data();
    void dailyListFromTheCommandLine();
    void screenshots();

private:
    // The test's own connection, separate from the Db::kMain connection opened in initTestCase;
    // direct inserts, checks and cleanups go through it.
    QSqlDatabase db() const { return m_c->db(); }
    // A pending authorisation of the demo on the first bank account.
    int nuevaSolicitud(double valor);
    // First column of the first row of the query. Tests treat an invalid QVariant as "no such row"
    // when they check existence with isValid().
    QVariant uno(const QString &sql, const QVariantList &v = {}) const { return Db::scalar(db(), sql, v); }

    // Path of the database file, also passed to the command-line run in
    // dailyListFromTheCommandLine.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Fiscal year read from COMPANIA.ANO; every date the tests set is built inside it so the
    // windows accept it.
    int m_ano = 0;
    // Voucher type the company uses for egresses, trimmed so it compares equal to what the windows
    // report.
    QString m_tipo;
    // Egress posted by postAnEgressFromTheList, kept so a later test can find the authorisation it
    // paid; 0 until then.
    int m_egresoGirado = 0;
    // Every text passed to TesEgresos::mostrar, in order, since the last init.
    QStringList m_mensajes;
    // Every question passed to TesEgresos::confirmar, in order.
    QStringList m_preguntas;
    // Answer returned to each confirmar call; init resets it to false, so an unset test answers
    // "no".
    bool m_respuesta = false;
    // Messages routed through ErrorDisplay's handler; tests expect it to stay empty.
    QStringList m_errores;
    // Number of reports shown since the last init.
    int m_informes = 0;
    // Record count of the last report shown, counted after rendering.
    int m_registros = 0;
    QString m_texto;   // the last report, as text
};

// Builds the demo database once for the whole class and swaps the GUI hooks for recorders, so no
// test ever blocks on a real dialog.
void TstEgressWindows::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("egrwin.fdb"), true);
    // Registers the same file as the main connection for code that uses Db::kMain, while m_c below
    // gives the test its own handle.
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_ano = uno(QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    // A year at or below 2000 would mean the company row was not read, and every date built from
    // m_ano would be meaningless.
    QVERIFY(m_ano > 2000);
    // The suppliers' account an authorisation's "N" stands for takes lines in this chart.
    Db::exec(m_c->db(), QStringLiteral("UPDATE PLANUNICOCUENTAS SET MOVIMIENTO = 'S' WHERE CUENTA = '220505'"));
    m_tipo = Db::valueText(uno(QStringLiteral("SELECT TIPEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia})).trimmed();
    QVERIFY(!m_tipo.isEmpty());
    // Sets the global UsuarioActual before any window is built.
    UsuarioActual = 1;
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    // Messages are recorded instead of shown, so a test compares the exact texts and their count.
    TesEgresos::mostrar = [this](QWidget *, const QString &m) { m_mensajes << m; };
    // Questions are recorded and answered with m_respuesta, which each test sets before the action
    // that asks.
    TesEgresos::confirmar = [this](QWidget *, const QString &m) {
        m_preguntas << m;
        return m_respuesta;
    };
    // By default any text prompt behaves as cancelled; tests that need typed input install their
    // own handler and put this one back afterwards.
    TesEgresos::pedirTexto = [](QWidget *, const QString &, const QString &, QString *) { return false; };
    // A report "shown" is written as text, then its records are counted.
    TesEgresos::mostrarInforme = [this](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        // Counters restart per report, so m_registros and m_texto always describe the latest one.
        ++m_informes;
        m_registros = 0;
        m_texto.clear();
        // A QVERIFY in this lambda returns only from the lambda; the failure is still recorded
        // against the running test.
        QVERIFY(s);
        // The temporary directory and its file vanish when the lambda returns; only the text
        // copied into m_texto survives.
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("informe.txt"));
        QString error;
        QVERIFY2(Rpt::renderToFile(r, *s, archivo, &error), qPrintable(error));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_texto = QString::fromUtf8(f.readAll());
        // Rendering consumed the record source, so it is rewound before the records are counted;
        // without rewind m_registros would stay 0.
        QVERIFY(s->rewind());
        while (s->next())
            ++m_registros;
    };
}

// Runs before each test function and before each data row, so recorded messages never leak from
// one row to the next. m_texto and m_egresoGirado are deliberately not reset.
void TstEgressWindows::init()
{
    m_mensajes.clear();
    m_preguntas.clear();
    m_errores.clear();
    m_respuesta = false;
    m_informes = 0;
    m_registros = 0;
}

// Inserts a pending authorisation and returns its CONSECUTIVO. The number is one past the
// company's highest, or 1 when it has none: with a maximum of 12 the new one is 13.
int TstEgressWindows::nuevaSolicitud(double valor)
{
    const int n = uno(QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM SOLICITUDCHEQUE WHERE "
                                     "CODIGOCOMPANIA = ?"),
                      {kCia})
                      .toInt();
    // The first third party with a NIT above 100 serves as both NIT and NIT1, so the builder lists
    // this authorisation under that beneficiary.
    const double nit = uno(QStringLiteral("SELECT FIRST 1 NIT FROM TERCEROS WHERE NIT > 100 ORDER BY NIT")).toDouble();
    // STATUS 'N' and EGRESO 0 mark it as not yet paid. It is dated in the twelfth month of m_ano,
    // no later than the egress dates the tests set, and it is tied to kBanco.
    Db::exec(db(),
             QStringLiteral("INSERT INTO SOLICITUDCHEQUE (CODIGOCOMPANIA, CONSECUTIVO, NIT, NIT1, FECHA, VALOR, "
                            "CONCEPTO, STATUS, CUENTA, EGRESO, DOCUMENTO, CXP, NC, CUENTABANCARIA) VALUES (?, ?, ?, ?, ?, "
                            "?, 'Pago de prueba', 'N', 'N', 0, 'PR-1', 0, 'N', ?)"),
             {kCia, n, nit, nit, QDateTime(QDate(m_ano, 12, 1), QTime(0, 0)), valor, kBanco});
    return n;
}

void TstEgressWindows::postAnEgressFromTheList()
{
    // The amount 2,500,000 is expected back from the builder as "2.500.000,00", with a dot for
    // thousands and a comma for decimals.
    const int solicitud = nuevaSolicitud(2500000);
    // Last cheque written on the account; the posted egress is expected to take the next one, and
    // the account's counter to move to it.
    const int chequeAntes =
        uno(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
            {kBanco, kCia})
            .toInt();
    TFrmTesEgresos w;
    w.seleccionarCompania(kCia);
    w.elegirTipo(m_tipo);
    QCOMPARE(w.tipo(), m_tipo);
    w.seleccionarSolicitud(solicitud);
    QCOMPARE(w.solicitudActual(), solicitud);

    bool vioPaso1 = false, vioPaso2 = false, refusoAbierto = false;
    QString valorVacio, valorUno, banco;
    int lineas = 0;
    // The handler must be registered before the click that opens the modal builder. Inside it a
    // second handler is set for the posting window before the builder's own click opens that one.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *p = qobject_cast<TFrmTesEgresosPaso1 *>(m);
        QVERIFY(p);
        vioPaso1 = true;
        QCOMPARE(p->windowTitle(), QStringLiteral("Autorizaciones  Del Mismo Nit"));
        banco = p->textoBanco();
        // Locates the new authorisation by its consecutive in column 1; if it appeared twice, the
        // last row would win.
        int fila = -1;
        for (int f = 0; f < p->grid()->rowCount(); ++f)
            if (p->grid()->item(f, 1)->text().toInt() == solicitud)
                fila = f;
        QVERIFY(fila >= 0);
        p->fechaEgreso()->setDate(QDate(m_ano, 12, 15));
        p->fechaCheque()->setDate(QDate(m_ano, 12, 15));
        // Read before any row is toggled, so it shows the builder's empty total.
        valorVacio = p->textoValor();
        // The first click with nothing selected is expected to be refused with kNadaAsignado,
        // leaving the builder visible.
        QTest::mouseClick(boton(p, QStringLiteral(">> &Gira Pago")), Qt::LeftButton);
        refusoAbierto = p->isVisible();
        // Three toggles leave the row selected, since an odd number flips it from unselected; the
        // empty total read above shows it started unselected.
        p->alternar(fila);
        p->alternar(fila);
        p->alternar(fila);
        valorUno = p->textoValor();
        GuiHelper::onNextModal([&](QWidget *m2) {
            auto *c = qobject_cast<TFrmTesEgresosPaso2 *>(m2);
            QVERIFY(c);
            vioPaso2 = true;
            QCOMPARE(c->windowTitle(), QStringLiteral("Contabilización Automatica"));
            lineas = c->grid()->rowCount();
            // The finishing button is expected to be disabled while the posting window is first
            // shown; accept() closes it instead.
            QVERIFY(!boton(c, QStringLiteral("Proceso Terminado"))->isEnabled());
            c->accept();
        });
        // The second click, now with the row selected, posts the egress and opens the posting
        // window.
        QTest::mouseClick(boton(p, QStringLiteral(">> &Gira Pago")), Qt::LeftButton);
    });
    // Siguente first asks whether to change the proposed egress number. m_respuesta is false, so
    // the proposal is kept and the builder opens.
    QTest::mouseClick(boton(&w, QStringLiteral(">> &Siguente")), Qt::LeftButton);
    QVERIFY(vioPaso1);
    QVERIFY(vioPaso2);
    QVERIFY(refusoAbierto);
    QVERIFY(m_errores.isEmpty());
    // The refusal from the empty click is the only message the whole flow produced.
    QCOMPARE(m_mensajes, QStringList{Egresos::kNadaAsignado});
    QCOMPARE(valorVacio, QStringLiteral("0,00"));
    QCOMPARE(valorUno, QStringLiteral("2.500.000,00"));
    QVERIFY2(banco.contains(QStringLiteral(" Suc: CENTRO Ch.Egr ")), qPrintable(banco));
    QVERIFY2(banco.endsWith(QStringLiteral(" Ch.Ant %1").arg(chequeAntes)), qPrintable(banco));
    QCOMPARE(m_preguntas.size(), 1);
    // The single question carries the proposed egress number in brackets; it is captured and used
    // as the posted voucher number below.
    const QRegularExpressionMatch pregunta =
        QRegularExpression(QStringLiteral("^Numero de Egreso que Sigue \\[(\\d+)\\] Cambiamos\\?$")).match(m_preguntas.first());
    QVERIFY2(pregunta.hasMatch(), qPrintable(m_preguntas.first()));
    const int numero = pregunta.captured(1).toInt();
    QCOMPARE(lineas, 2);   // the authorisation and the bank
    // The ledger voucher is expected under the egress type with the same number as the egress.
    QVERIFY(uno(QStringLiteral("SELECT 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE "
                               "= ? AND NUMEROCOMPROBANTE = ?"),
                {kCia, m_tipo, numero})
                .isValid());
    QCOMPARE(uno(QStringLiteral("SELECT NUMEROCHEQUE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                 {kCia, numero})
                 .toInt(),
             chequeAntes + 1);
    QCOMPARE(uno(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                 {kBanco, kCia})
                 .toInt(),
             chequeAntes + 1);
    // 'S' marks the authorisation as paid, which removes it from the list of pending ones.
    QCOMPARE(Db::valueText(uno(QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                              "CONSECUTIVO = ?"),
                               {kCia, solicitud})),
             QStringLiteral("S"));
    // The posted authorisation has left the list.
    w.seleccionarSolicitud(solicitud);
    QVERIFY(w.solicitudActual() != solicitud);
    // Kept for deleteAnAuthorisation, which checks that an authorisation on this egress cannot be
    // deleted.
    m_egresoGirado = numero;

    // Voiding it: "Buscar" enables "Anular"; afterwards the egress is worth 0
    // and a second search says it is already void.
    TFrmTesEgresosAnula a(kCia, m_tipo);
    a.numero()->setText(QString::number(numero));
    QTest::mouseClick(boton(&a, QStringLiteral("Buscar")), Qt::LeftButton);
    QVERIFY(a.botonAnular()->isEnabled());
    QTest::mouseClick(a.botonAnular(), Qt::LeftButton);
    QVERIFY(!a.botonAnular()->isEnabled());
    QCOMPARE(uno(QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"), {kCia, numero})
                 .toDouble(),
             0.0);
    // Two lines whose detail starts with "Anulacion " are expected, matching the two lines of the
    // posting.
    QCOMPARE(uno(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND DETALLE STARTING WITH "
                                "'Anulacion '"),
                 {kCia, m_tipo, numero})
                 .toInt(),
             2);
    // Cleared so the next search's message can be compared on its own.
    m_mensajes.clear();
    QTest::mouseClick(boton(&a, QStringLiteral("Buscar")), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{Egresos::kYaAnulado});
    QVERIFY(!a.botonAnular()->isEnabled());
}

void TstEgressWindows::changeTheProposedNumber_data()
{
    // An empty string makes the prompt handler return false, as though the user cancelled it.
    QTest::addColumn<QString>("tecleado");   // "": the question is cancelled
    QTest::addColumn<bool>("abre");           // the builder opens
    QTest::newRow("another number") << "88001" << true;
    QTest::newRow("not a number") << "88a01" << false;
    QTest::newRow("cancelled") << "" << false;
}

// With the number question answered "yes", each row types a different reply into the number prompt
// and checks whether the builder opens.
void TstEgressWindows::changeTheProposedNumber()
{
    QFETCH(QString, tecleado);
    QFETCH(bool, abre);
    const int solicitud = nuevaSolicitud(400);
    // Answering yes to "Cambiamos?" is what makes the window ask for a new number.
    m_respuesta = true;
    QStringList pedidos;
    // Records each prompt as "title/label" so the test can check that exactly one prompt was
    // shown.
    TesEgresos::pedirTexto = [&](QWidget *, const QString &titulo, const QString &etiqueta, QString *texto) {
        pedidos << titulo + QLatin1Char('/') + etiqueta;
        if (tecleado.isEmpty())
            return false;
        *texto = tecleado;
        return true;
    };
    TFrmTesEgresos w;
    w.seleccionarCompania(kCia);
    w.elegirTipo(m_tipo);
    w.seleccionarSolicitud(solicitud);
    bool abrio = false;
    QString banco;
    // A handler is registered only when the builder should open; otherwise no modal is expected.
    if (abre)
        GuiHelper::onNextModal([&](QWidget *m) {
            auto *p = qobject_cast<TFrmTesEgresosPaso1 *>(m);
            QVERIFY(p);
            abrio = true;
            banco = p->textoBanco();
            // "No Gira" leaves the builder without posting, so egress 88001 is never written.
            QTest::mouseClick(boton(p, QStringLiteral("<< &No Gira")), Qt::LeftButton);
        });
    QTest::mouseClick(boton(&w, QStringLiteral(">> &Siguente")), Qt::LeftButton);
    // Puts back the cancelling default so later tests are not answered with this row's input.
    TesEgresos::pedirTexto = [](QWidget *, const QString &, const QString &, QString *) { return false; };
    QCOMPARE(pedidos, QStringList{QStringLiteral("Cambia Consecutivo/Número de Egreso")});
    QCOMPARE(abrio, abre);
    if (abre) {
        // The typed number is expected in the builder's bank line as the egress number.
        QVERIFY2(banco.contains(QStringLiteral(" Ch.Egr 88001 ")), qPrintable(banco));
        QVERIFY(m_mensajes.isEmpty());
    } else {
        // A non-numeric reply yields one message; a cancelled prompt yields none.
        QCOMPARE(m_mensajes.size(), tecleado.isEmpty() ? 0 : 1);
    }
    QVERIFY(!uno(QStringLiteral("SELECT 1 FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = 88001"), {kCia}).isValid());
    QCOMPARE(Db::valueText(uno(QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                              "CONSECUTIVO = ?"),
                               {kCia, solicitud})),
             QStringLiteral("N"));
    // Removes the authorisation, since this test never pays it.
    Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
             {kCia, solicitud});
}

void TstEgressWindows::builderRefusalKeepsItOpen_data()
{
    QTest::addColumn<QString>("descuento");
    QTest::addColumn<QString>("mensaje");   // "*": any parser message
    // The discount equals the 1000 the test's authorisation is worth, so the egress would be zero
    // and is expected to be refused with kEgresoEnCero.
    QTest::newRow("discount as large as the egress") << "1000" << Egresos::kEgresoEnCero;
    // A malformed amount is refused with whatever text the parser gives, so only the message count
    // is checked.
    QTest::newRow("discount not an amount") << "1.2.3" << "*";
}

void TstEgressWindows::builderRefusalKeepsItOpen()
{
    QFETCH(QString, descuento);
    QFETCH(QString, mensaje);
    const int solicitud = nuevaSolicitud(1000);
    const double nit = uno(QStringLiteral("SELECT NIT1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, solicitud})
                           .toDouble();
    // The builder is built directly, with the next number from a Generador on the test connection,
    // so the list window is bypassed.
    const int numero = Egresos::Generador(db(), 1).siguienteNumero(kCia, m_tipo);
    TFrmTesEgresosPaso1 p(kCia, m_tipo, numero, nit, kBanco);
    p.show();
    p.fechaEgreso()->setDate(QDate(m_ano, 12, 15));
    // Selects the authorisation's row in the builder.
    for (int f = 0; f < p.grid()->rowCount(); ++f)
        if (p.grid()->item(f, 1)->text().toInt() == solicitud)
            p.alternar(f);
    p.descuento()->setText(descuento);
    QTest::mouseClick(boton(&p, QStringLiteral(">> &Gira Pago")), Qt::LeftButton);
    // A refusal keeps the dialog open with result 0, the value of QDialog::Rejected, so the user
    // can correct the discount.
    QVERIFY(p.isVisible());
    QCOMPARE(p.result(), 0);
    QCOMPARE(m_mensajes.size(), 1);
    if (mensaje != QLatin1String("*"))
        QCOMPARE(m_mensajes.first(), mensaje);
    // Nothing was posted: no voucher under the number the builder was given, and the authorisation
    // stays pending.
    QVERIFY(!uno(QStringLiteral("SELECT 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE "
                                "= ? AND NUMEROCOMPROBANTE = ?"),
                 {kCia, m_tipo, numero})
                 .isValid());
    QCOMPARE(Db::valueText(uno(QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                              "CONSECUTIVO = ?"),
                               {kCia, solicitud})),
             QStringLiteral("N"));
    Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
             {kCia, solicitud});
}

// The discount box takes the decimal comma it asks for, key by key, and a
// discount that is not an amount is named as soon as the box is left.
void TstEgressWindows::builderDiscountTakesTheDecimalComma()
{
    // Uses an amount of 5000, larger than the discounts typed below.
    const int solicitud = nuevaSolicitud(5000);
    const double nit = uno(QStringLiteral("SELECT NIT1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, solicitud})
                           .toDouble();
    const int numero = Egresos::Generador(db(), 1).siguienteNumero(kCia, m_tipo);
    TFrmTesEgresosPaso1 p(kCia, m_tipo, numero, nit, kBanco);
    QStringList avisos;
    // Saves InputBox::warn so the scope guard restores it even if a check returns early.
    const auto antes = InputBox::warn;
    InputBox::warn = [&avisos](QWidget *, const QString &m) { avisos << m; };
    const auto restaurar = qScopeGuard([&] { InputBox::warn = antes; });
    p.show();
    // The window must be active for focus changes to deliver the focus-out that triggers the box's
    // check.
    QApplication::setActiveWindow(&p);
    QVERIFY(QTest::qWaitForWindowActive(&p));
    p.descuento()->setFocus();
    QTRY_VERIFY(p.descuento()->hasFocus());
    // A dot for thousands and a comma for decimals; every key is expected to be kept.
    QTest::keyClicks(p.descuento(), QStringLiteral("1.000,50"));
    QCOMPARE(p.descuento()->text(), QStringLiteral("1.000,50"));
    // Leaving the box triggers its check; the short wait below gives a late warning time to arrive
    // before asserting there was none.
    p.grid()->setFocus();
    QTRY_VERIFY(p.grid()->hasFocus());
    QTest::qWait(50);
    QCOMPARE(avisos, QStringList());

    p.descuento()->clear();
    p.descuento()->setFocus();
    QTRY_VERIFY(p.descuento()->hasFocus());
    // Two commas make no valid amount, so leaving the box is expected to warn once.
    QTest::keyClicks(p.descuento(), QStringLiteral("1,000,5"));
    p.grid()->setFocus();
    QTRY_COMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().startsWith(QStringLiteral("El valor de «Descuento Al Pago» no es válido: '1,000,5'")),
             qPrintable(avisos.first()));
    // After the warning, focus is expected back in the discount box so the value can be corrected.
    QTRY_VERIFY(p.descuento()->hasFocus());
    QCOMPARE(m_mensajes, QStringList());   // named by the box, not by the window's action
    p.close();
    Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
             {kCia, solicitud});
}

// "Cambio Numero Cheque" in the builder: the egress posted takes the cheque typed.
void TstEgressWindows::builderChangesTheChequeNumber()
{
    // Builds an authorisation of 3100 and posts it through the builder after the cheque number has
    // been changed.
    const int solicitud = nuevaSolicitud(3100);
    const double nit = uno(QStringLiteral("SELECT NIT1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, solicitud})
                           .toDouble();
    // Fixes the account's last cheque at 5400, so the builder proposes 5401.
    Db::exec(db(), QStringLiteral("UPDATE CUENTABANCARIA SET CHEQUEFINAL = 5400 WHERE CUENTABANCARIA = ? AND "
                                  "CODIGOCOMPANIA = ?"),
             {kBanco, kCia});
    const int numero = Egresos::Generador(db(), 1).siguienteNumero(kCia, m_tipo);
    TFrmTesEgresosPaso1 p(kCia, m_tipo, numero, nit, kBanco);
    p.show();
    QCOMPARE(p.textoCheque(), QStringLiteral("5401"));
    // Replies consumed in order: "70a1" should be refused with one message and leave 5401, and
    // "70001" should be accepted.
    QStringList tecleos = {QStringLiteral("70a1"), QStringLiteral("70001")};
    QStringList pedidos;
    TesEgresos::pedirTexto = [&](QWidget *, const QString &titulo, const QString &etiqueta, QString *texto) {
        // The prompt receives the current cheque as its starting text, which is 5401 both times
        // because the first reply was refused.
        pedidos << titulo + QLatin1Char('/') + etiqueta + QLatin1Char('/') + *texto;
        *texto = tecleos.takeFirst();
        return true;
    };
    QTest::mouseClick(boton(&p, QStringLiteral("Cambio Numero Cheque")), Qt::LeftButton);
    QCOMPARE(m_mensajes.size(), 1);
    QVERIFY2(m_mensajes.first().startsWith(QStringLiteral("Numero Cheque: ")), qPrintable(m_mensajes.first()));
    QCOMPARE(p.textoCheque(), QStringLiteral("5401"));
    QTest::mouseClick(boton(&p, QStringLiteral("Cambio Numero Cheque")), Qt::LeftButton);
    TesEgresos::pedirTexto = [](QWidget *, const QString &, const QString &, QString *) { return false; };
    QCOMPARE(pedidos, QStringList({QStringLiteral("Cambio Numero Cheque/Numero Cheque/5401"),
                                   QStringLiteral("Cambio Numero Cheque/Numero Cheque/5401")}));
    QCOMPARE(p.textoCheque(), QStringLiteral("70001"));
    // After the change the bank line reports 70000, one below the new cheque, as the previous
    // cheque.
    QVERIFY2(p.textoBanco().endsWith(QStringLiteral(" Ch.Ant 70000")), qPrintable(p.textoBanco()));

    p.fechaEgreso()->setDate(QDate(m_ano, 12, 15));
    p.fechaCheque()->setDate(QDate(m_ano, 12, 15));
    for (int f = 0; f < p.grid()->rowCount(); ++f)
        if (p.grid()->item(f, 1)->text().toInt() == solicitud)
            p.alternar(f);
    bool posteado = false;
    // Any modal is closed at once; the test only needs to know that it was the posting window.
    GuiHelper::onNextModal([&](QWidget *m) {
        posteado = qobject_cast<TFrmTesEgresosPaso2 *>(m) != nullptr;
        m->close();
    });
    QTest::mouseClick(boton(&p, QStringLiteral(">> &Gira Pago")), Qt::LeftButton);
    QVERIFY(posteado);
    // Still only the message from the refused cheque: posting added none.
    QCOMPARE(m_mensajes.size(), 1);
    QCOMPARE(uno(QStringLiteral("SELECT NUMEROCHEQUE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                 {kCia, numero})
                 .toInt(),
             70001);
    // The account's counter follows the cheque actually used, so the next proposal would be 70002.
    QCOMPARE(uno(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                 {kBanco, kCia})
                 .toInt(),
             70001);
}

// "Nùmero Egreso Anterior": the egress last posted; before any was posted
// here (egresses made from ledger vouchers only), the highest one.
void TstEgressWindows::previousEgressIsShown()
{
    // CSEGRESOS is saved, and the scope guard restores it and removes egress 99901 whatever the
    // outcome.
    const QVariant antes = uno(QStringLiteral("SELECT CSEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia});
    auto restaurar = qScopeGuard([&] {
        Db::exec(db(), QStringLiteral("DELETE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = 99901"), {kCia});
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSEGRESOS = ? WHERE CODIGOCOMPANIA = ?"), {antes, kCia});
    });
    // Egress 99901 is expected to be the highest number, so it is what the window shows when the
    // counter is 0.
    Db::exec(db(), QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VALOR, "
                                  "CUENTABANCARIA) VALUES (99901, ?, ?, 10, ?)"),
             {kCia, m_tipo, kBanco});
    // A counter of 0 stands for "no egress posted from these windows yet".
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSEGRESOS = 0 WHERE CODIGOCOMPANIA = ?"), {kCia});
    {
        // Scoped so this window is destroyed before the counter is changed and a second window is
        // built.
        TFrmTesEgresos w;
        w.seleccionarCompania(kCia);
        QCOMPARE(w.textoAnterior(), QStringLiteral("99901"));
    }
    // Once the counter is nonzero, it is shown in preference to the highest egress number.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CSEGRESOS = 4321 WHERE CODIGOCOMPANIA = ?"), {kCia});
    TFrmTesEgresos w;
    w.seleccionarCompania(kCia);
    QCOMPARE(w.textoAnterior(), QStringLiteral("4321"));
}

void TstEgressWindows::reprintADemoCheque()
{
    // The lowest egress of the company is used as an existing one.
    const int egreso = uno(QStringLiteral("SELECT MIN(NUMEROEGRESO) FROM EGRESOS WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    QVERIFY(egreso > 0);
    TFrmTesChequesEnt1 w(kCia, QString(), 0);
    // Defaults expected on opening: the unlogoed sheet format, with the updated option checked.
    QCOMPARE(w.formato()->currentText(), QStringLiteral("Hoja sin Logo Cheque"));
    QVERIFY(w.actualizado()->isChecked());
    w.numero()->setText(QStringLiteral("987654"));
    // Return in the number box runs the lookup; an unknown number is refused with "Egreso No
    // Existe".
    QTest::keyClick(w.numero(), Qt::Key_Return);
    QCOMPARE(m_mensajes, QStringList{QStringLiteral("Egreso No Existe")});
    w.numero()->setText(QString::number(egreso));
    QTest::keyClick(w.numero(), Qt::Key_Return);
    // A valid number adds no message and fills the "Girado a: ... Nit : ..." line.
    QCOMPARE(m_mensajes.size(), 1);
    QVERIFY2(w.textoGirado().startsWith(QStringLiteral("Girado a: ")) && w.textoGirado().contains(QStringLiteral(" Nit : ")),
             qPrintable(w.textoGirado()));
    // The reprint is expected to go through the mostrarInforme hook once, with at least two
    // records.
    QTest::mouseClick(boton(&w, QStringLiteral("OK Reimprimir")), Qt::LeftButton);
    QCOMPARE(m_informes, 1);
    QVERIFY(m_registros >= 2);   // the voucher's lines, at least the bank and the counterpart
    QVERIFY2(m_texto.contains(QStringLiteral("COMPROBANTE DE EGRESO No.")), qPrintable(m_texto.left(400)));
    // "Comprobante" shows a second report from the same window.
    QTest::mouseClick(boton(&w, QStringLiteral("Comprobante")), Qt::LeftButton);
    QCOMPARE(m_informes, 2);
    QVERIFY(m_registros >= 2);
    QVERIFY(m_errores.isEmpty());
}

void TstEgressWindows::voidRefusals_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("no such egress") << "987654" << Egresos::kEgresoNoExiste;
    // The demo's egresses come from ledger vouchers: no authorisation is on them.
    QTest::newRow("egress without authorisations") << "demo" << Egresos::kSolicitudNoExiste;
}

void TstEgressWindows::voidRefusals()
{
    QFETCH(QString, numero);
    QFETCH(QString, mensaje);
    // Resolves the "demo" row to the lowest egress with STATUS 'N'.
    if (numero == QLatin1String("demo"))
        numero = QString::number(
            uno(QStringLiteral("SELECT MIN(NUMEROEGRESO) FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND STATUS = 'N'"), {kCia})
                .toInt());
    TFrmTesEgresosAnula a(kCia, m_tipo);
    a.numero()->setText(numero);
    QTest::mouseClick(boton(&a, QStringLiteral("Buscar")), Qt::LeftButton);
    QCOMPARE(m_mensajes, QStringList{mensaje});
    // After either refusal, Anular stays disabled.
    QVERIFY(!a.botonAnular()->isEnabled());
}

// Deletes a pending authorisation twice over: first a "no" that keeps it, then a "yes" through a
// double-click on its row. It then checks that an authorisation already paid is refused.
void TstEgressWindows::deleteAnAuthorisation()
{
    const int solicitud = nuevaSolicitud(700);
    TFrmTesEgresos w;
    w.seleccionarCompania(kCia);
    w.seleccionarSolicitud(solicitud);
    // Remembers the row selected for the new authorisation so it can be clicked later.
    const int fila = w.grid()->currentRow();
    m_respuesta = false;
    // With the answer "no", the question is asked and the row is expected to survive.
    w.borrarActual();
    QCOMPARE(m_preguntas, QStringList{QStringLiteral("Esta seguro(a) De Borrar La Autorizacion ?")});
    QVERIFY(uno(QStringLiteral("SELECT 1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                {kCia, solicitud})
                .isValid());
    m_respuesta = true;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The row is scrolled into view first, so its rectangle lies inside the viewport where the
    // clicks land.
    w.grid()->scrollToItem(w.grid()->item(fila, 0));
    const QPoint celda = w.grid()->visualItemRect(w.grid()->item(fila, 0)).center();
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, celda);
    // The rectangle is computed again because the single click may have changed the view.
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {},
                       w.grid()->visualItemRect(w.grid()->item(fila, 0)).center());
    // The double-click asks a second time, and with "yes" the authorisation is expected to be gone
    // without any message.
    QCOMPARE(m_preguntas.size(), 2);
    QCOMPARE(m_mensajes, QStringList());
    QVERIFY(!uno(QStringLiteral("SELECT 1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                 {kCia, solicitud})
                 .isValid());
    // One already on an egress is refused.
    QVERIFY(m_egresoGirado > 0);
    // Finds an authorisation paid by the egress posted in postAnEgressFromTheList; if none were
    // found, MIN would give NULL and pagada would be 0.
    const int pagada = uno(QStringLiteral("SELECT MIN(CONSECUTIVO) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                          "EGRESO = ?"),
                           {kCia, m_egresoGirado})
                           .toInt();
    // Calls the generator directly; the result converts to false on refusal and carries the
    // message kSolicitudPagada.
    const Egresos::Resultado r = Egresos::Generador(db(), 1).borrarSolicitud(kCia, pagada);
    QVERIFY(!r);
    QCOMPARE(r.mensaje, Egresos::kSolicitudPagada);
    QVERIFY(m_errores.isEmpty());
}

void TstEgressWindows::chequeQuery_data()
{
    QTest::addColumn<bool>("existe");
    QTest::newRow("a demo cheque") << true;
    QTest::newRow("a cheque never written") << false;
}

void TstEgressWindows::chequeQuery()
{
    QFETCH(bool, existe);
    // The first non-void egress by number supplies an account and a cheque known to exist.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT FIRST 1 NUMEROEGRESO, CUENTABANCARIA, NUMEROCHEQUE FROM EGRESOS "
                                                "WHERE CODIGOCOMPANIA = ? AND STATUS = 'N' ORDER BY NUMEROEGRESO"),
                           {kCia});
    QVERIFY(Db::next(q));
    TFrmTesEgresosCsltaChe w(kCia);
    // The account is chosen by its item data, trimmed to match it; an index of -1 would mean the
    // account is not offered.
    w.cuenta()->setCurrentIndex(w.cuenta()->findData(Db::text(q, 1).trimmed()));
    QVERIFY(w.cuenta()->currentIndex() >= 0);
    // 7777777 is assumed to be a cheque never written on that account.
    w.cheque()->setText(existe ? QString::number(q.value(2).toInt()) : QStringLiteral("7777777"));
    QTest::mouseClick(boton(&w, QStringLiteral("Buscar")), Qt::LeftButton);
    if (existe) {
        QVERIFY(m_mensajes.isEmpty());
        // A found cheque is expected to fill the result starting with "Egreso <number>" and a
        // newline.
        QVERIFY2(w.resultado().startsWith(QStringLiteral("Egreso %1\n").arg(q.value(0).toInt())),
                 qPrintable(w.resultado()));
    } else {
        QCOMPARE(m_mensajes, QStringList{QStringLiteral("Cheque no existe!")});
        QVERIFY(w.resultado().isEmpty());
    }
}

void TstEgressWindows::dailyList()
{
    // The cut-off label shows one date when both ends are equal, and "from a to" otherwise.
    QCOMPARE(EgresosReport::fechaDeCorte(QDate(2026, 3, 1), QDate(2026, 3, 1)), QStringLiteral("01/03/2026"));
    QCOMPARE(EgresosReport::fechaDeCorte(QDate(2026, 3, 1), QDate(2026, 3, 31)),
             QStringLiteral("01/03/2026 a 31/03/2026"));
    // Counts the year's egresses with a half-open range ending at the first day of the next year,
    // so every time on the last day is included.
    const int filas = uno(QStringLiteral("SELECT COUNT(*) FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND FECHAEGRESO >= ? AND "
                                         "FECHAEGRESO < ?"),
                          {kCia, QDateTime(QDate(m_ano, 1, 1), QTime(0, 0)), QDateTime(QDate(m_ano + 1, 1, 1), QTime(0, 0))})
                          .toInt();
    QVERIFY(filas >= 6);
    TFrmTesEgresosEnt w(kCia);
    QCOMPARE(w.windowTitle(), QStringLiteral("Informe Diario de Egresos"));
    w.desde()->setDate(QDate(m_ano, 1, 1));
    w.hasta()->setDate(QDate(m_ano, 12, 31));
    // Both order choices must list the same records, as many as the count above.
    for (int orden : {0, 1}) {
        w.orden()->setCurrentIndex(orden);
        QTest::mouseClick(boton(&w, QStringLiteral("Aceptar")), Qt::LeftButton);
        QCOMPARE(m_registros, filas);
        for (const QString &t : {QStringLiteral("RELACION EGRESOS DIARIOS"), QStringLiteral("Total Egresos"),
                                 QStringLiteral("3 x1000"), QStringLiteral("Fecha de Corte 01/01/%1 a 31/12/%1").arg(m_ano)})
            QVERIFY2(m_texto.contains(t), qPrintable(t));
    }
    QCOMPARE(m_informes, 2);
    // An end date before the start date is expected to be refused with one message and no report,
    // leaving m_informes at 2.
    w.hasta()->setDate(QDate(m_ano - 1, 12, 31));
    QTest::mouseClick(boton(&w, QStringLiteral("Aceptar")), Qt::LeftButton);
    QCOMPARE(m_informes, 2);
    QCOMPARE(m_mensajes.size(), 1);
}

void TstEgressWindows::changeAnAuthorisation_data()
{
    QTest::addColumn<QString>("nit1");
    QTest::addColumn<QString>("cuenta");
    // An empty message means the change is saved; "*" accepts any parser message.
    QTest::addColumn<QString>("mensaje");   // "": saved; "*": a parser message
    QTest::newRow("to the second bank") << "860034313" << "204-98713-5" << "";
    // 123456789 is checked absent from TERCEROS at the start of the test.
    QTest::newRow("beneficiary not a third party") << "123456789" << "204-98713-5" << "Nit no Existe en Terceros";
    QTest::newRow("beneficiary not a number") << "86003431x" << "204-98713-5" << "*";
}

void TstEgressWindows::changeAnAuthorisation()
{
    QFETCH(QString, nit1);
    QFETCH(QString, cuenta);
    QFETCH(QString, mensaje);
    // Precondition for the "not a third party" row.
    QVERIFY(!uno(QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = 123456789")).isValid());
    const int solicitud = nuevaSolicitud(900);
    TFrmTesEgresosCambioBanco w(kCia, solicitud);
    QCOMPARE(w.windowTitle(), QStringLiteral("Cambio de Banco"));
    // The window opens on the authorisation's own bank account.
    QCOMPARE(w.cuenta()->currentData().toString(), kBanco);
    w.show();
    w.nit1()->setText(nit1);
    w.concepto()->setText(QStringLiteral("Pago cambiado"));
    w.cuenta()->setCurrentIndex(w.cuenta()->findData(cuenta));
    QTest::mouseClick(boton(&w, QStringLiteral("&Grabar")), Qt::LeftButton);
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT NIT1, CONCEPTO, CUENTABANCARIA FROM SOLICITUDCHEQUE WHERE "
                                                "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, solicitud});
    QVERIFY(Db::next(q));
    // On success the window is expected to close and store the new NIT1, concept and account.
    if (mensaje.isEmpty()) {
        QVERIFY(m_mensajes.isEmpty());
        QVERIFY(!w.isVisible());
        QCOMPARE(q.value(0).toLongLong(), 860034313LL);
        QCOMPARE(Db::text(q, 1).trimmed(), QStringLiteral("Pago cambiado"));
        QCOMPARE(Db::text(q, 2).trimmed(), cuenta);
    } else {
        QCOMPARE(m_mensajes.size(), 1);
        if (mensaje != QLatin1String("*"))
            QCOMPARE(m_mensajes.first(), mensaje);
        QVERIFY(w.isVisible());
        QCOMPARE(Db::text(q, 1).trimmed(), QStringLiteral("Pago de prueba"));
        QCOMPARE(Db::text(q, 2).trimmed(), kBanco);
    }
    Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
             {kCia, solicitud});
}

// Generates an egress for the first ledger voucher offered, on the first bank account, and checks
// that the voucher then disappears from the list.
void TstEgressWindows::egressForALedgerVoucher()
{
    TFrmTesEgresosXg w;
    w.seleccionarCompania(kCia);
    QVERIFY(w.lineas()->rowCount() > 0);
    // Generating stays disabled until a voucher line is chosen.
    QVERIFY(!w.botonGenera()->isEnabled());
    const QString tipo = w.lineas()->item(0, 0)->text();
    const int numero = w.lineas()->item(0, 1)->text().toInt();
    // The egress is expected to take the voucher's number, so none may exist under it beforehand.
    QVERIFY(!uno(QStringLiteral("SELECT 1 FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"), {kCia, numero})
                 .isValid());
    int banco = -1;
    for (int f = 0; f < w.bancos()->rowCount(); ++f)
        if (w.bancos()->item(f, 0)->text() == kBanco)
            banco = f;
    QVERIFY(banco >= 0);
    // Column 4 of the bank table shows the next cheque, expected to be the account's CHEQUEFINAL
    // plus one.
    const int siguiente = w.bancos()->item(banco, 4)->text().toInt();
    QCOMPARE(siguiente, uno(QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND "
                                           "CODIGOCOMPANIA = ?"),
                            {kBanco, kCia})
                                .toInt()
                            + 1);
    w.bancos()->setCurrentCell(banco, 0);
    w.elegirLinea(0);
    QVERIFY(w.botonGenera()->isEnabled());
    QString girado;
    // Generating opens the cheque window modally; the handler reads its beneficiary line and
    // rejects it.
    GuiHelper::onNextModal([&](QWidget *m) {
        auto *c = qobject_cast<TFrmTesChequesEnt1 *>(m);
        QVERIFY(c);
        girado = c->textoGirado();
        c->reject();
    });
    QTest::mouseClick(w.botonGenera(), Qt::LeftButton);
    QVERIFY(m_mensajes.isEmpty() && m_errores.isEmpty());
    QVERIFY2(girado.startsWith(QStringLiteral("Girado a: ")), qPrintable(girado));
    // The new egress takes the cheque the bank table proposed.
    QCOMPARE(uno(QStringLiteral("SELECT NUMEROCHEQUE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND NUMEROEGRESO = ?"),
                 {kCia, numero})
                 .toInt(),
             siguiente);
    // The voucher is no longer offered.
    for (int f = 0; f < w.lineas()->rowCount(); ++f)
        QVERIFY(!(w.lineas()->item(f, 0)->text() == tipo && w.lineas()->item(f, 1)->text().toInt() == numero));
}

void TstEgressWindows::dailyListFromTheCommandLine_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<int>("status");
    // On success the text is looked for in the output file; on failure, in stderr.
    QTest::addColumn<QString>("dice");   // in the file (0) or on stderr
    QTest::newRow("by number") << "01-01" << "egresos" << 0 << "RELACION EGRESOS DIARIOS";
    QTest::newRow("by bank account") << "01-01" << "cuenta" << 0 << "3 x1000";
    // A day that does not exist in the month; exit status 2 and a message naming --desde are
    // expected.
    QTest::newRow("a date that is not one") << "02-30" << "egresos" << 2 << "--desde";
    // "nit" is not an accepted order, so the message is expected to name --orden.
    QTest::newRow("an order that is not one") << "01-01" << "nit" << 2 << "--orden";
}

// Runs the daily list from the command line over the same database file, from the row's start date
// to the end of m_ano.
void TstEgressWindows::dailyListFromTheCommandLine()
{
    QFETCH(QString, desde);
    QFETCH(QString, orden);
    QFETCH(int, status);
    QFETCH(QString, dice);
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("relacion.txt"));
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("relacion-egresos"), m_path,
                                    QStringLiteral("--compania"), kCia, QStringLiteral("--desde"),
                                    QStringLiteral("%1-%2").arg(m_ano).arg(desde), QStringLiteral("--hasta"),
                                    QStringLiteral("%1-12-31").arg(m_ano), QStringLiteral("--orden"), orden,
                                    QStringLiteral("--salida"), txt});
    if (status == 0) {
        QCOMPARE(r.status, 0);
        // On success stdout is expected to begin with "Relacion de ", and the file holds the
        // report text.
        QVERIFY2(r.out.startsWith(QStringLiteral("Relacion de ")), qPrintable(r.out));
        QFile f(txt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        QVERIFY2(texto.contains(dice), qPrintable(texto.left(600)));
    } else {
        QVERIFY(r.status != 0);
        QVERIFY2(r.err.contains(dice), qPrintable(r.err));
        // A refused run is expected not to create the output file.
        QVERIFY(!QFile::exists(txt));
    }
}

// Keeps a screenshot of each egress window on the demo data. The test's authorisation is left in
// place for the list and the bank-change window.
void TstEgressWindows::screenshots()
{
    const int solicitud = nuevaSolicitud(1500);
    const double nit = uno(QStringLiteral("SELECT NIT1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                           {kCia, solicitud})
                           .toDouble();
    TFrmTesEgresos w;
    w.seleccionarCompania(kCia);
    foto(&w, QStringLiteral("egresos"));
    // 999 is only a number to display. alternar(0) selects the first row so the builder shows a
    // total.
    TFrmTesEgresosPaso1 p(kCia, m_tipo, 999, nit, kBanco);
    p.alternar(0);
    foto(&p, QStringLiteral("egresospaso1"));
    const int egreso = uno(QStringLiteral("SELECT MIN(NUMEROEGRESO) FROM EGRESOS WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt();
    TFrmTesChequesEnt1 c(kCia, QString(), egreso);
    foto(&c, QStringLiteral("reimprimircheques"));
    TFrmTesEgresosAnula a(kCia, m_tipo);
    foto(&a, QStringLiteral("anulaegresos"));
    // The posting window is built directly on an existing egress.
    TFrmTesEgresosPaso2 d(kCia, m_tipo, egreso);
    foto(&d, QStringLiteral("contabilizacion"));
    TFrmTesEgresosXg x;
    x.seleccionarCompania(kCia);
    foto(&x, QStringLiteral("egresosxg"));
    TFrmTesEgresosCambioBanco b(kCia, solicitud);
    foto(&b, QStringLiteral("cambiobanco"));
    TFrmTesEgresosCsltaChe k(kCia);
    foto(&k, QStringLiteral("consultacheques"));
    TFrmTesEgresosEnt e(kCia);
    foto(&e, QStringLiteral("informediario"));
    // None of the windows should have produced a message or an error just by opening.
    QVERIFY(m_mensajes.isEmpty() && m_errores.isEmpty());
}

// QTEST_MAIN creates the QApplication the widgets need, then runs the slots in order.
QTEST_MAIN(TstEgressWindows)
#include "tst_egresswindows.moc"
