/*
 * Tests user permissions over the program menu tree at three levels: `MenuPermissions` over a
 * small hand-built `ModuleTree`, the `TFrmUsuarios` window driven through its buttons, keys and
 * focus, and `UserAdmin` called directly. It also tests the `TFrmAdministrar` editor of the
 * `PROGRAMAS` table. `initTestCase` creates one accounting database and reads the base tree from
 * it. Every later slot shares that database, so each test adds its users under its own codes. The
 * checks read `MENU.OPCIONES`, where character p-1 belongs to tree position p and the root has no
 * character.
 */
#include "Database.h"
#include "FallaInyectada.h"
#include "GuiHelper.h"
#include "MenuPermissions.h"
#include "ModuleTree.h"
#include "TestDb.h"
#include "UntAdministrar.h"
#include "UntUsuarios.h"
#include "UserAdmin.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Builds a `ProgramRow` with only its level set; every other field keeps its default.
ProgramRow row(int level)
{
    ProgramRow r;
    r.nivel = level;
    return r;
}

// Builds a tree from levels alone, giving each row its reading index as its description. For
// {0,1,2}, the descriptions are "0", "1" and "2", because `rows.size() - 1` right after the append
// is the new row's index.
ModuleTree treeOf(const QVector<int> &levels)
{
    QVector<ProgramRow> rows;
    for (int level : levels) {
        rows << row(level);
        rows.last().descripcion = QString::number(rows.size() - 1);
    }
    ModuleTree t;
    t.build(rows);
    return t;
}

// Finds a node by the reading position of its row, with a linear scan, because node indexes need
// not equal positions. Returns -1 when no node has that position.
int nodeOfPosition(const ModuleTree &t, int position)
{
    for (int n = 0; n < t.nodes().size(); ++n)
        if (t.nodes().at(n).position == position)
            return n;
    return -1;
}

// The window's messages and questions, answered from the test.
struct Window
{
    // Built with the test connection and the shared base tree; the other members only capture what
    // this window would otherwise show.
    TFrmUsuarios w;
    QStringList shown;
    QStringList asked;
    // Value returned to every confirmation; a test sets it before clicking to pick OK (true) or
    // Cancel (false).
    bool answer = true;

    // Swaps the window's message and question hooks for recorders, so no modal box blocks the
    // test. It then shows and activates the window, because the focus checks below only work in
    // the active window.
    Window(QSqlDatabase db, const ModuleTree &base) : w(db, base)
    {
        w.mostrar = [this](QWidget *, const QString &m) { shown << m; };
        w.confirmar = [this](QWidget *, const QString &q) {
            asked << q;
            return answer;
        };
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
};

} // namespace

// QtTest runs these private slots in declaration order against one shared database, so users added
// by one slot are still there in the next.
class TstUsers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void permissionsFromOpciones_data();
    void permissionsFromOpciones();
    void keysApplyBelow_data();
    void keysApplyBelow();
    void opcionesByPosition();

    void refusingAModuleRefusesItsPrograms();
    void protectedNamesStoreEverything_data();
    void protectedNamesStoreEverything();
    void newUserWithoutTouchingTheTree();
    void newUserCodeMustBeANumber_data();
    void newUserCodeMustBeANumber();
    void deletedUserKeepsItsMenuRow();
    void protectedNamesCannotBeDeleted_data();
    void protectedNamesCannotBeDeleted();
    void modesAndButtons();
    void passwordsMustMatch();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void screenshot();

    void programTableEditor();
    void programTableAllOrNothing();

private:
    // Inserts an active user whose password is "clave" followed by the code. A `MENU` row is added
    // only when `opciones` is not a null `QString`.
    void addUser(int code, const QString &name, const QString &opciones = QString());
    // Stored `OPCIONES` of a user, or a marker text when `Db::scalar` gives an invalid value.
    QString opciones(int code);
    bool userExists(int code);

    // File of the test database created in `initTestCase`.
    QString m_path;
    std::unique_ptr<TestDb::Connection> m_conn;
    // Tree read from the test database's program rows; every window test is built on it.
    ModuleTree m_base;
};

// The database is created first, then opened as the main database and through a test connection,
// and only then are the program rows read. The size check makes sure the seed has enough rows for
// tests that index the root's second child.
void TstUsers::initTestCase()
{
    m_path = TestDb::newAccounting(QStringLiteral("usuarios.fdb"));
    Db::open(Db::kMain, m_path);
    m_conn = std::make_unique<TestDb::Connection>(m_path);
    m_base.build(ModuleTree::readRows(m_conn->db()));
    QVERIFY(m_base.nodes().size() > 10);
}

// The password "clave<code>" (for example "clave20") is what the window tests expect to see loaded
// into both password boxes.
void TstUsers::addUser(int code, const QString &name, const QString &opciones)
{
    Db::exec(m_conn->db(), QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE, CLAVE, ACTIVO, FECHAHORA) VALUES (?, ?, ?, 'S', ?)"),
             {code, name, QStringLiteral("clave%1").arg(code), QDateTime(QDate(2026, 1, 5), QTime(8, 30))});
    // A null `opciones` means "no MENU row", which the window must read as everything allowed.
    if (!opciones.isNull())
        Db::exec(m_conn->db(), QStringLiteral("INSERT INTO MENU (CODIGOUSUARIO, OPCIONES) VALUES (?, ?)"), {code, opciones});
}

QString TstUsers::opciones(int code)
{
    const QVariant v = Db::scalar(m_conn->db(), QStringLiteral("SELECT OPCIONES FROM MENU WHERE CODIGOUSUARIO = ?"), {code});
    // The marker compares unequal to any real opciones string, so a missing row fails a comparison
    // instead of passing as empty.
    return v.isValid() ? Db::valueText(v) : QStringLiteral("<sin fila>");
}

bool TstUsers::userExists(int code)
{
    // True only when exactly one user row has this code.
    return Db::scalar(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = ?"), {code}).toInt() == 1;
}

// ---------------------------------------------------------------------------
// The permission tree without a window. Positions: 0 root, 1 module A
// (2, 3), 4 module B (5, 6).

void TstUsers::permissionsFromOpciones_data()
{
    // Tree positions: 0 is the root, 1 is a module over 2 and 3, 4 is a module over 5 and 6.
    // `stored` holds one character per position 1..6, while `images` gives the image digit of all
    // seven positions.
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("images");   // image of positions 0..6
    QTest::addColumn<QString>("saved");
    // No row allows everything. Extra stored characters are dropped: 200 characters save as 6.
    QTest::newRow("sin fila de MENU") << false << QString() << "1111111" << "111111";
    QTest::newRow("todo permitido") << true << QString(200, '1') << "1111111" << "111111";
    QTest::newRow("módulo negado") << true << "100111" << "1100111" << "100111";
    // Missing characters count as allowed: "10" refuses only position 2, and positions 3..6 come
    // back as '1'.
    QTest::newRow("opciones cortas") << true << "10" << "1101111" << "101111";
    // Any character but '0' allows and is saved as '1'. In "x0 1x0", positions 2 and 6 are refused
    // and the rest are allowed.
    QTest::newRow("otro carácter permite") << true << "x0 1x0" << "1101110" << "101110";
}

void TstUsers::permissionsFromOpciones()
{
    QFETCH(bool, hasRow);
    QFETCH(QString, stored);
    QFETCH(QString, images);
    QFETCH(QString, saved);
    const ModuleTree t = treeOf({0, 1, 2, 2, 1, 2, 2});
    MenuPermissions p;
    // An empty optional stands for a user without a `MENU` row.
    p.load(t, hasRow ? std::optional<QString>(stored) : std::nullopt);
    QString got;
    // Images are collected by position, not node index, so the expected string reads in stored
    // order.
    for (int pos = 0; pos < 7; ++pos)
        got += QString::number(p.image(nodeOfPosition(t, pos)));
    QCOMPARE(got, images);
    QCOMPARE(p.opciones(), saved);
}

void TstUsers::keysApplyBelow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("action");   // toggle (double click), space, insert, delete
    QTest::addColumn<QString>("saved");
    // "delete" and "insert" set a node and everything below it to refused or allowed; "space"
    // flips the node and sets its subtree to the node's new value; "toggle" changes only the node.
    QTest::newRow("Supr en un módulo niega sus programas") << "111111" << 1 << "delete" << "000111";
    QTest::newRow("Insert en un módulo los permite") << "000000" << 4 << "insert" << "000111";
    // Position 1 goes from allowed to refused, and positions 2 and 3 follow it. Position 2 ends
    // refused even though it already was, so the subtree is set rather than each node flipped.
    QTest::newRow("Espacio cambia el módulo y todo lo de abajo") << "101111" << 1 << "space" << "000111";
    // Refused module 1 becomes allowed, so positions 1..3 all read '1', including position 3,
    // which was already allowed.
    QTest::newRow("Espacio en un módulo negado") << "001111" << 1 << "space" << "111111";
    QTest::newRow("doble clic cambia solo el nodo") << "111111" << 1 << "toggle" << "011111";
    // On a program with no children, delete refuses only that position.
    QTest::newRow("Supr en un programa") << "111111" << 6 << "delete" << "111110";
}

void TstUsers::keysApplyBelow()
{
    QFETCH(QString, start);
    QFETCH(int, position);
    QFETCH(QString, action);
    QFETCH(QString, saved);
    const ModuleTree t = treeOf({0, 1, 2, 2, 1, 2, 2});
    MenuPermissions p;
    p.load(t, start);
    const int node = nodeOfPosition(t, position);
    // Maps the action to the `MenuPermissions` call; `setBelow`'s flag is true only for "insert".
    if (action == QLatin1String("toggle"))
        p.toggle(node);
    else if (action == QLatin1String("space"))
        p.toggleBelow(node);
    else
        p.setBelow(node, action == QLatin1String("insert"));
    QCOMPARE(p.opciones(), saved);
}

void TstUsers::opcionesByPosition()
{
    // A level that climbs back and then jumps down again hangs a row under an
    // earlier module: the display order is then not the reading order, and
    // character k must still belong to position k.
    const ModuleTree t = treeOf({0, 1, 2, 1, 3});   // position 4 hangs under 2
    // Every row is still displayed even though one is attached out of reading order.
    QCOMPARE(t.displayOrder().size(), 5);
    QVERIFY(t.nodes().at(nodeOfPosition(t, 4)).parent == nodeOfPosition(t, 2));
    MenuPermissions p;
    p.load(t, std::nullopt);
    p.setBelow(nodeOfPosition(t, 3), false);   // module 3 has no nodes below
    // Refusing module 3 changes only character 3 of the four.
    QCOMPARE(p.opciones(), QStringLiteral("1101"));
    p.setBelow(nodeOfPosition(t, 1), false);   // 1, 2 and the 4 under 2
    QCOMPARE(p.opciones(), QStringLiteral("0000"));
}

// ---------------------------------------------------------------------------
// The window.

void TstUsers::refusingAModuleRefusesItsPrograms()
{
    // No `MENU` row is written, so the user starts with everything allowed.
    addUser(20, QStringLiteral("Beatriz"));
    Window win(m_conn->db(), m_base);
    TFrmUsuarios &w = win.w;
    QVERIFY(w.irAUsuario(20));
    QCOMPARE(w.EdNombre->text(), QStringLiteral("Beatriz"));
    // Both password boxes show the stored password after moving to the user.
    QCOMPARE(w.EdClave->text(), QStringLiteral("clave20"));
    QCOMPARE(w.EdConfirmacion->text(), QStringLiteral("clave20"));
    QCOMPARE(w.modo(), TFrmUsuarios::Modo::Navegar);

    // Entering the tree edits the user; Supr on the second module refuses it
    // and all its programs.
    const int module = m_base.nodes().at(0).children.at(1);
    const int modulePos = m_base.nodes().at(module).position;
    QVector<int> programs;
    for (int c : m_base.nodes().at(module).children)
        programs << m_base.nodes().at(c).position;
    QVERIFY(!programs.isEmpty());
    // A mouse-reason focus on the tree switches a non-protected user into editing.
    w.Menu->setFocus(Qt::MouseFocusReason);
    QCOMPARE(w.modo(), TFrmUsuarios::Modo::Modificando);
    QCOMPARE(w.LblEstado->text(), QStringLiteral("Modificando"));
    // Items are looked up by row position, the same key the stored string uses.
    w.Menu->setCurrentItem(w.itemDePosicion(modulePos));
    QTest::keyClick(w.Menu, Qt::Key_Delete);
    QCOMPARE(w.permisos().image(module), int(MenuPermissions::Refused));
    QVERIFY(w.BtnGuardar->isEnabled());
    w.BtnGuardar->click();
    // Any message from the window during saving would be an error, so none may be shown.
    QVERIFY2(win.shown.isEmpty(), qPrintable(win.shown.join('|')));
    QCOMPARE(w.modo(), TFrmUsuarios::Modo::Navegar);

    const QString stored = opciones(20);
    // One character per non-root node of the base tree.
    QCOMPARE(stored.size(), m_base.nodes().size() - 1);
    for (int p = 1; p < m_base.nodes().size(); ++p) {
        const bool refused = p == modulePos || programs.contains(p);
        // The expected characters cover the module and its direct children; every other position
        // must stay '1'.
        QCOMPARE(stored.at(p - 1), QLatin1Char(refused ? '0' : '1'));
    }
    // Shown again as stored.
    QVERIFY(w.irAUsuario(1));
    QVERIFY(w.irAUsuario(20));
    // `cacheKey` equality checks that the item carries the same icon that `iconoPermiso` returns
    // for a refused node.
    QCOMPARE(w.itemDePosicion(programs.first())->icon(0).cacheKey(),
             TFrmUsuarios::iconoPermiso(MenuPermissions::Refused).cacheKey());
}

void TstUsers::protectedNamesStoreEverything_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("everything");
    // The protected names are matched exactly as listed: "ADMIN" and "Admin" are protected, while
    // lower-case "admin" is not.
    QTest::newRow("ADMIN") << "ADMIN" << true;
    QTest::newRow("Admin") << "Admin" << true;
    QTest::newRow("ADMINISTRADOR") << "ADMINISTRADOR" << true;
    QTest::newRow("admin no es protegido") << "admin" << false;
}

void TstUsers::protectedNamesStoreEverything()
{
    QFETCH(QString, name);
    QFETCH(bool, everything);
    // Static so each data row gets a fresh code (31, 32, ...), since users persist in the shared
    // database.
    static int code = 30;
    ++code;
    // "0000" refuses positions 1..4 before the window opens.
    addUser(code, name, QStringLiteral("0000"));
    Window win(m_conn->db(), m_base);
    TFrmUsuarios &w = win.w;
    QVERIFY(w.irAUsuario(code));
    // The tree shows the refusals; a protected name does not go into edit
    // mode by entering the tree, so the test asks for it.
    QCOMPARE(w.permisos().image(nodeOfPosition(m_base, 1)), int(MenuPermissions::Refused));
    w.Menu->setFocus(Qt::MouseFocusReason);
    // Only non-protected users enter edit mode from tree focus; protected ones need the Modificar
    // click below.
    QCOMPARE(w.modo() == TFrmUsuarios::Modo::Modificando, !everything);
    // Saves without changing anything, so the stored string shows only what the save itself does.
    w.BtnModificar->click();
    w.BtnGuardar->click();
    QVERIFY2(win.shown.isEmpty(), qPrintable(win.shown.join('|')));
    const QString stored = opciones(code);
    // A protected name stores 200 '1's whatever the tree holds. Others keep their refusals: "0000"
    // plus position 5, which was missing and so allowed, reads "00001".
    if (everything)
        QCOMPARE(stored, QString(200, '1'));
    else
        QCOMPARE(stored.left(5), QStringLiteral("00001"));
}

void TstUsers::newUserWithoutTouchingTheTree()
{
    Window win(m_conn->db(), m_base);
    TFrmUsuarios &w = win.w;
    // Insertar starts a blank record: empty password, active checked, focus on the name.
    w.BtnInsertar->click();
    QCOMPARE(w.modo(), TFrmUsuarios::Modo::Creando);
    QCOMPARE(w.LblEstado->text(), QStringLiteral("Creando"));
    QVERIFY(w.EdClave->text().isEmpty());
    QVERIFY(w.ChkActivo->isChecked());
    QCOMPARE(QApplication::focusWidget(), w.EdNombre);
    // The code is set directly; only name and passwords are typed, so Return can be checked to
    // move focus.
    w.EdCodigo->setText(QStringLiteral("40"));
    QTest::keyClicks(w.EdNombre, QStringLiteral("Carlos"));
    QTest::keyClick(w.EdNombre, Qt::Key_Return);   // Enter moves on
    QCOMPARE(QApplication::focusWidget(), w.EdClave);
    QTest::keyClicks(w.EdClave, QStringLiteral("pino"));
    QTest::keyClick(w.EdClave, Qt::Key_Return);
    QTest::keyClicks(w.EdConfirmacion, QStringLiteral("pino"));
    QTest::keyClick(w.EdConfirmacion, Qt::Key_Return);
    // Matching password and confirmation raise no message when leaving the confirmation.
    QVERIFY(win.shown.isEmpty());
    w.BtnGuardar->click();
    QVERIFY2(win.shown.isEmpty(), qPrintable(win.shown.join('|')));
    // Without touching the tree, a new user stores everything allowed, one '1' per non-root node.
    QCOMPARE(opciones(40), QString(m_base.nodes().size() - 1, '1'));
    QCOMPARE(Db::valueText(Db::scalar(m_conn->db(), QStringLiteral("SELECT CLAVE FROM USUARIOS WHERE CODIGO = 40"))),
             QStringLiteral("pino"));
    QCOMPARE(Db::valueText(Db::scalar(m_conn->db(), QStringLiteral("SELECT ACTIVO FROM USUARIOS WHERE CODIGO = 40"))),
             QStringLiteral("S"));
    QCOMPARE(w.usuarioActual()->codigo, 40);
}

void TstUsers::newUserCodeMustBeANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // An empty code and a zero code are refused with different messages; 0 lies outside the range
    // 1 to 999999999 that the message names.
    QTest::newRow("empty") << "" << "Código del usuario: Digite un número";
    QTest::newRow("zero") << "0" << "Código del usuario: El número 0 está fuera del rango permitido (1 a 999999999)";
}

void TstUsers::newUserCodeMustBeANumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // User count taken before, so a refused save must leave it unchanged.
    const int users = Db::scalar(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt();
    Window win(m_conn->db(), m_base);
    TFrmUsuarios &w = win.w;
    w.BtnInsertar->click();
    w.EdCodigo->setText(typed);
    QTest::keyClicks(w.EdNombre, QStringLiteral("Sin Codigo"));
    w.BtnGuardar->click();
    // Exactly one message, and the window stays in Creando.
    QCOMPARE(win.shown, QStringList{message});
    QCOMPARE(w.modo(), TFrmUsuarios::Modo::Creando);
    QCOMPARE(Db::scalar(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt(), users);
}

void TstUsers::deletedUserKeepsItsMenuRow()
{
    // Twenty-two characters: positions 1 and 22 refused, 2..21 allowed.
    const QString refused = QStringLiteral("0") + QString(20, '1') + QStringLiteral("0");
    addUser(50, QStringLiteral("Diana"), refused);
    Window win(m_conn->db(), m_base);
    TFrmUsuarios &w = win.w;
    QVERIFY(w.irAUsuario(50));

    // Cancel keeps the user; OK deletes it and leaves its MENU row.
    win.answer = false;
    // Cancel: one confirmation asked, user kept, status still "Eliminando".
    w.BtnEliminar->click();
    QCOMPARE(win.asked, QStringList{UserAdmin::kConfirmDelete});
    QVERIFY(userExists(50));
    QCOMPARE(w.LblEstado->text(), QStringLiteral("Eliminando"));
    win.answer = true;
    w.BtnEliminar->click();
    // After OK, the user row is gone but its `MENU` row is left as stored, and the window can no
    // longer move to that code.
    QVERIFY(!userExists(50));
    QCOMPARE(opciones(50), refused);
    QVERIFY(!w.irAUsuario(50));

    // A new user with the same code starts from that row and keeps it.
    w.BtnInsertar->click();
    w.EdCodigo->clear();
    // Typing the freed code while creating loads the leftover row, so position 1 shows refused
    // before saving.
    QTest::keyClicks(w.EdCodigo, QStringLiteral("50"));
    QCOMPARE(w.permisos().image(nodeOfPosition(m_base, 1)), int(MenuPermissions::Refused));
    w.EdNombre->setText(QStringLiteral("Diego"));
    w.BtnGuardar->click();
    QVERIFY2(win.shown.isEmpty(), qPrintable(win.shown.join('|')));
    QVERIFY(userExists(50));
    // The 22 leftover characters are kept and padded with '1' up to one character per non-root
    // node. With 40 nodes, that is 22 plus 17 '1's.
    QCOMPARE(opciones(50), refused + QString(m_base.nodes().size() - 1 - refused.size(), '1'));
}

void TstUsers::protectedNamesCannotBeDeleted_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Administrador") << "Administrador";
    QTest::newRow("ADMINISTRADOR") << "ADMINISTRADOR";
    QTest::newRow("Admin") << "Admin";
    QTest::newRow("ADMIN") << "ADMIN";
}

void TstUsers::protectedNamesCannotBeDeleted()
{
    QFETCH(QString, name);
    // Static counter gives each data row its own code from 61 upwards; "Administrador" uses the
    // seed user instead.
    static int next = 60;
    int code = 1;   // the seed administrator
    if (name != QLatin1String("Administrador")) {
        code = ++next;
        addUser(code, name);
    }
    Window win(m_conn->db(), m_base);
    QVERIFY(win.w.irAUsuario(code));
    win.w.BtnEliminar->click();
    // The refusal is shown without asking for confirmation, and the user remains.
    QCOMPARE(win.shown, QStringList{UserAdmin::kNoDeleteAdmin});
    QVERIFY(win.asked.isEmpty());
    QVERIFY(userExists(code));
    // The same rule without the window.
    UserAdmin admin(m_conn->db());
    bool asked = false;
    QString message;
    // The callback records whether it was called and returns true. The result `Refused` with
    // `asked` still false shows `UserAdmin` refuses before asking.
    QCOMPARE(admin.remove(*win.w.usuarioActual(), [&](const QString &) { return asked = true; }, &message),
             UserAdmin::DeleteResult::Refused);
    QVERIFY(!asked);
    QCOMPARE(message, UserAdmin::kNoDeleteAdmin);
}

void TstUsers::modesAndButtons()
{
    Window win(m_conn->db(), m_base);
    TFrmUsuarios &w = win.w;
    // Enabled state as five digits in the order Insertar, Modificar, Eliminar, Guardar, Cancelar:
    // "11100" while browsing, "00011" while editing.
    auto enabled = [&w] {
        QString s;
        for (QPushButton *b : {w.BtnInsertar, w.BtnModificar, w.BtnEliminar, w.BtnGuardar, w.BtnCancelar})
            s += b->isEnabled() ? '1' : '0';
        return s;
    };
    QCOMPARE(w.windowTitle(), QStringLiteral("Definición de usuarios"));
    QCOMPARE(w.LblEstado->text(), QStringLiteral("Navegar"));
    QCOMPARE(enabled(), QStringLiteral("11100"));
    w.BtnModificar->click();
    QCOMPARE(w.LblEstado->text(), QStringLiteral("Modificando"));
    QCOMPARE(enabled(), QStringLiteral("00011"));
    // In edit mode, Escape only cancels; in Navegar, the same key closes the window.
    QTest::keyClick(&w, Qt::Key_Escape);   // cancels, the window stays
    QVERIFY(w.isVisible());
    QCOMPARE(w.LblEstado->text(), QStringLiteral("Navegar"));
    QCOMPARE(enabled(), QStringLiteral("11100"));

    // Typing in a field edits the row; Cancelar puts the stored values back.
    const QString before = w.EdNombre->text();
    // Typing into the name puts the window into editing, and Cancelar restores the stored name.
    QTest::keyClicks(w.EdNombre, QStringLiteral("zz"));
    QCOMPARE(w.modo(), TFrmUsuarios::Modo::Modificando);
    w.BtnCancelar->click();
    QCOMPARE(w.EdNombre->text(), before);

    // Entering the password box edits the row too.
    w.EdClave->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.modo(), TFrmUsuarios::Modo::Modificando);
    w.BtnCancelar->click();
    QTest::keyClick(&w, Qt::Key_Escape);   // in Navegar, Escape closes
    QVERIFY(!w.isVisible());
}

void TstUsers::passwordsMustMatch()
{
    addUser(70, QStringLiteral("Elena"));
    Window win(m_conn->db(), m_base);
    TFrmUsuarios &w = win.w;
    QVERIFY(w.irAUsuario(70));
    w.BtnModificar->click();
    // Focus is moved by hand around each `setText` because the mismatch check runs when focus
    // leaves the confirmation box.
    w.EdClave->setFocus();
    w.EdClave->setText(QStringLiteral("nueva"));
    w.EdConfirmacion->setFocus();
    w.EdConfirmacion->setText(QStringLiteral("nuevo"));
    w.EdNombre->setFocus();   // leaving "Confirmacion"
    QCOMPARE(win.shown, QStringList{UserAdmin::kPasswordsDiffer});
    // After the mismatch message, focus returns to the password box.
    QCOMPARE(QApplication::focusWidget(), w.EdClave);
    // Saving with a mismatch shows a second message, stays in Modificando and leaves the stored
    // password unchanged.
    w.BtnGuardar->click();   // still different: not stored
    QCOMPARE(win.shown.size(), 2);
    QCOMPARE(w.modo(), TFrmUsuarios::Modo::Modificando);
    QCOMPARE(Db::valueText(Db::scalar(m_conn->db(), QStringLiteral("SELECT CLAVE FROM USUARIOS WHERE CODIGO = 70"))),
             QStringLiteral("clave70"));
    w.EdConfirmacion->setText(QStringLiteral("nueva"));
    // `guardar` returns true once both boxes match, and the new password is stored.
    QVERIFY(w.guardar());
    QCOMPARE(Db::valueText(Db::scalar(m_conn->db(), QStringLiteral("SELECT CLAVE FROM USUARIOS WHERE CODIGO = 70"))),
             QStringLiteral("nueva"));
}

void TstUsers::badInputIsRefused_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("message");
    // Code 0 is "no code"; blank spaces count as no name; code 1 is the seed user, so it repeats;
    // 999 with `isNew` false is an edit of a user that does not exist.
    QTest::newRow("sin código") << 0 << "Fabio" << true << "Digite el código del usuario (un número entero mayor que cero)";
    QTest::newRow("sin nombre") << 81 << "  " << true << "Digite el nombre del usuario";
    QTest::newRow("código repetido") << 1 << "Otro" << true << "Ya existe un usuario con el código 1";
    QTest::newRow("usuario borrado") << 999 << "Nadie" << false << "El usuario 999 ya no existe";
}

void TstUsers::badInputIsRefused()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(bool, isNew);
    QFETCH(QString, message);
    UserAdmin admin(m_conn->db());
    UserRecord u;
    u.codigo = code;
    u.nombre = name;
    const int users = Db::scalar(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt();
    try {
        // `save` must throw `UserAdminError` for each row; returning normally fails the test.
        admin.save(u, isNew, QStringLiteral("1"));
        QFAIL("guardado");
    } catch (const UserAdminError &e) {
        QCOMPARE(e.message(), message);
    }
    // A refused save adds no user.
    QCOMPARE(Db::scalar(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt(), users);
}

void TstUsers::screenshot()
{
    // Positions 1..14 allowed and 15..22 refused, so the picture shows both icons.
    addUser(90, QStringLiteral("Gloria Restrepo"), QStringLiteral("1111111111111100000000"));
    Window win(m_conn->db(), m_base);
    TFrmUsuarios &w = win.w;
    QVERIFY(w.irAUsuario(90));
    GuiHelper::keepScreenshot(&w, QStringLiteral("usuarios"));
    w.Menu->setFocus(Qt::MouseFocusReason);
    // Expands the root's second module and presses Delete on its second program, so the second
    // picture shows an edit in progress.
    QTreeWidgetItem *module = w.itemDePosicion(m_base.nodes().at(m_base.nodes().at(0).children.at(1)).position);
    module->setExpanded(true);
    w.Menu->setCurrentItem(module->child(1));
    QTest::keyClick(w.Menu, Qt::Key_Delete);
    GuiHelper::keepScreenshot(&w, QStringLiteral("usuarios-modificando"));
    // Cancel leaves the user's stored row unchanged.
    w.BtnCancelar->click();
}

// ---------------------------------------------------------------------------
// The program table editor.

void TstUsers::programTableEditor()
{
    TFrmAdministrar w(m_conn->db());
    // Any message from the editor fails the test; every confirmation is answered yes.
    w.mostrar = [](QWidget *, const QString &m) { QFAIL(qPrintable(m)); };
    w.confirmar = [](QWidget *, const QString &) { return true; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("INSERTA MENU"));
    QSqlTableModel *m = w.modelo();
    const int rows = m_base.nodes().size();
    // One model row per node of the base tree, and the preview tree has one top item mirroring the
    // root's children.
    QCOMPARE(m->rowCount(), rows);
    QCOMPARE(m->data(m->index(0, TFrmAdministrar::DESCRIPCION)).toString(), m_base.row(0).descripcion);
    QCOMPARE(w.Arbol->topLevelItemCount(), 1);
    QCOMPARE(w.Arbol->topLevelItem(0)->childCount(), m_base.nodes().at(0).children.size());

    // Navigation follows the memo.
    w.NavUltimo->click();
    // At the last row, the memo shows that row's observation and Siguiente is disabled.
    QCOMPARE(w.filaActual(), rows - 1);
    QCOMPARE(w.MemoObservacion->toPlainText(), m_base.row(rows - 1).observacion);
    QVERIFY(!w.NavSiguiente->isEnabled());
    w.NavPrimero->click();
    QCOMPARE(w.filaActual(), 0);

    // A new module at the end with one program, stored and previewed.
    w.NavUltimo->click();
    // Each call inserts after the current row and fills number, description, level and program,
    // then sets the memo text.
    auto add = [&](double number, const QString &text, int level, int program) {
        w.NavInsertar->click();
        const int r = w.filaActual();
        m->setData(m->index(r, TFrmAdministrar::NUMEROPROGRAMA), number);
        m->setData(m->index(r, TFrmAdministrar::DESCRIPCION), text);
        m->setData(m->index(r, TFrmAdministrar::NIVEL), level);
        m->setData(m->index(r, TFrmAdministrar::PROGRAMA), program);
        w.MemoObservacion->setPlainText(QStringLiteral("Nota de %1 con tilde: año").arg(text));
    };
    add(99000, QStringLiteral("Módulo Nuevo"), 1, 0);
    // Level 2 after a level-1 row places this program under the new module.
    add(99001, QStringLiteral("Programa Nuevo"), 2, 74);
    QVERIFY(w.NavGrabar->isEnabled());
    QVERIFY(w.grabar());
    // Ordered by number, so the module comes first and the program second. The observation is read
    // as a blob to check that accented text survives.
    QSqlQuery q = Db::exec(m_conn->db(), QStringLiteral("SELECT DESCRIPCION, NIVEL, PROGRAMA, OBSERVACION FROM PROGRAMAS "
                                                        "WHERE NUMEROPROGRAMA >= 99000 ORDER BY NUMEROPROGRAMA"));
    QVERIFY(q.next());
    QCOMPARE(Db::text(q, 0), QStringLiteral("Módulo Nuevo"));
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toInt(), 74);
    QCOMPARE(Db::blobText(q, 3), QStringLiteral("Nota de Programa Nuevo con tilde: año"));
    // Rebuilds the preview; the new module is the root's last child, with the program under it.
    w.BtnAlimentar->click();
    QTreeWidgetItem *root = w.Arbol->topLevelItem(0);
    QTreeWidgetItem *last = root->child(root->childCount() - 1);
    QCOMPARE(last->text(0), QStringLiteral("Módulo Nuevo"));
    QCOMPARE(last->childCount(), 1);
    QCOMPARE(last->child(0)->text(0), QStringLiteral("Programa Nuevo"));
    GuiHelper::keepScreenshot(&w, QStringLiteral("administrar"));

    // Deleting both rows again.
    w.NavUltimo->click();
    w.NavEliminar->click();
    w.NavAnterior->click();
    w.NavEliminar->click();
    QVERIFY(w.grabar());
    QCOMPARE(Db::scalar(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM PROGRAMAS WHERE NUMEROPROGRAMA >= 99000")).toInt(), 0);
    QCOMPARE(m->rowCount(), rows);
}

// Users' rights are positions over the program rows: a save refused half
// way (here the second of two new rows) must leave the table as it was,
// including a row deleted in the same save.
void TstUsers::programTableAllOrNothing()
{
    TFrmAdministrar w(m_conn->db());
    QStringList shown;
    w.mostrar = [&shown](QWidget *, const QString &m) { shown << m; };
    w.confirmar = [](QWidget *, const QString &) { return true; };
    w.show();
    QSqlTableModel *m = w.modelo();
    // Baseline model rows, stored rows, and the largest stored number.
    const int rows = m->rowCount();
    const QString total = QStringLiteral("SELECT COUNT(*) FROM PROGRAMAS");
    const int stored = Db::scalar(m_conn->db(), total).toInt();
    const QVariant lastNumber = Db::scalar(m_conn->db(), QStringLiteral("SELECT MAX(NUMEROPROGRAMA) FROM PROGRAMAS"));
    w.NavUltimo->click();
    // Deletes the model's last row, which the check below looks for by `MAX(NUMEROPROGRAMA)`.
    w.NavEliminar->click();
    for (double number : {99100.0, 99101.0}) {
        w.NavUltimo->click();
        w.NavInsertar->click();
        const int r = w.filaActual();
        m->setData(m->index(r, TFrmAdministrar::NUMEROPROGRAMA), number);
        m->setData(m->index(r, TFrmAdministrar::DESCRIPCION), QStringLiteral("Programa %1").arg(number));
    }
    {
        // Scoped to this block. It targets inserts into `PROGRAMAS` with the condition
        // `NEW.NUMEROPROGRAMA = 99101`, so only the second new row is refused, after the deletion
        // and the first insert have been sent.
        FallaInyectada falla(m_conn->db(), QStringLiteral("PROGRAMAS"), QStringLiteral("INSERT"),
                             QStringLiteral("NEW.NUMEROPROGRAMA = 99101"));
        QVERIFY(!w.grabar());
    }
    // A single message carrying the all-or-nothing prefix.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.at(0).startsWith(QStringLiteral("No se pudo grabar la tabla de programas; no se grabó ningún cambio: ")),
             qPrintable(shown.at(0)));
    // Table size unchanged, the deleted row still stored, row 99100 not stored, and the model back
    // to its old rows with no pending changes.
    QCOMPARE(Db::scalar(m_conn->db(), total).toInt(), stored);
    QCOMPARE(Db::scalar(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM PROGRAMAS WHERE NUMEROPROGRAMA = ?"), {lastNumber}).toInt(), 1);
    QCOMPARE(Db::scalar(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM PROGRAMAS WHERE NUMEROPROGRAMA >= 99100")).toInt(), 0);
    QCOMPARE(m->rowCount(), rows);
    QVERIFY(!m->isDirty());
}

// Generates `main`, which creates the application and runs every slot of `TstUsers`.
QTEST_MAIN(TstUsers)
#include "tst_users.moc"
