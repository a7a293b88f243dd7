/*
 * Drives the voucher screens and their editing classes against a fresh test database, through
 * simulated keystrokes and direct calls, then reads back the rows in MOVIMIENTOCONTABLE,
 * COMPROBANTECONTABLE and LOG to check what was stored. initTestCase must run first. It creates
 * the database, reads the company year into g_year (which day() and every test date depend on),
 * routes the application's error dialog into m_errores and adds the empty type ZZ. Each test takes
 * its own voucher number from nuevoNumero(), counting up from 90000, so tests writing under the
 * same type do not share a voucher. The Editor helper opens the line editor with its message and
 * confirm hooks captured, and teclearLinea walks one grid row column by column as a user would.
 */
#include "Database.h"
#include "ErrorDisplay.h"
#include "Format.h"
#include "GuiHelper.h"
#include "Session.h"
#include "TestDb.h"
#include "UntContabilizar.h"
#include "UntContabilizarAnula.h"
#include "UntContabilizarMvto.h"
#include "UntContabilizarMvtoPsmtrs.h"
#include "UntCopiaAsientos.h"
#include "VoucherCopy.h"
#include "VoucherEditing.h"
#include "VoucherIndex.h"
#include "VoucherPickers.h"
#include "VoucherWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

namespace {

// Company and type most tests write under; several LOG checks build their expected prefix from the
// literal text 01-CG, so changing these constants means changing those strings too.
const QString kCia = QStringLiteral("01");
const QString kTipo = QStringLiteral("CG");
const QString kCaja = QStringLiteral("11050501");     // no third party
const QString kGasto = QStringLiteral("51350501");    // takes a third party
const double kNit = 900345127;                        // a demo third party

// The company's open year, read when the test case starts (the demo's year,
// whatever the clock says later).
int g_year = 0;
// Stays 0 until initTestCase has read the company year, so day() and every year() date are only
// meaningful after that point.
int year() { return g_year; }
// Always midnight, so a date written through the editor or the writer compares equal to the FECHA
// read back; e.g. day(3, 2) is 2 March of the company year at 00:00.
QDateTime day(int m, int d) { return QDateTime(QDate(year(), m, d), QTime(0, 0)); }

// A voucher of the test company.
Voucher comprobante(const QString &tipo, int numero, const QDateTime &fecha, const QVector<VoucherLine> &lineas)
{
    // Only company, type, number, date and lines are set; every other Voucher field keeps its
    // default-constructed value.
    Voucher v;
    v.compania = kCia;
    v.tipo = tipo;
    v.numero = numero;
    v.fecha = fecha;
    v.lineas = lineas;
    return v;
}

// One movement row as lineas() reads it back; the fields follow the SELECT's column order, so
// adding a column means changing both the query and the brace initializer below.
struct Linea
{
    int item;
    QString tipo;
    double valor, debito, credito;
    QDateTime fecha;
};

// Rows come ordered by ITEM, which lets tests index them by position (voidingReversesEveryLine
// pairs ls[i] with ls[i + 3]); a voucher with no rows gives an empty vector.
QVector<Linea> lineas(QSqlDatabase db, const QString &tipo, int numero)
{
    QVector<Linea> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT ITEM, TIPO, VALOR, VALORDEBITO, VALORCREDITO, FECHA FROM "
                                              "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                              "AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, tipo, numero});
    while (q.next())
        out.append({q.value(0).toInt(), Db::text(q, 1), q.value(2).toDouble(), q.value(3).toDouble(),
                    q.value(4).toDouble(), q.value(5).toDateTime()});
    return out;
}

// Only the item numbers, which is how tests see gaps left by deletions, e.g. {1, 3} after the
// second of three lines is removed.
QVector<int> items(QSqlDatabase db, const QString &tipo, int numero)
{
    QVector<int> out;
    for (const Linea &l : lineas(db, tipo, numero))
        out << l.item;
    return out;
}

// Types into whatever has the focus, one key at a time, as a user would.
void teclear(const QString &texto)
{
    // Each character goes as its Latin-1 key code, so only Latin-1 text can be typed this way.
    // Events run after every key so checks the editor makes while typing, such as refusing a minus
    // sign, happen before the next key arrives.
    for (QChar c : texto) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QApplication::processEvents();
    }
}

// Return goes to whatever has the focus. Events are processed twice so that work triggered by the
// key, such as moving to the next column or saving the row, gets a chance to finish before the
// caller checks the result.
void enter()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
}

// A line typed into the grid's current row from the account column: account,
// (plate), detail, third party, (document), (cost centre), debit, credit.
void teclearLinea(TFrmContabilizarMvto &e, const QString &cuenta, double nit, const QString &debito,
                  const QString &credito)
{
    // Stays on whichever row is current and only moves to the account column, so callers choose
    // the row first (itemsContinueAfterADeletion moves to the last row before each call).
    QTableView *g = e.grid();
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), LineasModelo::Cuenta));
    g->setFocus();
    teclear(cuenta);
    enter();                                   // -> plate
    enter();                                   // -> detail
    teclear(QStringLiteral("Linea de prueba"));
    enter();                                   // -> third party
    // A nit of 0 leaves the third party cell empty; amounts are written as whole numbers, e.g.
    // 900345127 rather than 9.00345127e+08.
    if (nit != 0)
        teclear(QString::number(nit, 'f', 0));
    enter();                                   // -> document
    enter();                                   // -> cost centre
    enter();                                   // -> debit
    // An empty string skips the cell, which is how sideOfTheAmount builds the debit-only,
    // credit-only and no-amount cases.
    if (!debito.isEmpty())
        teclear(debito);
    enter();                                   // -> credit
    if (!credito.isEmpty())
        teclear(credito);
    // When the line is accepted, the tests expect the cursor to land on the following row (row 1
    // after the first line).
    enter();                                   // saves, next line
}

// Owns one line-editor window for a test. Messages the window would show are collected in mensajes
// instead of popping up, and every confirmation answers yes.
struct Editor
{
    std::unique_ptr<TFrmContabilizarMvto> w;
    QStringList mensajes;
    Editor(const QString &tipo, int numero, const QDate &fecha)
    {
        w = std::make_unique<TFrmContabilizarMvto>(kCia, tipo, numero, fecha);
        // The lambda captures this, so an Editor must stay where it was built; moving or copying
        // it would leave the window reporting into the old object.
        w->mostrar = [this](QWidget *, const QString &m) { mensajes << m; };
        w->confirmar = [](QWidget *, const QString &) { return true; };
        w->show();
        // The window must be active so that QApplication::focusWidget(), which teclear and enter
        // type into, belongs to it.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
};

} // namespace

class TstVoucherEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyTypeOffersOne();
    void newNumberIsNeverShared();
    void sideOfTheAmount_data();
    void sideOfTheAmount();
    void balanceRuleOnClose_data();
    void balanceRuleOnClose();
    void newLineRepeatsTheLastOne();
    void editingKeepsWhoRecordedTheLine();
    void lineAndTotalsTogether_data();
    void lineAndTotalsTogether();
    void unknownThirdPartyIsRefused();
    void unreadableCellSaysSo_data();
    void unreadableCellSaysSo();
    void otherDataRefusesUnreadableValues();
    void copyNumbersAreWholeNumbers_data();
    void copyNumbersAreWholeNumbers();
    void itemsContinueAfterADeletion();
    void dateChangeMovesEveryLine_data();
    void dateChangeMovesEveryLine();
    void voidingReversesEveryLine();
    void copyOntoItselfKeepsTheSource();
    void copyReplacesTheTarget();
    void cancellingOpenDocuments_data();
    void cancellingOpenDocuments();
    void anotherUserHoldsTheType_data();
    void anotherUserHoldsTheType();
    void editorScreenshot();

private:
    // The test's own connection, separate from the one opened under Db::kMain;
    // anotherUserHoldsTheType uses this separation to act as a second user.
    QSqlDatabase db() const { return m_c->db(); }
    // Pre-increment, so the first voucher a test gets is 90001, and each call yields a number no
    // earlier call returned.
    int nuevoNumero() { return ++m_numero; }

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_numero = 90000;
    QStringList m_errores;   // what the application's error dialog was asked to show
};

void TstVoucherEditor::initTestCase()
{
    // Builds a new accounting database file for this run; its path is used both for the Db::kMain
    // connection and for m_c.
    m_path = TestDb::newAccounting(QStringLiteral("editor.fdb"), true);
    Db::open(Db::kMain, m_path);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // A missing company row would give 0 here, which the check below catches before any date is
    // built from it.
    g_year = Db::valueText(Db::scalar(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia}))
                 .toInt();
    QVERIFY(g_year > 2000);
    // Needed by newLineRepeatsTheLastOne, whose line carries cost centre ADM and must be saved.
    TestDb::centrosDeCosto(db(), {QStringLiteral("ADM")});   // the cost centre the lines carry
    // The user the editor writes as; editingKeepsWhoRecordedTheLine expects new lines to carry
    // user 1.
    UsuarioActual = 1;
    // Captures this for the whole run; only anotherUserHoldsTheType clears and checks the list.
    ErrorDisplay::setHandler([this](const QString &m) { m_errores << m; });
    // Type ZZ gets no vouchers, so emptyTypeOffersOne can check the number offered for an empty
    // type.
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, 'ZZ', 'SIN COMPROBANTES', '0')"),
             {kCia});
}

void TstVoucherEditor::emptyTypeOffersOne()
{
    // With no vouchers the next number starts at 1 rather than at 0 or at MAX + 1 over nothing.
    QCOMPARE(VoucherIndex(db(), kCia, QStringLiteral("ZZ")).siguienteNumero(), 1);
    TFrmContabilizar browser;
    QVERIFY(browser.seleccionarTipo(QStringLiteral("ZZ")));
    QCOMPARE(browser.textoSiguiente(), QStringLiteral("1"));
    QCOMPARE(browser.grid()->rowCount(), 0);
    // A type with vouchers offers its last number plus one.
    QVERIFY(browser.seleccionarTipo(QStringLiteral("CE")));
    // Computed independently of the browser. For a last number of 57 the browser should offer "58"
    // as next and label printing "Imprimir 57".
    const int last = Db::scalar(db(), QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                                     "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CE'"),
                                {kCia}).toInt();
    QCOMPARE(browser.textoSiguiente(), QString::number(last + 1));
    QCOMPARE(browser.textoImprimir(), QStringLiteral("Imprimir %1").arg(last));
}

void TstVoucherEditor::newNumberIsNeverShared()
{
    // A fresh type, so number 1 is free when the browser first reads it.
    const QString tipo = QStringLiteral("YY");
    Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, TIPO) "
                                  "VALUES (?, ?, 'DOS USUARIOS', '0')"),
             {kCia, tipo});
    // A second user (code 2) writing through VoucherWriter behind the browser's back; with number
    // 0 the test expects the writer to pick the next free number, 1 here.
    auto otroUsuario = [this, tipo](int numero) {
        return VoucherWriter(db(), 2).crear(
            comprobante(tipo, numero, day(3, 1), {VoucherLine::debito(kCaja, 10), VoucherLine::credito(kCaja, 10)}));
    };
    TFrmContabilizar browser;
    QStringList mensajes;
    QVector<int> abiertos;
    browser.mostrar = [&mensajes](QWidget *, const QString &m) { mensajes << m; };
    // Replaced so no editor window opens; only the number the browser decides to open is recorded.
    browser.abrirEditor = [&abiertos](QWidget *, const QString &, const QString &, int n, const QDate &) { abiertos << n; };
    const auto original = VoucherPickers::fecha;
    std::function<void()> mientrasEligeLaFecha;
    // The date picker is global, so it is stubbed for the test and restored by the guard.
    // mientrasEligeLaFecha lets the test act between the browser's number check and the creation
    // of the voucher.
    VoucherPickers::fecha = [&mientrasEligeLaFecha](QWidget *, const QDate &, QDate *f) {
        if (mientrasEligeLaFecha)
            mientrasEligeLaFecha();
        *f = QDate(year(), 3, 2);
        return true;
    };
    // Restores the global picker even if a check fails and the function returns early.
    auto restore = qScopeGuard([original] { VoucherPickers::fecha = original; });
    QVERIFY(browser.seleccionarTipo(tipo));
    QCOMPARE(browser.textoSiguiente(), QStringLiteral("1"));

    // "Número Siguiente": another user posts number 1 after the list was read.
    QCOMPARE(otroUsuario(0), 1);
    // The browser still believes 1 is next; it is expected to notice 1 is taken, open 2 instead
    // and say so with both numbers.
    browser.crearSiguiente();
    QCOMPARE(abiertos, QVector<int>{2});
    QCOMPARE(mensajes, QStringList{TFrmContabilizar::kNumeroTomado.arg(1).arg(2)});
    QCOMPARE(lineas(db(), tipo, 1).size(), 2);   // the other user's voucher untouched

    // "N": the number is free when asked, taken while the date is chosen.
    mensajes.clear();
    abiertos.clear();
    // The number the user "types" in the ask-for-a-number prompt.
    browser.pedirNumero = [](QWidget *, const QString &, const QString &, int *n) {
        *n = 7;
        return true;
    };
    // Number 7 is free when asked and taken while the date is being chosen, so the browser must
    // refuse it at creation, open nothing and leave the other user's voucher with its two lines.
    mientrasEligeLaFecha = [&] { otroUsuario(7); };
    browser.crearNumero();
    QCOMPARE(abiertos, QVector<int>());
    QCOMPARE(mensajes, QStringList{VoucherIndex::kYaExiste});
    QCOMPARE(lineas(db(), tipo, 7).size(), 2);
    // Three vouchers: numbers 1 and 7 from the other user and 2 from the browser.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ?"),
                        {kCia, tipo}).toInt(),
             3);   // 1 and 7 of the other user, 2 of this one
}

// Amounts are typed with a decimal comma, so "2750,5" must be stored as 2750.5. When both sides
// are typed the credit typed last is what stays, giving type C and value 300.
void TstVoucherEditor::sideOfTheAmount_data()
{
    QTest::addColumn<QString>("debito");
    QTest::addColumn<QString>("credito");
    QTest::addColumn<QString>("tipo");     // empty: refused
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("aviso");    // the refusal in the status bar
    QTest::newRow("debito") << "1500" << "" << "D" << 1500.0 << "";
    QTest::newRow("credito") << "" << "2750,5" << "C" << 2750.5 << "";
    QTest::newRow("ambos: queda el credito") << "800" << "300" << "C" << 300.0 << "";
    QTest::newRow("ninguno") << "" << "" << "" << 0.0 << VoucherEditing::kSinValor;
    // A minus sign is refused as it is typed: the line is never offered for saving.
    QTest::newRow("negativo") << "-50" << "" << "" << 0.0 << "El valor no puede ser negativo: -50";
}

void TstVoucherEditor::sideOfTheAmount()
{
    QFETCH(QString, debito);
    QFETCH(QString, credito);
    QFETCH(QString, tipo);
    QFETCH(double, valor);
    QFETCH(QString, aviso);
    // A new number per data row, since the editor writes straight to the database.
    const int n = nuevoNumero();
    Editor e(kTipo, n, QDate(year(), 2, 3));
    teclearLinea(*e.w, kCaja, 0, debito, credito);
    const QVector<Linea> ls = lineas(db(), kTipo, n);
    QCOMPARE(e.w->estado(), aviso);
    // No type expected means nothing was stored and the cursor did not leave row 0.
    if (tipo.isEmpty()) {
        QVERIFY(ls.isEmpty());
        QCOMPARE(e.w->grid()->currentIndex().row(), 0);
        // With no amount the refusal comes on saving: one message and the cursor sent back to the
        // debit column.
        if (aviso == VoucherEditing::kSinValor) {   // refused on saving
            QCOMPARE(e.mensajes, QStringList{VoucherEditing::kSinValor});
            QCOMPARE(e.w->grid()->currentIndex().column(), int(LineasModelo::Debito));
        } else {
            // For a negative amount the minus sign was refused while typing, so the debit in the
            // row is expected to stay at 0.
            QCOMPARE(e.w->modelo()->linea(0).debito, 0.0);
        }
        return;
    }
    QCOMPARE(ls.size(), 1);
    QCOMPARE(ls[0].item, 1);
    QCOMPARE(ls[0].tipo, tipo);
    QCOMPARE(ls[0].valor, valor);
    // A debit line carries its amount in VALORDEBITO and 0 in VALORCREDITO, and the other way
    // round for a credit; VALOR always holds the amount.
    QCOMPARE(ls[0].debito, tipo == QLatin1String("D") ? valor : 0.0);
    QCOMPARE(ls[0].credito, tipo == QLatin1String("C") ? valor : 0.0);
    // The cursor went on to the new line, and the totals followed.
    QCOMPARE(e.w->grid()->currentIndex().row(), 1);
    // The total shown on the side of the line must equal the line's amount formatted with the same
    // #,##0.00 pattern the test passes to Fmt.
    QCOMPARE(tipo == QLatin1String("D") ? e.w->textoDebitos() : e.w->textoCreditos(),
             Fmt::formatFloat(QStringLiteral("#,##0.00"), valor));
}

// The difference shows with two decimals, so 100.004 against 100.0 leaves a net 0.004 that shows
// as "0,00" and the editor must close. A real difference such as 234,567 shows as "234.567,00" and
// blocks closing.
void TstVoucherEditor::balanceRuleOnClose_data()
{
    QTest::addColumn<double>("debito");
    QTest::addColumn<double>("credito");
    QTest::addColumn<QString>("diferencia");
    QTest::addColumn<QString>("mensaje");   // empty: closes
    QTest::newRow("neto 0,004 cierra") << 100.004 << 100.0 << "0,00" << "";
    QTest::newRow("cuadrado") << 250.0 << 250.0 << "0,00" << "";
    QTest::newRow("descuadrado") << 1234567.0 << 1000000.0 << "234.567,00" << "Comprobante Descuadrado en: 234.567,00";
}

void TstVoucherEditor::balanceRuleOnClose()
{
    QFETCH(double, debito);
    QFETCH(double, credito);
    QFETCH(QString, diferencia);
    QFETCH(QString, mensaje);
    const int n = nuevoNumero();
    // Written straight through VoucherWriter so the editor opens on an existing voucher with
    // exactly the chosen imbalance.
    VoucherWriter w(db(), 1);
    Voucher v;
    v.compania = kCia;
    v.tipo = kTipo;
    v.numero = n;
    v.fecha = day(2, 10);
    v.lineas = {VoucherLine::debito(kCaja, debito), VoucherLine::credito(kCaja, credito)};
    w.crear(v);
    Editor e(kTipo, n, v.fecha.date());
    QCOMPARE(e.w->textoDiferencia(), diferencia);
    // Escape on the grid asks the editor to close, which is where the balance rule is applied.
    QTest::keyClick(e.w->grid(), Qt::Key_Escape);
    QApplication::processEvents();
    if (mensaje.isEmpty()) {
        QVERIFY(!e.w->isVisible());
        QVERIFY(e.mensajes.isEmpty());
    } else {
        QVERIFY(e.w->isVisible());
        QCOMPARE(e.mensajes, QStringList{mensaje});
        // close() must return false and keep the window open, the same outcome as Escape.
        QVERIFY(!e.w->close());   // the close button obeys the same rule
    }
}

void TstVoucherEditor::newLineRepeatsTheLastOne()
{
    const int n = nuevoNumero();
    // The editing class is driven directly, without a window, as the editor's own logic would use
    // it.
    VoucherEditing ed(db(), QSqlDatabase(), 1, kCia, kTipo, n);
    ed.abrir(day(3, 2));
    LineaEdicion l = ed.nuevaLinea();
    l.cuenta = kGasto;
    l.detalle = QStringLiteral("Vigilancia marzo");
    l.nit = kNit;
    l.documento = QStringLiteral("FV-77");
    l.centroCosto = QStringLiteral("ADM");
    l.debito = 480000;
    QVERIFY(ed.guardarLinea(l));
    // After a saved line, a new line repeats account, detail, third party, document and cost
    // centre. The amount moves into valor while debit and credit reset, e.g. 480000 becomes the
    // valor with both sides at 0, and the due date takes the voucher date.
    const LineaEdicion next = ed.nuevaLinea();
    QCOMPARE(next.cuenta, kGasto);
    QCOMPARE(next.detalle, QStringLiteral("Vigilancia marzo"));
    QCOMPARE(next.nit, kNit);
    QCOMPARE(next.documento, QStringLiteral("FV-77"));
    QCOMPARE(next.centroCosto, QStringLiteral("ADM"));
    QCOMPARE(next.valor, 480000.0);
    QCOMPARE(next.debito, 0.0);
    QCOMPARE(next.credito, 0.0);
    QCOMPARE(next.fechaVencimiento, day(3, 2));

    // Modifying a stored line leaves its trace in the log.
    LineaEdicion stored = ed.lineas().first();
    stored.credito = 480000;
    QVERIFY(ed.guardarLinea(stored));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION STARTING WITH ?"),
                        {QStringLiteral("Modifica Movimiento 01-CG-%1-").arg(n)}).toInt(), 1);
}

void TstVoucherEditor::editingKeepsWhoRecordedTheLine()
{
    const int n = nuevoNumero();
    // Recorded before today whatever the clock says (the company year may be
    // the current one, and today may be 1 January).
    const QDateTime grabada(QDate(year() - 1, 12, 1), QTime(8, 30));
    // Line recorded by user 7 at grabada, while the editor below works as user 1.
    VoucherLine a = VoucherLine::debito(kCaja, 100);
    a.codigoUsuario = 7;
    a.fechaGrabacion = grabada;
    const Voucher v = comprobante(kTipo, n, day(1, 20), {a, VoucherLine::credito(kCaja, 100)});
    VoucherWriter(db(), 7).crear(v);

    VoucherEditing ed(db(), QSqlDatabase(), 1, kCia, kTipo, n);
    ed.abrir(v.fecha);
    LineaEdicion l = ed.lineas().first();
    // The debit goes from 100 to 250; the new credit of 150 then brings credits to 100 + 150 =
    // 250, matching the header check at the end.
    l.debito = 250;
    QVERIFY(ed.guardarLinea(l));
    LineaEdicion nueva = ed.nuevaLinea();
    nueva.cuenta = kCaja;
    nueva.credito = 150;
    QVERIFY(ed.guardarLinea(nueva));

    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT ITEM, VALOR, CODIGOUSUARIO, FECHAGRABACION FROM MOVIMIENTOCONTABLE "
                                                "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                "NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, kTipo, n});
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 250.0);
    QCOMPARE(q.value(2).toInt(), 7);                   // who recorded it, not who edited it
    QCOMPARE(q.value(3).toDateTime(), grabada);
    QVERIFY(q.next());
    // Item 2, the original credit, is skipped; the third row is the new line.
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    QCOMPARE(q.value(2).toInt(), 1);                   // a new line is the editor's
    // The new line's recording time is taken at save time, so it must be later than grabada.
    QVERIFY(q.value(3).toDateTime() > grabada);
    // The header's totals followed both writes.
    QSqlQuery h = Db::exec(db(), QStringLiteral("SELECT VALORDB, VALORCR FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                                "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, kTipo, n});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toDouble(), 250.0);
    QCOMPARE(h.value(1).toDouble(), 250.0);
}

void TstVoucherEditor::lineAndTotalsTogether_data()
{
    QTest::addColumn<bool>("borrar");
    QTest::newRow("guardar una linea") << false;
    QTest::newRow("borrar una linea") << true;
}

// The trigger makes any update of this voucher's header fail by dividing by zero, so writing
// totals fails. Both saving and deleting must throw, and the test expects the line change and its
// LOG row to be undone with the totals.
void TstVoucherEditor::lineAndTotalsTogether()
{
    QFETCH(bool, borrar);
    const int n = nuevoNumero();
    const Voucher v =
        comprobante(kTipo, n, day(5, 9), {VoucherLine::debito(kCaja, 40), VoucherLine::credito(kCaja, 40)});
    VoucherWriter(db(), 1).crear(v);
    VoucherEditing ed(db(), QSqlDatabase(), 1, kCia, kTipo, n);
    ed.abrir(v.fecha);
    // The header's totals of this voucher cannot be written.
    Db::execDdl(db(), QStringLiteral("CREATE TRIGGER PRUEBA_TOTALES FOR COMPROBANTECONTABLE BEFORE UPDATE AS "
                                     "BEGIN IF (NEW.NUMEROCOMPROBANTE = %1) THEN NEW.VALORDB = 1 / 0; END")
                              .arg(n));
    // Dropped even when a check fails, so later tests can update the header of their own vouchers
    // again.
    auto drop = qScopeGuard([this] { Db::execDdl(db(), QStringLiteral("DROP TRIGGER PRUEBA_TOTALES")); });
    if (borrar) {
        // Deleting item 2 must fail as a whole, leaving both original items 1 and 2 in place.
        QVERIFY_THROWS_EXCEPTION(Db::DbError, ed.eliminarLinea(2));
    } else {
        LineaEdicion l = ed.nuevaLinea();
        l.cuenta = kCaja;
        l.debito = 60;
        QVERIFY_THROWS_EXCEPTION(Db::DbError, ed.guardarLinea(l));
    }
    // Neither the line nor its log row went in without the totals.
    QCOMPARE(items(db(), kTipo, n), (QVector<int>{1, 2}));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION STARTING WITH ?"),
                        {QStringLiteral("Borrando Movimiento 01-CG-%1-").arg(n)}).toInt(), 0);
}

void TstVoucherEditor::unknownThirdPartyIsRefused()
{
    // Keys are typed here by hand rather than through teclearLinea, which would keep going past
    // the third party column.
    const int n = nuevoNumero();
    Editor e(kTipo, n, QDate(year(), 4, 8));
    QTableView *g = e.w->grid();
    g->setFocus();
    teclear(kGasto);
    enter();                                   // -> plate
    enter();                                   // -> detail
    teclear(QStringLiteral("Vigilancia"));
    enter();                                   // -> third party
    teclear(QStringLiteral("123456789"));      // nobody's NIT
    enter();
    // The grid keeps the cursor in the third party column...
    QCOMPARE(g->currentIndex().column(), int(LineasModelo::Nit));
    QCOMPARE(e.w->estado(), VoucherEditing::kCorregirTercero);
    QCOMPARE(e.w->textoTercero(), TFrmContabilizarMvto::kTerceroNoExiste);
    // ...and saving the line is refused with the message.
    LineaEdicion l = e.w->modelo()->linea(0);
    l.debito = 90000;
    e.w->modelo()->setLinea(0, l);
    // Saving is refused with one message, nothing is written, and the cursor stays on row 0 in the
    // NIT column.
    QVERIFY(!e.w->guardarFilaActual());
    QCOMPARE(e.mensajes, QStringList{VoucherEditing::kCorregirTercero});
    QVERIFY(lineas(db(), kTipo, n).isEmpty());
    QCOMPARE(g->currentIndex().column(), int(LineasModelo::Nit));
    QCOMPARE(g->currentIndex().row(), 0);

    // Corrected, the same line goes in.
    e.mensajes.clear();
    g->setFocus();
    // The cursor is still in the NIT cell, so the correct number goes into the same cell.
    teclear(QString::number(kNit, 'f', 0));
    enter();
    QCOMPARE(g->currentIndex().column(), int(LineasModelo::Documento));
    // A corrected NIT clears the status text and the cursor moves on to the document column.
    QCOMPARE(e.w->estado(), QString());   // the complaint went with its cause
    QVERIFY(e.w->textoTercero() != TFrmContabilizarMvto::kTerceroNoExiste);
    QVERIFY(e.w->guardarFilaActual());
    QCOMPARE(items(db(), kTipo, n), QVector<int>{1});
    QVERIFY(e.mensajes.isEmpty());
}

void TstVoucherEditor::unreadableCellSaysSo_data()
{
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("ilegible");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("corregido");
    // Numbers must use points for thousands and a comma for decimals, so "1.500,25" is readable
    // while "1e5" is not. A NIT may hold digits only, and the message names the first offending
    // character.
    QTest::newRow("debito con letra") << int(LineasModelo::Debito) << "10x0"
                                      << "'10x0' no es un valor válido: use solo dígitos, puntos de miles y coma "
                                         "decimal (1.500,50)"
                                      << "100";
    QTest::newRow("credito con exponente") << int(LineasModelo::Credito) << "1e5"
                                           << "'1e5' no es un valor válido: use solo dígitos, puntos de miles y coma "
                                              "decimal (1.500,50)"
                                           << "1.500,25";
    QTest::newRow("nit con letra") << int(LineasModelo::Nit) << "90034A127"
                                   << "El NIT solo puede tener dígitos: 'A' no es un dígito" << "900345127";
}

void TstVoucherEditor::unreadableCellSaysSo()
{
    QFETCH(int, columna);
    QFETCH(QString, ilegible);
    QFETCH(QString, mensaje);
    QFETCH(QString, corregido);
    Editor e(kTipo, nuevoNumero(), QDate(year(), 6, 2));
    QTableView *g = e.w->grid();
    // Starts from whatever the model holds for the new row, so the later checks compare against
    // those values rather than fixed ones.
    LineaEdicion antes = e.w->modelo()->linea(0);
    antes.cuenta = kCaja;   // so that Enter on the credit may save the line
    e.w->modelo()->setLinea(0, antes);
    // The cursor starts in the column under test on row 0.
    g->setCurrentIndex(e.w->modelo()->index(0, columna));
    g->setFocus();
    teclear(ilegible);
    enter();
    // Said in the status bar; the cell keeps what it had and the cursor stays.
    QCOMPARE(e.w->estado(), mensaje);
    QCOMPARE(g->currentIndex().column(), columna);
    const LineaEdicion l = e.w->modelo()->linea(0);
    // The unreadable text must not replace what the cell had; it is never read as 0.
    QCOMPARE(l.debito, antes.debito);
    QCOMPARE(l.credito, antes.credito);
    QCOMPARE(l.nit, antes.nit);
    // Typed again correctly, the complaint goes and the cursor moves on.
    g->setFocus();
    teclear(corregido);
    enter();
    QCOMPARE(e.w->estado(), QString());
    // A correct value may move the cursor to the next column, or save the row and go to the next
    // row after the credit, so either move counts.
    QVERIFY(g->currentIndex().column() != columna || g->currentIndex().row() != 0);
}

void TstVoucherEditor::otherDataRefusesUnreadableValues()
{
    // The dialog is opened with account flags that enable both the IVA base and the exchange rate,
    // with a starting line of base 100 and rate 3950.
    VoucherEditing ed(db(), QSqlDatabase(), 1, kCia, kTipo, nuevoNumero());
    CuentaVoucher c;
    c.administraIva = true;
    c.recibeTasaCambio = true;
    LineaEdicion l;
    l.baseIva = 100;
    l.tasa = 3950;
    TFrmContabilizarMvtoPsmtrs dlg(ed, l, c);
    QStringList mensajes;
    dlg.mostrar = [&mensajes](QWidget *, const QString &m) { mensajes << m; };
    dlg.show();
    dlg.base()->setText(QStringLiteral("1.5OO"));   // letters O for zeros
    // Closing with an unreadable base must keep the dialog open and show one message.
    dlg.reject();                                    // Esc
    QVERIFY(dlg.isVisible());
    QCOMPARE(mensajes, QStringList{QStringLiteral("'1.5OO' no es un valor válido: use solo dígitos, puntos de miles y "
                                                  "coma decimal (1.500,50)")});
    QCOMPARE(dlg.linea().baseIva, 100.0);             // never read as 0
    dlg.base()->setText(QStringLiteral("1.500"));
    // A readable base and a four-decimal rate let the dialog close, and both values are read
    // through the point-for-thousands, comma-for-decimals rule: "1.500" is 1500 and "3.950,1234"
    // is 3950.1234.
    dlg.tasa()->setText(QStringLiteral("3.950,1234"));
    dlg.reject();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.linea().baseIva, 1500.0);
    QCOMPARE(dlg.linea().tasa, 3950.1234);
}

// The accepted range is 1 to 2147483647, so one past that limit and zero are both refused, as are
// letters.
void TstVoucherEditor::copyNumbersAreWholeNumbers_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("letras") << "12a" << "'12a' no es un número entero válido";
    QTest::newRow("fuera de INTEGER") << "2147483648" << "El número 2147483648 está fuera del rango permitido (1 a 2147483647)";
    QTest::newRow("cero") << "0" << "El número 0 está fuera del rango permitido (1 a 2147483647)";
}

void TstVoucherEditor::copyNumbersAreWholeNumbers()
{
    QFETCH(QString, numero);
    QFETCH(QString, mensaje);
    TFrmCopiaAsientos copia;
    QStringList shown;
    copia.mostrar = [&shown](QWidget *, const QString &m) { shown << m; };
    // The type combo carries the type codes as item data, and the test selects CG by that data.
    copia.tipo()->setCurrentIndex(copia.tipo()->findData(kTipo));
    copia.numero()->setText(numero);
    // buscar refuses the source number before any database lookup can matter.
    QVERIFY(!copia.buscar());
    QCOMPARE(shown, QStringList{mensaje});
    // The same for the new number, once a voucher was found.
    const int n = nuevoNumero();
    VoucherWriter(db(), 1).crear(
        comprobante(kTipo, n, day(3, 10), {VoucherLine::debito(kCaja, 5), VoucherLine::credito(kCaja, 5)}));
    shown.clear();
    copia.numero()->setText(QString::number(n));
    QVERIFY(copia.buscar());
    copia.numeroNuevo()->setText(numero);
    copia.fechaNueva()->setDate(QDate(year(), 3, 11));
    QVERIFY(!copia.copiar());
    QCOMPARE(shown, QStringList{mensaje});
}

void TstVoucherEditor::itemsContinueAfterADeletion()
{
    const int n = nuevoNumero();
    Editor e(kTipo, n, QDate(year(), 5, 4));
    teclearLinea(*e.w, kCaja, 0, QStringLiteral("100"), QString());
    teclearLinea(*e.w, kCaja, 0, QStringLiteral("200"), QString());
    teclearLinea(*e.w, kCaja, 0, QString(), QStringLiteral("300"));
    // Three lines give items 1, 2 and 3.
    QCOMPARE(items(db(), kTipo, n), (QVector<int>{1, 2, 3}));
    e.w->grid()->setCurrentIndex(e.w->modelo()->index(1, 0));
    // Ctrl+Delete on row 1 removes item 2 and leaves a gap.
    QTest::keyClick(e.w->grid(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(items(db(), kTipo, n), (QVector<int>{1, 3}));
    // The same from the visible button and from the grid's context menu.
    e.w->grid()->setCurrentIndex(e.w->modelo()->index(0, 0));
    QTest::mouseClick(e.w->botonBorrarLinea(), Qt::LeftButton);
    QCOMPARE(items(db(), kTipo, n), (QVector<int>{3}));
    // The grid's context menu holds exactly one action, the delete-line action.
    QCOMPARE(e.w->grid()->actions().size(), 1);
    QCOMPARE(e.w->grid()->actions().first()->text(), QStringLiteral("Borrar línea"));
    e.w->grid()->setCurrentIndex(e.w->modelo()->index(e.w->modelo()->rowCount() - 1, 0));
    // The new line gets item 4, one past the highest item left (3), not a reused 1 or 2.
    teclearLinea(*e.w, kCaja, 0, QStringLiteral("100"), QString());
    QCOMPARE(items(db(), kTipo, n), (QVector<int>{3, 4}));
    e.w->grid()->setCurrentIndex(e.w->modelo()->index(1, 0));
    e.w->grid()->actions().first()->trigger();
    // Deleting item 4 leaves only item 3. The next line then gets 4 again, since the number comes
    // from the highest item present.
    QCOMPARE(items(db(), kTipo, n), (QVector<int>{3}));
    e.w->grid()->setCurrentIndex(e.w->modelo()->index(e.w->modelo()->rowCount() - 1, 0));
    teclearLinea(*e.w, kCaja, 0, QStringLiteral("100"), QString());
    // Three deletions so far, by key, button and menu, each with its own LOG row.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ACCION STARTING WITH ?"),
                        {QStringLiteral("Borrando Movimiento 01-CG-%1-").arg(n)}).toInt(), 3);
    e.w->grid()->setCurrentIndex(e.w->modelo()->index(e.w->modelo()->rowCount() - 1, 0));
    teclearLinea(*e.w, kCaja, 0, QStringLiteral("200"), QString());
    QCOMPARE(items(db(), kTipo, n), (QVector<int>{3, 4, 5}));
    // Items 3 (credit 300), 4 (debit 100) and 5 (debit 200) balance, so the difference shows
    // "0,00".
    QCOMPARE(e.w->textoDiferencia(), QStringLiteral("0,00"));
}

void TstVoucherEditor::dateChangeMovesEveryLine_data()
{
    QTest::addColumn<bool>("mesCerrado");
    QTest::newRow("mes abierto") << false;
    QTest::newRow("mes cerrado") << true;
}

void TstVoucherEditor::dateChangeMovesEveryLine()
{
    QFETCH(bool, mesCerrado);
    const int n = nuevoNumero();
    VoucherWriter w(db(), 1);
    Voucher v;
    v.compania = kCia;
    v.tipo = kTipo;
    v.numero = n;
    v.fecha = day(6, 15);
    v.lineas = {VoucherLine::debito(kCaja, 10), VoucherLine::debito(kCaja, 20), VoucherLine::credito(kCaja, 30)};
    w.crear(v);
    // The closure flag is set per data row, and the picker below always returns the 20th of month
    // 8.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREAGOSTO = ? WHERE CODIGOCOMPANIA = ?"),
             {mesCerrado ? QStringLiteral("S") : QStringLiteral("N"), kCia});
    const auto original = VoucherPickers::fecha;
    // Resets the flag to 'N' and restores the global picker even on early return, so later tests
    // see an open month and the real picker.
    auto restore = qScopeGuard([this, original] {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREAGOSTO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia});
        VoucherPickers::fecha = original;
    });
    VoucherPickers::fecha = [](QWidget *, const QDate &, QDate *f) {
        *f = QDate(year(), 8, 20);
        return true;
    };
    Editor e(kTipo, n, v.fecha.date());
    e.w->cambiarFecha();
    // With the flag set nothing moves and every line keeps 15 June. Otherwise all three lines and
    // the header take the new date.
    const QDateTime esperada = mesCerrado ? v.fecha : day(8, 20);
    const QVector<Linea> ls = lineas(db(), kTipo, n);
    QCOMPARE(ls.size(), 3);
    for (const Linea &l : ls)
        QCOMPARE(l.fecha, esperada);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT FECHA FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                        {kCia, kTipo, n}).toDateTime(),
             esperada);
    // A date change that goes through closes the editor; a refused one leaves it open and shows no
    // message.
    QCOMPARE(e.w->isVisible(), mesCerrado);   // a change closes the editor
    QVERIFY(e.mensajes.isEmpty());            // a closed month says nothing
}

void TstVoucherEditor::voidingReversesEveryLine()
{
    const int n = nuevoNumero();
    VoucherWriter w(db(), 1);
    Voucher v;
    v.compania = kCia;
    v.tipo = kTipo;
    v.numero = n;
    v.fecha = day(7, 1);
    VoucherLine a = VoucherLine::debito(kGasto, 700, QStringLiteral("Vigilancia"));
    a.nit = kNit;
    a.item = 1;
    VoucherLine b = VoucherLine::debito(kCaja, 300, QStringLiteral("Otro"));
    b.item = 2;
    VoucherLine c = VoucherLine::credito(kCaja, 1000, QStringLiteral("Pago"));
    // The gap shows how reversal lines are numbered: they follow the highest item, 5, rather than
    // the count of lines.
    c.item = 5;   // renumbered with a gap
    v.lineas = {a, b, c};
    w.crear(v);

    TFrmContabilizarAnula anula(kCia, kTipo, n);
    QVERIFY(anula.encontrado());
    // Three reversal lines are written. The button is then disabled and a second call writes
    // nothing, so a voucher is reversed once per opening of the window.
    QCOMPARE(anula.anular(), 3);
    QVERIFY(!anula.botonAnular()->isEnabled());
    QCOMPARE(anula.anular(), 0);   // once per opening
    const QVector<Linea> ls = lineas(db(), kTipo, n);
    // Reversals take items 6, 7 and 8, following the highest item 5.
    QCOMPARE(items(db(), kTipo, n), (QVector<int>{1, 2, 5, 6, 7, 8}));
    for (int i = 0; i < 3; ++i) {
        // Rows are ordered by item, so ls[0..2] are the originals and ls[3..5] their reversals in
        // the same order. Each reversal keeps the amount and swaps the side.
        QCOMPARE(ls[i + 3].valor, ls[i].valor);
        QCOMPARE(ls[i + 3].tipo, ls[i].tipo == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D"));
        QCOMPARE(ls[i + 3].debito, ls[i].credito);
        QCOMPARE(ls[i + 3].credito, ls[i].debito);
    }
    // The reversal of item 1 prefixes its detail with "Anulacion " and keeps its third party.
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT DETALLE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = 6"),
                        {kCia, kTipo, n}).toString(),
             QStringLiteral("Anulacion Vigilancia"));
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT NIT FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = 6"),
                        {kCia, kTipo, n}).toDouble(), kNit);

    // All six rows, originals and reversals, are set to zero in every amount column, so the sum of
    // absolute values is 0.
    QCOMPARE(anula.anularACero(), 6);
    QCOMPARE(Db::scalar(db(), QStringLiteral("SELECT SUM(ABS(VALOR)) + SUM(ABS(VALORDEBITO)) + SUM(ABS(VALORCREDITO)) "
                                             "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                        {kCia, kTipo, n}).toDouble(), 0.0);

    // A number with no voucher must report not found.
    TFrmContabilizarAnula missing(kCia, kTipo, 999999);
    QVERIFY(!missing.encontrado());
}

void TstVoucherEditor::copyOntoItselfKeepsTheSource()
{
    const int n = nuevoNumero();
    VoucherWriter w(db(), 1);
    Voucher v;
    v.compania = kCia;
    v.tipo = kTipo;
    v.numero = n;
    v.fecha = day(3, 10);
    v.lineas = {VoucherLine::debito(kCaja, 55), VoucherLine::credito(kCaja, 55)};
    w.crear(v);

    TFrmCopiaAsientos copia;
    QStringList shown;
    copia.mostrar = [&shown](QWidget *, const QString &m) { shown << m; };
    copia.tipo()->setCurrentIndex(copia.tipo()->findData(kTipo));
    copia.numero()->setText(QString::number(n));
    QVERIFY(copia.buscar());
    QCOMPARE(copia.detalle()->rowCount(), 2);
    // Copying onto the source's own number is refused, and the source keeps its two lines and its
    // date.
    copia.numeroNuevo()->setText(QString::number(n));
    copia.fechaNueva()->setDate(QDate(year(), 3, 11));
    QVERIFY(!copia.copiar());
    QCOMPARE(shown.last(), VoucherCopy::kMismoNumero);
    QCOMPARE(lineas(db(), kTipo, n).size(), 2);
    QCOMPARE(lineas(db(), kTipo, n).first().fecha, day(3, 10));

    // The same date is refused too, and nothing is written.
    copia.numeroNuevo()->setText(QString::number(n + 500));
    copia.fechaNueva()->setDate(QDate(year(), 3, 10));
    QVERIFY(!copia.copiar());
    QCOMPARE(shown.last(), VoucherCopy::kMismaFecha);
    QVERIFY(!VoucherWriter(db(), 1).existe(kCia, kTipo, n + 500));
}

void TstVoucherEditor::copyReplacesTheTarget()
{
    const int origen = nuevoNumero(), destino = nuevoNumero();
    VoucherWriter w(db(), 1);
    Voucher v;
    v.compania = kCia;
    v.tipo = kTipo;
    v.numero = origen;
    v.fecha = day(4, 1);
    VoucherLine a = VoucherLine::debito(kGasto, 90, QStringLiteral("uno"));
    a.nit = kNit;
    a.item = 2;
    VoucherLine b = VoucherLine::credito(kCaja, 90, QStringLiteral("dos"));
    b.item = 7;
    v.lineas = {a, b};
    w.crear(v);
    Voucher viejo = v;
    viejo.numero = destino;
    // The target starts with three lines of its own, which the copy must remove.
    viejo.lineas = {VoucherLine::debito(kCaja, 5), VoucherLine::credito(kCaja, 3), VoucherLine::credito(kCaja, 2)};
    w.crear(viejo);

    SolicitudCopia s;
    s.compania = kCia;
    s.tipo = kTipo;
    s.origen = origen;
    s.destino = destino;
    s.fecha = QDate(year(), 4, 30);
    s.detalle = QStringLiteral("Copia de abril");
    // With detalleIgual false, every copied line takes the request's detail instead of its own.
    s.detalleIgual = false;
    const VoucherCopy::Resultado r = VoucherCopy(db(), 1).copiar(s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // The target ends with exactly the source's items 2 and 7; none of its three old lines remain.
    QCOMPARE(items(db(), kTipo, destino), (QVector<int>{2, 7}));   // same items, the old lines gone
    // DISTINCT yields a single row only if every copied line shares the new detail and the new
    // date.
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT DISTINCT DETALLE, FECHA FROM MOVIMIENTOCONTABLE WHERE "
                                                "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           {kCia, kTipo, destino});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Copia de abril"));
    QCOMPARE(q.value(1).toDateTime(), day(4, 30));
    QVERIFY(!q.next());
    QCOMPARE(items(db(), kTipo, origen), (QVector<int>{2, 7}));     // the source stays
}

void TstVoucherEditor::cancellingOpenDocuments_data()
{
    QTest::addColumn<double>("saldo");
    QTest::addColumn<double>("saldoOm");
    QTest::addColumn<double>("debito");
    QTest::addColumn<double>("credito");
    QTest::addColumn<double>("tasa");
    QTest::addColumn<double>("valorOm");
    // A positive balance is cancelled by a credit and a negative one by a debit of its absolute
    // value. The rate is balance over foreign balance, e.g. 4000000 / 1000 = 4000 and 3950000 /
    // 1000 = 3950; with no foreign balance the rate must be 0, not a division by zero.
    QTest::newRow("cuenta por cobrar") << 4000000.0 << 1000.0 << 0.0 << 4000000.0 << 4000.0 << 1000.0;
    QTest::newRow("cuenta por pagar") << -3950000.0 << -1000.0 << 3950000.0 << 0.0 << 3950.0 << 1000.0;
    QTest::newRow("sin saldo en otra moneda") << 12000.0 << 0.0 << 0.0 << 12000.0 << 0.0 << 0.0;
}

void TstVoucherEditor::cancellingOpenDocuments()
{
    QFETCH(double, saldo);
    QFETCH(double, saldoOm);
    QFETCH(double, debito);
    QFETCH(double, credito);
    QFETCH(double, tasa);
    QFETCH(double, valorOm);
    LineaEdicion l;
    // The preset debit of 77 must be overwritten, to 0 when the cancelling side is the credit.
    l.debito = 77;
    VoucherEditing::cancelarDocumentoOm(l, QStringLiteral("FV-12"), saldo, saldoOm);
    QCOMPARE(l.documento, QStringLiteral("FV-12"));
    QCOMPARE(l.debito, debito);
    QCOMPARE(l.credito, credito);
    QCOMPARE(l.tasa, tasa);
    QCOMPARE(l.valorOtraMoneda, valorOm);
    QVERIFY(std::isfinite(l.tasa));
}

void TstVoucherEditor::anotherUserHoldsTheType_data()
{
    // One conflict must be absorbed by the writer's own retries, while 1000 conflicts in a row
    // exhaust them.
    QTest::addColumn<int>("conflictos");   // how many times the other user commits first
    QTest::addColumn<bool>("guardada");    // saved by the editor's own retries
    QTest::newRow("una vez: se guarda al reintentar") << 1 << true;
    QTest::newRow("sin pausa: aviso y la linea sigue en la grilla") << 1000 << false;
}

void TstVoucherEditor::anotherUserHoldsTheType()
{
    QFETCH(int, conflictos);
    QFETCH(bool, guardada);
    const int n = nuevoNumero();
    Editor e(kTipo, n, QDate(year(), 2, 3));
    m_errores.clear();
    // Another user (this test's own connection) touches the type's row and
    // commits after the editor's transaction began: the editor's turn conflicts.
    int pendientes = conflictos;
    // Called when the editor's writer takes its turn on the type. While conflicts remain, it
    // updates the type's row from this test's separate connection, so the editor's transaction
    // meets a change committed after it began.
    e.w->edicion().writer().alTomarTurno = [&] {
        if (pendientes <= 0)
            return;
        --pendientes;
        Db::exec(db(), QStringLiteral("UPDATE TIPOCOMPROBANTE SET DESCRIPCION = DESCRIPCION WHERE CODIGOCOMPANIA = ? "
                                      "AND CODIGOTIPOCOMPROBANTE = ?"),
                 {kCia, kTipo});
    };
    // The line is typed as a user would, so saving goes through the editor's real save path and
    // its retries.
    teclearLinea(*e.w, kCaja, 0, QStringLiteral("1500"), QString());
    QVERIFY(e.w->isVisible());
    // The count must have dropped, proving at least one conflict was actually raised.
    QVERIFY(pendientes < conflictos);   // the conflict did happen
    if (guardada) {
        QCOMPARE(m_errores, QStringList());
        QCOMPARE(items(db(), kTipo, n), QVector<int>{1});
        QCOMPARE(lineas(db(), kTipo, n).first().valor, 1500.0);
        return;
    }
    // One Spanish sentence, never the engine's text; nothing written, the
    // typed line still in its row.
    QCOMPARE(m_errores, QStringList{VoucherWriter::kOcupado});
    QVERIFY(lineas(db(), kTipo, n).isEmpty());
    QCOMPARE(e.w->grid()->currentIndex().row(), 0);
    // The row is still marked as edited with its 1500 debit, so the user can save it again.
    QVERIFY(e.w->modelo()->editada(0));
    QCOMPARE(e.w->modelo()->linea(0).debito, 1500.0);
    // Once the other user is done, saving again stores the line once.
    pendientes = 0;
    QVERIFY(e.w->guardarFilaActual());
    QCOMPARE(items(db(), kTipo, n), QVector<int>{1});
    QCOMPARE(lineas(db(), kTipo, n).first().valor, 1500.0);
}

void TstVoucherEditor::editorScreenshot()
{
    // The busiest demo disbursement, as the bookkeeper sees it.
    const int numero = Db::scalar(db(), QStringLiteral("SELECT FIRST 1 NUMEROCOMPROBANTE FROM MOVIMIENTOCONTABLE WHERE "
                                                       "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CE' GROUP BY "
                                                       "NUMEROCOMPROBANTE ORDER BY COUNT(*) DESC"),
                                  {kCia}).toInt();
    const QDate fecha = Db::scalar(db(), QStringLiteral("SELECT FECHA FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                                        "AND CODIGOTIPOCOMPROBANTE = 'CE' AND NUMEROCOMPROBANTE = ?"),
                                   {kCia, numero}).toDate();
    Editor e(QStringLiteral("CE"), numero, fecha);
    // More than three rows and a zero difference, with debit and credit totals shown identically.
    QVERIFY(e.w->modelo()->rowCount() > 3);
    QCOMPARE(e.w->textoDiferencia(), QStringLiteral("0,00"));
    QCOMPARE(e.w->textoDebitos(), e.w->textoCreditos());
    // A cell on row 1 is selected so the screenshot shows a current cell in the NIT column.
    e.w->grid()->setCurrentIndex(e.w->modelo()->index(1, LineasModelo::Nit));
    QApplication::processEvents();
    // Every detail shows whole; the last column takes the space left.
    QTableView *g = e.w->grid();
    int detalle = 0;
    for (int r = 0; r < e.w->modelo()->rowCount(); ++r)
        detalle = qMax(detalle, g->fontMetrics().horizontalAdvance(e.w->modelo()->linea(r).detalle));
    QVERIFY(detalle > 0);
    QVERIFY(g->columnWidth(LineasModelo::Detalle) >= detalle);
    // The column widths must add up to exactly the viewport width: no gap on the right and no
    // horizontal scrolling.
    int ancho = 0;
    for (int c = 0; c < LineasModelo::Columnas; ++c)
        ancho += g->columnWidth(c);
    QCOMPARE(ancho, g->viewport()->width());
    // The editor fits a 1366x768 screen.
    QVERIFY(e.w->minimumSizeHint().width() <= 1366);
    QVERIFY(e.w->minimumSizeHint().height() <= 768);
    QVERIFY(e.w->width() <= 1366 && e.w->height() <= 768);
    GuiHelper::keepScreenshot(e.w.get(), QStringLiteral("voucher-editor"));

    // The browser shows every column of its list without a scrollbar.
    TFrmContabilizar browser;
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    QVERIFY(browser.seleccionarTipo(QStringLiteral("CE")));
    QApplication::processEvents();
    QVERIFY(browser.grid()->rowCount() > 0);
    QVERIFY(!browser.grid()->horizontalScrollBar()->isVisible());
    int anchoLista = 0;
    for (int c = 0; c < browser.grid()->columnCount(); ++c)
        anchoLista += browser.grid()->columnWidth(c);
    QCOMPARE(anchoLista, browser.grid()->viewport()->width());
    GuiHelper::keepScreenshot(&browser, QStringLiteral("voucher-browser"));
}

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in declaration
// order, with initTestCase first. The moc include is needed because the Q_OBJECT class is declared
// in this file.
QTEST_MAIN(TstVoucherEditor)
#include "tst_vouchereditor.moc"
