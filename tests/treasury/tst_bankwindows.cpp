/*
 * Drives the three treasury windows (the bank-account form, the grid of third parties' bank data
 * and the dispersion window) against a freshly built demo accounting database, and the
 * command-line dispersion listing. initTestCase builds and opens that database, sends every
 * ErrorDisplay message into m_errores, and records the single authorisation with status 'D' and
 * its beneficiary, whose bank columns it clears. Each test swaps a window's mostrar, confirmar or
 * mostrarInforme hooks for lambdas that collect messages or render reports to files, so refusals
 * are checked by their text and no dialog opens. The tests share one database and Qt Test runs the
 * slots in declaration order: gridGuardaBanco and planoBanco put the beneficiary's bank data back
 * to NULL, and comprobanteYEgresos, which changes authorisation statuses, runs after every other
 * dispersion test.
 */
#include "CuentasBancarias.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "Engine.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "CliRunner.h"
#include "Session.h"
#include "TestDb.h"
#include "UntTesCuentaBancaria.h"
#include "UntTesCuentasTerceros.h"
#include "UntTesEgresosDispercion.h"
#include "VoucherPickers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The bank accounts, the beneficiaries' bank data and the dispersion of
// funds on the demo database: its two bank accounts, their use by egresses
// and authorisations, and its authorisation pending dispersion.
namespace {

// Company code passed to every query here and selected in the data module before each test.
const QString kCia = QStringLiteral("01");
// initTestCase checks that the one authorisation pending dispersion points to this account, and
// planoBanco expects its output file to carry this name.
const QString kBancoDispersion = QStringLiteral("204-98713-5");   // the demo's second account
// Held as a double because the tercero picker hook hands back a NIT through a double pointer;
// initTestCase checks this NIT exists in TERCEROS.
constexpr double kBancoNit = 860034313;                           // a bank in the demo's third parties
// initTestCase checks this NIT is absent from TERCEROS, which is what makes the "banco que no es
// tercero" row of cuentaNueva get its refusal.
constexpr double kNoTercero = 123456789;

// Finds a button by its exact visible text; when none matches, qFatal ends the whole test run
// rather than one test, so a renamed button stops everything, and the return after it only
// satisfies the compiler.
QPushButton *boton(QWidget *w, const QString &texto)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == texto)
            return b;
    qFatal("no hay botón %s", qPrintable(texto));
    return nullptr;
}

// Types into a box as the user does (the window hears textEdited).
void teclear(QLineEdit *e, const QString &texto)
{
    // Focusing and selecting all first makes the typed keys replace the old text instead of
    // appending to it.
    e->setFocus();
    e->selectAll();
    // An empty text cannot be typed as keys, so Delete on the full selection clears the box and
    // still produces the user edit the window listens for.
    if (texto.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, texto);
}

// Looks the box up by object name and, like boton, aborts the run with qFatal when it is missing.
QLineEdit *caja(QWidget *w, const char *nombre)
{
    auto *e = w->findChild<QLineEdit *>(QLatin1String(nombre));
    if (!e)
        qFatal("no hay caja %s", nombre);
    return e;
}

void foto(QWidget *w, const QString &archivo)
{
    // The window is shown and awaited until exposed, and pending events are processed, so the
    // screenshot is taken after it has been laid out and painted.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    GuiHelper::keepScreenshot(w, archivo);
}

} // namespace

class TstBankWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cuentasDeLaDemo();
    void cuentaNueva_data();
    void cuentaNueva();
    void cuentaUsadaNoSeBorra();
    void dobleClickBusca();
    void buscarPorNombre();
    void gridGuardaBanco();
    void gridSin44();
    void planoBanco();
    void listado();
    void listadoConNotaCredito();
    void listadoPorComando();
    void rechazosDelDispersion();
    void errorDeBaseNoCierra();
    void comprobanteYEgresos();
    void fotos();

private:
    // Test queries go through m_c, a connection of the test's own to the same file that
    // initTestCase also opens as Db::kMain.
    QSqlDatabase db() const { return m_c->db(); }
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    // Opened once in initTestCase; init selects the company on it again before every test.
    std::unique_ptr<TDmContabilidad> m_dm;
    // Filled by the ErrorDisplay handler; every test except errorDeBaseNoCierra expects it to stay
    // empty, and init clears it before each test.
    QStringList m_errores;
    // The demo's authorisation pending dispersion.
    int m_solicitud = 0;
    // NIT1 of that authorisation, the third party whose bank columns gridGuardaBanco and
    // planoBanco set and then put back to NULL.
    double m_beneficiario = 0;
};

void TstBankWindows::initTestCase()
{
    // Builds the demo database file used by every test, the windows and the command-line runs.
    m_path = TestDb::newAccounting(QStringLiteral("bankwin.fdb"), true);
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    m_dm = std::make_unique<TDmContabilidad>();
    QVERIFY(m_dm->open());
    UsuarioActual = 1;
    // The handler captures this; the test object outlives every window, so appending to m_errores
    // stays valid for the whole run.
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    // Both NIT checks are preconditions for cuentaNueva: one row needs a bank that is a third
    // party, another one that is not.
    QVERIFY(Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kBancoNit}).isValid());
    QVERIFY(!Db::scalar(db(), QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {kNoTercero}).isValid());
    // Exactly one row with status 'D' must exist: the first next must succeed and the second must
    // fail, and its account must be the dispersion account.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT CONSECUTIVO, NIT1, CUENTABANCARIA FROM SOLICITUDCHEQUE "
                                                "WHERE CODIGOCOMPANIA = ? AND STATUS = 'D'"),
                           {kCia});
    QVERIFY(Db::next(q));
    m_solicitud = q.value(0).toInt();
    m_beneficiario = q.value(1).toDouble();
    QCOMPARE(Db::text(q, 2), kBancoDispersion);
    QVERIFY(!Db::next(q));   // the only one
    // The beneficiary starts without bank data.
    Db::exec(db(), QStringLiteral("UPDATE TERCEROS SET BCOTERCERO = NULL, CTBTERCERO = NULL, TCTTERCERO = NULL WHERE NIT = ?"),
             {m_beneficiario});
}

void TstBankWindows::init()
{
    // Selecting the company before each test keeps every window working on company 01 whatever an
    // earlier test left selected.
    m_dm->seleccionarCompania(kCia);
    m_errores.clear();
}

void TstBankWindows::cuentasDeLaDemo()
{
    TFrmTesCuentaBancaria w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Cuentas Bancarias"));
    // The demo has two accounts; cuentaUsadaNoSeBorra later checks there are still two after
    // cuentaNueva has added and removed its own.
    QCOMPARE(w.cantidad(), 2);
    w.buscar(kBancoDispersion);
    QCOMPARE(w.texto(QStringLiteral("CUENTABANCARIA")), kBancoDispersion);
    // After buscar the boxes show the found record, so the accounting account box holds the value
    // stored for the dispersion account.
    QCOMPARE(caja(&w, "EdCuentaContable")->text(), QStringLiteral("11100502"));
    QVERIFY(!w.findChild<QLabel *>(QStringLiteral("LblNombreBanco"))->text().isEmpty());
    auto *estado = w.findChild<QComboBox *>(QStringLiteral("CbEstado"));
    QCOMPARE(estado->currentText(), QStringLiteral("Activo"));
    QCOMPARE(estado->toolTip(), QStringLiteral("Indique Estado de la Cuenta Bancaria"));
    QVERIFY(m_errores.isEmpty());
}

void TstBankWindows::cuentaNueva_data()
{
    QTest::addColumn<QString>("nitBanco");
    QTest::addColumn<QString>("cuentaContable");
    QTest::addColumn<QString>("chequeFinal");
    // An empty message marks the row that must be stored; "*" accepts any single message whatever
    // its wording.
    QTest::addColumn<QString>("mensaje");   // empty: stored
    QTest::addColumn<bool>("ciudadAlFinal");   // the city is chosen after the numbers are typed
    QTest::newRow("banco que no es tercero") << "123456789" << "11100501" << "0"
                                             << "El Nit del Banco 123456789 no existe en Terceros" << false;
    QTest::newRow("cuenta contable que no existe") << "860034313" << "99999999" << "0"
                                                    << "La Cuenta Contable 99999999 no existe" << false;
    QTest::newRow("cheque final ilegible") << "860034313" << "11100501" << "12a" << "*" << false;
    // Choosing from a list afterwards must not forget the unreadable number.
    QTest::newRow("cheque final ilegible, ciudad despues") << "860034313" << "11100501" << "12a" << "*" << true;
    // A decimal comma makes the number readable but not whole, so it gets its own message rather
    // than the unreadable one.
    QTest::newRow("cheque final con decimales") << "860034313" << "11100501" << "12,5"
                                                << "El Cheque Final debe ser un número entero, no negativo" << false;
    QTest::newRow("completa") << "860034313" << "11100501" << "250" << "" << false;
}

void TstBankWindows::cuentaNueva()
{
    QFETCH(QString, nitBanco);
    QFETCH(QString, cuentaContable);
    QFETCH(QString, chequeFinal);
    QFETCH(QString, mensaje);
    QFETCH(bool, ciudadAlFinal);
    const QString cuenta = QStringLiteral("999-00001-1");
    // Removes the account before each row, so every row starts with an insertion even though the
    // "completa" row stores it.
    Db::exec(db(), QStringLiteral("DELETE FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {cuenta});
    TFrmTesCuentaBancaria w;
    QStringList mostrado;
    // The hooks stand in for dialogs: messages are collected, and every confirmation, such as the
    // one borrar asks, is answered yes.
    w.mostrar = [&](QWidget *, const QString &m) { mostrado << m; };
    w.confirmar = [](QWidget *, const QString &) { return true; };
    w.show();
    // Puts the window into insertion; typing into the boxes before this would edit no new record.
    QVERIFY(w.insertar());
    // Most rows pick the city before typing; the row with ciudadAlFinal picks it afterwards to
    // show that the choice does not overwrite the unreadable number already typed.
    if (!ciudadAlFinal)
        w.findChild<QComboBox *>(QStringLiteral("CbCiudad"))->setCurrentIndex(0);
    teclear(caja(&w, "EdCuenta"), cuenta);
    teclear(caja(&w, "EdNitBanco"), nitBanco);
    teclear(caja(&w, "EdNitTitular"), QStringLiteral("860034313"));
    teclear(caja(&w, "EdCuentaContable"), cuentaContable);
    teclear(caja(&w, "EdChequeFinal"), chequeFinal);
    if (ciudadAlFinal) {
        w.findChild<QComboBox *>(QStringLiteral("CbCiudad"))->setCurrentIndex(0);
        QCOMPARE(caja(&w, "EdChequeFinal")->text(), chequeFinal);   // what was typed stays in view
    }
    // Both the result of guardar and the row in the database are checked, so a save reported as
    // done but not written shows up.
    const bool guardado = w.guardar();
    const QVariant enBase =
        Db::scalar(db(), QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {cuenta});
    // Success path: the stored final cheque is 250, the company code is filled in from the
    // selected company, and deleting works because nothing refers to the new account.
    if (mensaje.isEmpty()) {
        QVERIFY2(guardado, qPrintable(mostrado.join(QLatin1Char('|'))));
        QCOMPARE(enBase.toDouble(), 250.0);
        QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CODIGOCOMPANIA FROM CUENTABANCARIA WHERE "
                                                                "CUENTABANCARIA = ?"), {cuenta})), kCia);
        // Not used by anything: it may go.
        w.buscar(cuenta);
        QVERIFY(w.borrar());
        QVERIFY(!Db::scalar(db(), QStringLiteral("SELECT 1 FROM CUENTABANCARIA WHERE CUENTABANCARIA = ?"), {cuenta}).isValid());
    } else {
        // Refusal path: nothing reaches the database and exactly one message is shown.
        QVERIFY(!guardado);
        QVERIFY(!enBase.isValid());
        QCOMPARE(mostrado.size(), 1);
        // For "*" rows any wording is accepted; the count above still demands one message.
        if (mensaje != QLatin1String("*"))
            QCOMPARE(mostrado.first(), mensaje);
    }
    QVERIFY(m_errores.isEmpty());
}

void TstBankWindows::cuentaUsadaNoSeBorra()
{
    TFrmTesCuentaBancaria w;
    QStringList mostrado;
    w.mostrar = [&](QWidget *, const QString &m) { mostrado << m; };
    w.confirmar = [](QWidget *, const QString &) { return true; };
    // The dispersion account is used by egresses and authorisations, so borrar must refuse with a
    // single message.
    QVERIFY(w.buscar(kBancoDispersion));
    QVERIFY(!w.borrar());
    QCOMPARE(mostrado.size(), 1);
    // Only the start and end of the message are fixed; the part between them, which the window
    // builds, is not checked.
    QVERIFY2(mostrado.first().startsWith(QStringLiteral("La Cuenta Bancaria 204-98713-5 tiene ")), qPrintable(mostrado.first()));
    QVERIFY(mostrado.first().endsWith(QStringLiteral(": no se puede borrar")));
    // Both demo accounts are still there after the refused deletion.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CUENTABANCARIA WHERE CODIGOCOMPANIA = ?"), {kCia}).toInt(), 2);
}

void TstBankWindows::dobleClickBusca()
{
    // The picker hooks are saved and replaced with lambdas that answer fixed values without
    // opening a dialog.
    const auto tercero = VoucherPickers::tercero;
    const auto cuenta = VoucherPickers::cuenta;
    VoucherPickers::tercero = [](QWidget *, double *nit) {
        *nit = kBancoNit;
        return true;
    };
    VoucherPickers::cuenta = [](QWidget *, bool, QString *c) {
        *c = QStringLiteral("11100501");
        return true;
    };
    TFrmTesCuentaBancaria w;
    w.show();
    QVERIFY(w.buscar(kBancoDispersion));
    // Double-clicking a box calls its picker, whose answer fills the box and the record.
    QTest::mouseDClick(caja(&w, "EdNitBanco"), Qt::LeftButton);
    QTest::mouseDClick(caja(&w, "EdCuentaContable"), Qt::LeftButton);
    // The hooks are restored before any check, so a failing QCOMPARE cannot leave the fakes in
    // place for later tests.
    VoucherPickers::tercero = tercero;
    VoucherPickers::cuenta = cuenta;
    QCOMPARE(w.valor(QStringLiteral("NITBANCO")).toDouble(), kBancoNit);
    QCOMPARE(caja(&w, "EdNitBanco")->text(), QStringLiteral("860034313"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LblNombreBanco"))->text(), QStringLiteral("BANCO DE PRUEBA DE COLOMBIA S.A."));
    QCOMPARE(w.texto(QStringLiteral("CUENTACONTABLE")), QStringLiteral("11100501"));
    // Picked values count as unsaved edits; cancelar throws them away, and the query below shows
    // the stored account unchanged.
    QVERIFY(w.hayCambios());
    w.cancelar();   // the demo's account stays as it was
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT CUENTACONTABLE FROM CUENTABANCARIA WHERE "
                                                            "CUENTABANCARIA = ?"), {kBancoDispersion})),
             QStringLiteral("11100502"));
}

void TstBankWindows::buscarPorNombre()
{
    TFrmTesCuentasTerceros w;
    w.setPorNombre(true);
    // The lower-case partial text finds the upper-case name, so the search by name does not depend
    // on case.
    teclear(w.busqueda(), QStringLiteral("banco coop"));
    QCOMPARE(w.modelo()->item(w.filaActual(), TFrmTesCuentasTerceros::ColRazonSocial)->text(),
             QStringLiteral("BANCO COOPERATIVO DEL AHORRO S.A."));
    // Switching the mode keeps the current row on the same third party; its NIT column shows the
    // number with dot separators.
    w.setPorNombre(false);   // the same third party, now among the NITs
    QCOMPARE(w.modelo()->item(w.filaActual(), TFrmTesCuentasTerceros::ColNit)->text(), QStringLiteral("860.007.738"));
}

void TstBankWindows::gridGuardaBanco()
{
    TFrmTesCuentasTerceros w;
    QStringList mostrado;
    w.mostrar = [&](QWidget *, const QString &m) { mostrado << m; };
    // Typing the beneficiary's NIT moves the current row to it; the dots the grid adds are
    // stripped before the comparison below.
    teclear(w.busqueda(), QString::number(qint64(m_beneficiario)));
    const int fila = w.filaActual();
    QVERIFY(fila >= 0);
    QCOMPARE(w.modelo()->item(fila, TFrmTesCuentasTerceros::ColNit)->text().remove(QLatin1Char('.')),
             QString::number(qint64(m_beneficiario)));
    // The name column cannot be edited; only the bank, account and type cells take input.
    QVERIFY(!(w.modelo()->item(fila, TFrmTesCuentasTerceros::ColRazonSocial)->flags() & Qt::ItemIsEditable));
    // Setting the items' text is enough to store the data: the query just after reads it back
    // without any save call.
    w.modelo()->item(fila, TFrmTesCuentasTerceros::ColBanco)->setText(QStringLiteral("07"));
    w.modelo()->item(fila, TFrmTesCuentasTerceros::ColCuenta)->setText(QStringLiteral("0011223344556677"));
    w.modelo()->item(fila, TFrmTesCuentasTerceros::ColTipo)->setText(QStringLiteral("01"));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT BCOTERCERO, CTBTERCERO, TCTTERCERO FROM TERCEROS WHERE NIT = ?"),
                           {m_beneficiario});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), QStringLiteral("07"));
    QCOMPARE(Db::text(q, 1), QStringLiteral("0011223344556677"));
    QCOMPARE(Db::text(q, 2), QStringLiteral("01"));
    // A code the banks do not use is refused and the cell shows what is stored.
    w.modelo()->item(fila, TFrmTesCuentasTerceros::ColBanco)->setText(QStringLiteral("44"));
    QCOMPARE(mostrado.size(), 1);
    QCOMPARE(mostrado.first(), QStringLiteral("Código de Banco 44 no válido: debe estar entre 01 y 99, sin el 44"));
    QCOMPARE(w.modelo()->item(fila, TFrmTesCuentasTerceros::ColBanco)->text(), QStringLiteral("07"));
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT BCOTERCERO FROM TERCEROS WHERE NIT = ?"), {m_beneficiario})),
             QStringLiteral("07"));
    // Up and Down move one row from the search box.
    QTest::keyClick(w.busqueda(), Qt::Key_Down);
    QCOMPARE(w.filaActual(), fila + 1);
    QTest::keyClick(w.busqueda(), Qt::Key_Up);
    QCOMPARE(w.filaActual(), fila);
    // Enter in the search box closes.
    w.show();
    QTest::keyClick(w.busqueda(), Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QVERIFY(m_errores.isEmpty());
    // Clears the bank data again, since planoBanco starts by expecting a beneficiary without an
    // account on file.
    Db::exec(db(), QStringLiteral("UPDATE TERCEROS SET BCOTERCERO = NULL, CTBTERCERO = NULL, TCTTERCERO = NULL WHERE NIT = ?"),
             {m_beneficiario});
}

void TstBankWindows::gridSin44()
{
    TFrmTesCuentasTerceros w;
    const QModelIndex i = w.modelo()->index(0, TFrmTesCuentasTerceros::ColBanco);
    QAbstractItemDelegate *d = w.grid()->itemDelegateForIndex(i);
    // The editor is parented to the viewport but owned by the unique_ptr, which deletes it when
    // the test ends.
    std::unique_ptr<QWidget> editor(d->createEditor(w.grid()->viewport(), QStyleOptionViewItem(), i));
    auto *lista = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(lista);
    // Index 0 is the blank, "01" is at 1 and "43" at 43; because 44 is skipped, "45" sits at 44
    // and "99" at 98, giving 99 entries.
    QCOMPARE(lista->count(), 99);   // the blank and 98 codes
    QCOMPARE(lista->itemText(1), QStringLiteral("01"));
    QCOMPARE(lista->itemText(98), QStringLiteral("99"));
    QCOMPARE(lista->findText(QStringLiteral("44")), -1);
    QCOMPARE(lista->findText(QStringLiteral("43")), 43);
    QCOMPARE(lista->findText(QStringLiteral("45")), 44);
}

void TstBankWindows::planoBanco()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TFrmTesEgresosDispercion w;
    QStringList mostrado;
    w.mostrar = [&](QWidget *, const QString &m) { mostrado << m; };
    // The window takes the company selected in the data module.
    QCOMPARE(w.compania(), kCia);
    // Both ends of the range are the one pending authorisation, and the output folder is the
    // temporary one, so the folder can be checked to hold only the expected file.
    teclear(w.solicitudInicial(), QString::number(m_solicitud));
    teclear(w.solicitudFinal(), QString::number(m_solicitud));
    teclear(w.carpeta(), QDir::toNativeSeparators(dir.path()));
    // The expected file is named after the dispersion account, inside the chosen folder.
    const QString archivo = QDir(dir.path()).filePath(kBancoDispersion);

    // The beneficiary has no account on file yet: refused, nothing written.
    boton(&w, QStringLiteral("3. Plano Banco"))->click();
    QCOMPARE(mostrado.size(), 1);
    QVERIFY2(mostrado.first().startsWith(QStringLiteral("La autorización %1: el beneficiario").arg(m_solicitud)),
             qPrintable(mostrado.first()));
    QVERIFY(!QFileInfo::exists(archivo));

    // The bank data is written straight to TERCEROS, so the second click finds the beneficiary
    // with an account.
    Db::exec(db(), QStringLiteral("UPDATE TERCEROS SET BCOTERCERO = '07', CTBTERCERO = '0011223344556677', "
                                  "TCTTERCERO = '01' WHERE NIT = ?"),
             {m_beneficiario});
    mostrado.clear();
    boton(&w, QStringLiteral("3. Plano Banco"))->click();
    QCOMPARE(mostrado.size(), 1);
    QVERIFY2(mostrado.first().startsWith(QStringLiteral("Termino Correctamente\n204-98713-5: ")), qPrintable(mostrado.first()));
    QVERIFY(mostrado.first().contains(QDir::toNativeSeparators(archivo)));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray contenido = f.readAll();
    // 84 bytes: one 82-character record followed by CR LF.
    QCOMPARE(contenido.size(), 84);   // one line of 82 and CR LF
    QVERIFY(contenido.endsWith("\r\n"));
    // Bytes 54 to 64 of the record hold the first eleven characters of the beneficiary account
    // number set above.
    QCOMPARE(contenido.mid(54, 11), QByteArray("00112233445"));
    // Only that one file is written to the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{kBancoDispersion});
    QVERIFY(m_errores.isEmpty());
    // Back to no bank data, as initTestCase left it.
    Db::exec(db(), QStringLiteral("UPDATE TERCEROS SET BCOTERCERO = NULL, CTBTERCERO = NULL, TCTTERCERO = NULL WHERE NIT = ?"),
             {m_beneficiario});
}

void TstBankWindows::listado()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TFrmTesEgresosDispercion w;
    QStringList mostrado;
    w.mostrar = [&](QWidget *, const QString &m) { mostrado << m; };
    QString texto;
    QString error;
    // The report hook renders to a text file in the temporary folder and keeps its text for the
    // checks below.
    w.mostrarInforme = [&](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        const QString ruta = QDir(dir.path()).filePath(QStringLiteral("listado.txt"));
        QVERIFY2(Rpt::renderToFile(r, *s, ruta, &error), qPrintable(error));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        texto = QString::fromUtf8(f.readAll());
        // A picture of the first page for looking at it by eye.
        const QString fotos = qEnvironmentVariable("CORVELA_SCREENSHOTS");
        // The record source was used up by the first rendering, so it is rewound before the
        // optional picture; if rewind fails no picture is made.
        if (!fotos.isEmpty() && s->rewind())
            Rpt::renderToFile(r, *s, QDir(fotos).filePath(QStringLiteral("listado_dispersion.png")));
    };
    // The range 1 to 999 takes in the demo's authorisations on both bank accounts, so both account
    // numbers appear.
    teclear(w.solicitudInicial(), QStringLiteral("1"));
    teclear(w.solicitudFinal(), QStringLiteral("999"));
    boton(&w, QStringLiteral("2. Listado $"))->click();
    QVERIFY2(mostrado.isEmpty(), qPrintable(mostrado.join(QLatin1Char('|'))));
    QVERIFY(texto.contains(QStringLiteral("RELACION PAGOS POR DISPERCIÒN")));
    QVERIFY(texto.contains(QStringLiteral("TOTAL DISPERCIÒN")));
    QVERIFY(texto.contains(QStringLiteral("001-45871-2")));
    QVERIFY(texto.contains(kBancoDispersion));
    QVERIFY(texto.contains(QStringLiteral("Consigna En")));
    QVERIFY(m_errores.isEmpty());
}

void TstBankWindows::listadoConNotaCredito()
{
    // Two authorisations, 901 and 902, with status 'N' on the dispersion account; only 902 is a
    // credit note.
    for (auto [n, valor, nc, concepto] : {std::tuple{901, 5000.0, "N", "Pago de prueba"},
                                          std::tuple{902, 1234.5, "S", "Nota de prueba"}})
        Db::exec(db(), QStringLiteral("INSERT INTO SOLICITUDCHEQUE (CODIGOCOMPANIA, CONSECUTIVO, NIT, NIT1, FECHA, VALOR, "
                                      "CONCEPTO, STATUS, CUENTA, NC, CUENTABANCARIA) VALUES (?, ?, ?, ?, ?, ?, ?, 'N', "
                                      "'22050501', ?, ?)"),
                 {kCia, n, kBancoNit, kBancoNit, QDateTime(QDate(2020, 3, 2), QTime(0, 0)), valor,
                  QString::fromLatin1(concepto), QString::fromLatin1(nc), kBancoDispersion});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TFrmTesEgresosDispercion w;
    QStringList mostrado;
    w.mostrar = [&](QWidget *, const QString &m) { mostrado << m; };
    QString texto;
    w.mostrarInforme = [&](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        const QString ruta = QDir(dir.path()).filePath(QStringLiteral("nc.txt"));
        QVERIFY(Rpt::renderToFile(r, *s, ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        texto = QString::fromUtf8(f.readAll());
    };
    teclear(w.solicitudInicial(), QStringLiteral("901"));
    teclear(w.solicitudFinal(), QStringLiteral("902"));
    boton(&w, QStringLiteral("2. Listado $"))->click();
    QVERIFY(mostrado.isEmpty());
    // The payment shows as 5.000,00 and the credit note as 1.234,50 marked ND, with the date
    // written day/month/year.
    QVERIFY(texto.contains(QStringLiteral("5.000,00")));
    QVERIFY(texto.contains(QStringLiteral("1.234,50 ND")));
    QVERIFY(texto.contains(QStringLiteral("02/03/2020")));
    // 5.000,00 less the credit note, for the account and for all.
    QCOMPARE(texto.count(QStringLiteral("3.765,50")), 2);
    // The other demo account falls outside 901 to 902, so it is missing from this listing.
    QVERIFY(!texto.contains(QStringLiteral("001-45871-2")));
    // Removes both rows, so later tests see only the demo's authorisations.
    Db::exec(db(), QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO IN (901, 902)"), {kCia});
}

void TstBankWindows::listadoPorComando()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString salida = QDir(dir.path()).filePath(QStringLiteral("relacion.txt"));
    // The command takes the database path, company, range and output file, and reports the file on
    // standard output.
    const CliRun r = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("dispersion"), m_path,
                                    QStringLiteral("--compania"), kCia, QStringLiteral("--desde"), QStringLiteral("1"),
                                    QStringLiteral("--hasta"), QStringLiteral("999"), QStringLiteral("--salida"), salida});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Relación de pagos por dispersión de las autorizaciones 1 a 999 escrita en %1\n").arg(salida));
    QFile f(salida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    QVERIFY(texto.contains(QStringLiteral("TOTAL DISPERCIÒN")));
    QVERIFY(texto.contains(kBancoDispersion));

    // A range with no authorisations ends with status 1 and the error text on standard error.
    const CliRun vacio = runCorvelaCli({QStringLiteral("informe"), QStringLiteral("dispersion"), m_path,
                                        QStringLiteral("--compania"), kCia, QStringLiteral("--desde"),
                                        QStringLiteral("5000"), QStringLiteral("--hasta"), QStringLiteral("5001"),
                                        QStringLiteral("--salida"), salida});
    QCOMPARE(vacio.status, 1);
    QCOMPARE(vacio.err, QStringLiteral("Error: No hay autorizaciones entre la 5000 y la 5001\n"));
}

void TstBankWindows::rechazosDelDispersion()
{
    TFrmTesEgresosDispercion w;
    QStringList mostrado;
    w.mostrar = [&](QWidget *, const QString &m) { mostrado << m; };
    bool informe = false;
    w.mostrarInforme = [&](QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>) { informe = true; };
    w.show();
    // "1x" cannot be read as a number, so the listing is refused before any report is built.
    teclear(w.solicitudInicial(), QStringLiteral("1x"));
    teclear(w.solicitudFinal(), QStringLiteral("5"));
    boton(&w, QStringLiteral("2. Listado $"))->click();
    QCOMPARE(mostrado.size(), 1);
    QVERIFY2(mostrado.first().startsWith(QStringLiteral("Solicitud Inicial: ")), qPrintable(mostrado.first()));
    QVERIFY(!informe);

    mostrado.clear();
    // Only the initial number is fixed; the final one is still the "5" typed earlier.
    teclear(w.solicitudInicial(), QStringLiteral("1"));
    teclear(w.tipoComprobante(), QStringLiteral("ZZ"));
    teclear(w.numeroComprobante(), QStringLiteral("1"));
    boton(&w, QStringLiteral("4. Comprobante"))->click();
    QCOMPARE(mostrado.size(), 1);
    QVERIFY2(mostrado.first().startsWith(QStringLiteral("El Tipo de Comprobante No esta Definido")), qPrintable(mostrado.first()));
    // The undefined voucher type stops the voucher before anything changes: the pending
    // authorisation keeps status 'D'.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                                            "AND CONSECUTIVO = ?"),
                                      {kCia, m_solicitud})),
             QStringLiteral("D"));

    mostrado.clear();
    // No voucher ZZ 1 exists, so the egress report is refused and no report is shown.
    boton(&w, QStringLiteral("5 Comprobantes Egresos"))->click();
    QCOMPARE(mostrado, QStringList{QStringLiteral("Comprobante No Existe")});
    QVERIFY(!informe);

    // A folder that does not exist.
    mostrado.clear();
    // A missing output folder is refused with one message and the window stays open.
    teclear(w.carpeta(), QStringLiteral("/no/existe/carpeta"));
    boton(&w, QStringLiteral("3. Plano Banco"))->click();
    QCOMPARE(mostrado.size(), 1);
    QVERIFY(mostrado.first().startsWith(QStringLiteral("La carpeta /no/existe/carpeta no existe")));
    QVERIFY(w.isVisible());
    QVERIFY(m_errores.isEmpty());
}

void TstBankWindows::errorDeBaseNoCierra()
{
    TFrmTesEgresosDispercion w;
    w.mostrar = [](QWidget *, const QString &) {};
    // The hook throws a database error as the report is shown, to check that the window passes it
    // to ErrorDisplay instead of closing.
    w.mostrarInforme = [](QWidget *, const Rpt::Report &, std::unique_ptr<Rpt::RecordSource>) {
        throw Db::DbError(QStringLiteral("conexión perdida"));
    };
    w.show();
    teclear(w.solicitudInicial(), QStringLiteral("1"));
    teclear(w.solicitudFinal(), QStringLiteral("999"));
    boton(&w, QStringLiteral("2. Listado $"))->click();
    // Exactly one error reaches the handler, carrying the thrown text, and the window is still
    // visible.
    QCOMPARE(m_errores.size(), 1);
    QVERIFY2(m_errores.first().contains(QStringLiteral("conexión perdida")), qPrintable(m_errores.first()));
    QVERIFY(w.isVisible());
    m_errores.clear();
}

// Last but one: the demo's authorisation pending dispersion is paid.
void TstBankWindows::comprobanteYEgresos()
{
    // The voucher type comes from the company's TIPEGRESOS, which must be filled in.
    const QString tipo = Db::valueText(
        Db::scalar(db(), QStringLiteral("SELECT TIPEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}));
    QVERIFY(!tipo.isEmpty());
    const int numero = 880001;
    // Number 880001 must be free, so the message and the voucher below come from this run.
    QVERIFY(!Db::scalar(db(), QStringLiteral("SELECT 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                        {kCia, tipo, numero}).isValid());
    TFrmTesEgresosDispercion w;
    QStringList mostrado;
    w.mostrar = [&](QWidget *, const QString &m) { mostrado << m; };
    QString texto;
    w.mostrarInforme = [&](QWidget *, const Rpt::Report &r, std::unique_ptr<Rpt::RecordSource> s) {
        QTemporaryDir dir;
        const QString ruta = QDir(dir.path()).filePath(QStringLiteral("egresos.txt"));
        QVERIFY(Rpt::renderToFile(r, *s, ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        texto = QString::fromUtf8(f.readAll());
        const QString fotos = qEnvironmentVariable("CORVELA_SCREENSHOTS");
        if (!fotos.isEmpty() && s->rewind())
            Rpt::renderToFile(r, *s, QDir(fotos).filePath(QStringLiteral("egresos_dispersion.png")));
    };
    teclear(w.solicitudInicial(), QString::number(m_solicitud));
    teclear(w.solicitudFinal(), QString::number(m_solicitud));
    teclear(w.tipoComprobante(), tipo);
    teclear(w.numeroComprobante(), QString::number(numero));
    boton(&w, QStringLiteral("4. Comprobante"))->click();
    // The voucher is made for the one pending authorisation, whose status then changes from 'D' to
    // 'S'.
    QCOMPARE(mostrado, QStringList{QStringLiteral("Genero Comprobante de Dispersiòn : 880001")});
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                                            "AND CONSECUTIVO = ?"),
                                      {kCia, m_solicitud})),
             QStringLiteral("S"));
    mostrado.clear();
    // A second click finds nothing pending and gives a message that is not the success one.
    boton(&w, QStringLiteral("4. Comprobante"))->click();   // nothing pending any more
    QCOMPARE(mostrado.size(), 1);
    QVERIFY(!mostrado.first().startsWith(QStringLiteral("Genero")));

    mostrado.clear();
    boton(&w, QStringLiteral("5 Comprobantes Egresos"))->click();
    QVERIFY2(mostrado.isEmpty(), qPrintable(mostrado.join(QLatin1Char('|'))));
    // The egress report shows the voucher number zero-padded to eight digits and the dispersion
    // account.
    for (const char *t : {"COMPROBANTE", "DISPERSION", "Comprobante Egreso No.", "00880001", "FECHA", "BENEFICIARIO",
                          "NIT", "BANCO", "ELABORO", "REVISO", "RECIBIDO POR", "204-98713-5"})
        QVERIFY2(texto.contains(QString::fromLatin1(t)), t);

    // "Generar cheques" posts an authorisation pending payment (the demo's
    // first) under the next number.
    QCOMPARE(Db::valueText(Db::scalar(db(), QStringLiteral("SELECT STATUS FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                                            "AND CONSECUTIVO = 1"),
                                      {kCia})),
             QStringLiteral("N"));
    // Authorisation 1 is voucher 880002; afterwards it has status 'S' and records 880002 as its
    // egress.
    mostrado.clear();
    teclear(w.solicitudInicial(), QStringLiteral("1"));
    teclear(w.solicitudFinal(), QStringLiteral("1"));
    teclear(w.numeroComprobante(), QStringLiteral("880002"));
    boton(&w, QStringLiteral("Generar cheques"))->click();
    QCOMPARE(mostrado, QStringList{QStringLiteral("Genero los cheques Correctamente Ultimo Egreso : 880002")});
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT STATUS, EGRESO FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                                "AND CONSECUTIVO = 1"),
                           {kCia});
    QVERIFY(Db::next(q));
    QCOMPARE(Db::text(q, 0), QStringLiteral("S"));
    QCOMPARE(q.value(1).toInt(), 880002);
    // The same voucher again is refused.
    mostrado.clear();
    // The voucher number box still holds 880002, so authorisation 2 asks for a number already
    // taken.
    teclear(w.solicitudInicial(), QStringLiteral("2"));
    teclear(w.solicitudFinal(), QStringLiteral("2"));
    boton(&w, QStringLiteral("Generar cheques"))->click();
    QCOMPARE(mostrado.size(), 1);
    QVERIFY(!mostrado.first().startsWith(QStringLiteral("Genero")));
    QVERIFY(m_errores.isEmpty());
}

void TstBankWindows::fotos()
{
    {
        TFrmTesCuentaBancaria w;
        w.buscar(kBancoDispersion);
        foto(&w, QStringLiteral("cuentas_bancarias"));
    }
    {
        TFrmTesCuentasTerceros w;
        foto(&w, QStringLiteral("cuentas_terceros"));
    }
    {
        TFrmTesEgresosDispercion w;
        foto(&w, QStringLiteral("dispersion"));
    }
}

// QTEST_MAIN creates the QApplication that the windows need and runs the slots in order.
QTEST_MAIN(TstBankWindows)
#include "tst_bankwindows.moc"
