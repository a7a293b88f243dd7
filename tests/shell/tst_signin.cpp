#include "Database.h"
#include "Dispatcher.h"
#include "DmGeneral.h"
#include "ModuleTree.h"
#include "Session.h"
#include "TestDb.h"
#include "UntContabilidad.h"
#include "UntLogin.h"
#include "GuiHelper.h"

#include <QtTest>

namespace {

ProgramRow row(const QString &text, int level, int program = 0)
{
    ProgramRow r;
    r.descripcion = text;
    r.nivel = level;
    r.programa = program;
    return r;
}

// The tree as "text(children...)" in display order, for compact comparisons.
QString shape(const ModuleTree &t)
{
    std::function<QString(int)> one = [&](int node) {
        QString s = t.row(node).descripcion;
        const QVector<int> kids = t.visibleChildren(node);
        if (!kids.isEmpty()) {
            QStringList parts;
            for (int k : kids)
                parts << one(k);
            s += QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return s;
    };
    QStringList tops;
    for (int top : t.topLevel())
        tops << one(top);
    return tops.join(QLatin1Char(';'));
}

struct Login
{
    TFrmLogin dialog;
    QStringList shown;
    explicit Login(QSqlDatabase db) : dialog(db)
    {
        dialog.mostrar = [this](QWidget *, const QString &m) { shown << m; };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

} // namespace

class TstSignIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void treeLevels_data();
    void treeLevels();
    void treeFilter_data();
    void treeFilter();
    void sameDescriptionRunsFirstRow();
    void userAndPassword();
    void fourthFailedStepEndsTheProgram();
    void passwordChange();
    void logRows();
    void mainWindowSignIn();

private:
    QString m_db;
    std::unique_ptr<TestDb::Connection> m_conn;
};

void TstSignIn::initTestCase()
{
    m_db = TestDb::newAccounting(QStringLiteral("entrada.fdb"));
    Db::open(Db::kMain, m_db);
    m_conn = std::make_unique<TestDb::Connection>(m_db);
    // A user whose stored password keeps the CHAR column's blanks.
    Db::exec(m_conn->db(), QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE, CLAVE, ACTIVO) VALUES (?, ?, ?, ?)"),
             {7, QStringLiteral("Ana"), QStringLiteral("sol"), QStringLiteral("S")});
    Db::exec(m_conn->db(), QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE, CLAVE, ACTIVO) VALUES (?, ?, ?, ?)"),
             {8, QStringLiteral("Admin"), QStringLiteral("x"), QStringLiteral("S")});
}

void TstSignIn::treeLevels_data()
{
    QTest::addColumn<QVector<int>>("levels");
    QTest::addColumn<QString>("expected");
    // Rows are named by their position.
    QTest::newRow("raíz, módulos y programas") << QVector<int>{0, 1, 2, 2, 1, 2} << "0(1(2,3),4(5))";
    QTest::newRow("módulo vacío antes de otro") << QVector<int>{0, 1, 1, 2, 2} << "0(1,2(3,4))";
    QTest::newRow("vuelve dos niveles") << QVector<int>{0, 1, 2, 3, 1, 2} << "0(1(2(3)),4(5))";
    QTest::newRow("segunda raíz") << QVector<int>{0, 1, 0, 1} << "0(1);2(3)";
}

void TstSignIn::treeLevels()
{
    QFETCH(QVector<int>, levels);
    QFETCH(QString, expected);
    QVector<ProgramRow> rows;
    for (int i = 0; i < levels.size(); ++i)
        rows << row(QString::number(i), levels.at(i));
    ModuleTree t;
    t.build(rows);
    QCOMPARE(shape(t), expected);
}

void TstSignIn::treeFilter_data()
{
    QTest::addColumn<QString>("opciones");
    QTest::addColumn<QString>("expected");
    // Positions: 0 root, 1 module A (2, 3), 4 module B (5, 6).
    QTest::newRow("todo") << QString(200, '1') << "0(1(2,3),4(5,6))";
    QTest::newRow("módulo negado oculta sus programas") << "1110" << "0(1(2,3))";
    QTest::newRow("programa negado") << "101111" << "0(1(3),4(5,6))";
    QTest::newRow("opciones cortas dejan el resto") << "10" << "0(1(3),4(5,6))";
    QTest::newRow("vacías") << "" << "0(1(2,3),4(5,6))";
    QTest::newRow("otro carácter permite") << "x0xx1x" << "0(1(3),4(5,6))";
}

void TstSignIn::treeFilter()
{
    QFETCH(QString, opciones);
    QFETCH(QString, expected);
    QVector<ProgramRow> rows;
    for (int level : {0, 1, 2, 2, 1, 2, 2})
        rows << row(QString::number(rows.size()), level);
    ModuleTree t;
    t.build(rows);
    t.filter(opciones);
    QCOMPARE(shape(t), expected);
}

void TstSignIn::sameDescriptionRunsFirstRow()
{
    ModuleTree t;
    t.build({row(QStringLiteral("Corvela"), 0), row(QStringLiteral("A"), 1), row(QStringLiteral("Terceros"), 2, 9),
             row(QStringLiteral("B"), 1), row(QStringLiteral("Terceros"), 2, 12)});
    QCOMPARE(t.programFor(QStringLiteral("Terceros")), 9);
    QCOMPARE(t.programFor(QStringLiteral("Nada")), 0);
}

void TstSignIn::userAndPassword()
{
    Login l(m_conn->db());
    l.type(l.dialog.Edit1, QStringLiteral("administrador"));   // wrong capitals
    QCOMPARE(l.shown, QStringList{LoginSteps::kNoUser});
    l.type(l.dialog.Edit1, QStringLiteral("Ana"));
    QVERIFY(l.dialog.steps().hasUser());
    QCOMPARE(l.dialog.steps().attempts(), 0);
    l.type(l.dialog.Edit2, QStringLiteral("sol"));   // stored as "sol" + blanks
    QVERIFY(l.dialog.ButtonOK->isEnabled());
    QVERIFY(!l.dialog.Edit2->isEnabled());
    EstadoEntrada = 2;
    l.dialog.ButtonOK->click();
    QCOMPARE(EstadoEntrada, short(1));
    QCOMPARE(UsuarioActual, 7);
}

void TstSignIn::fourthFailedStepEndsTheProgram()
{
    Login l(m_conn->db());
    l.type(l.dialog.Edit1, QStringLiteral("Ana"));
    for (int i = 0; i < 3; ++i)
        l.type(l.dialog.Edit2, QStringLiteral("luna"));
    QCOMPARE(l.shown, QStringList(3, LoginSteps::kWrongPassword));
    QVERIFY(l.dialog.isVisible());
    QVERIFY(!l.dialog.programaTerminado());
    // Coming back from a message box does not give fresh attempts.
    QApplication::setActiveWindow(&l.dialog);
    l.type(l.dialog.Edit2, QStringLiteral("sol"));   // right, but the fourth
    QCOMPARE(l.shown.last(), LoginSteps::kTooMany);
    QVERIFY(l.dialog.programaTerminado());
    QVERIFY(!l.dialog.isVisible());
}

void TstSignIn::passwordChange()
{
    Login l(m_conn->db());
    l.type(l.dialog.Edit1, QStringLiteral("Ana"));
    l.type(l.dialog.Edit2, QStringLiteral("sol"));
    l.dialog.ButtonCClave->click();
    QVERIFY(l.dialog.GClave->isVisible());
    QVERIFY(!l.dialog.ButtonOK->isEnabled());
    QTest::keyClicks(l.dialog.Edit3, QStringLiteral("luna"));
    l.dialog.Edit4->setFocus();
    QTest::keyClicks(l.dialog.Edit4, QStringLiteral("lunx"));
    QTest::keyClick(l.dialog.Edit4, Qt::Key_Return);
    QCOMPARE(l.shown, QStringList{LoginSteps::kCheckPasswords});
    QVERIFY(l.dialog.Edit3->text().isEmpty());
    QTest::keyClicks(l.dialog.Edit3, QStringLiteral("luna"));
    l.dialog.Edit4->setFocus();
    QTest::keyClicks(l.dialog.Edit4, QStringLiteral("luna"));
    QTest::keyClick(l.dialog.Edit4, Qt::Key_Return);
    QVERIFY(!l.dialog.GClave->isVisible());
    QVERIFY(l.dialog.ButtonOK->isEnabled());
    QCOMPARE(Db::valueText(Db::scalar(m_conn->db(), QStringLiteral("SELECT CLAVE FROM USUARIOS WHERE CODIGO = 7"))),
             QStringLiteral("luna"));
    Db::exec(m_conn->db(), QStringLiteral("UPDATE USUARIOS SET CLAVE = 'sol' WHERE CODIGO = 7"));
}

void TstSignIn::logRows()
{
    UsuarioActual = 7;
    const QDateTime now(QDate(2026, 12, 9), QTime(14, 58));
    EscribeLog(QString(), QStringLiteral("Borrando Movimiento ") + QString(200, 'x'), now);
    QSqlQuery q = Db::exec(m_conn->db(), QStringLiteral("SELECT CODIGOUSUARIO, FECHA, ACCION FROM LOG"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 7);
    QCOMPARE(q.value(1).toDateTime(), now);
    QCOMPARE(Db::text(q, 2).size(), 128);
    // Without a connection the row is dropped and the caller goes on.
    EscribeLog(Db::database(QStringLiteral("no-existe")), 7, QStringLiteral("x"), now);
}

void TstSignIn::mainWindowSignIn()
{
    // "Admin" signs in but is not one of the main window's administrators.
    Db::exec(m_conn->db(), QStringLiteral("INSERT INTO MENU (CODIGOUSUARIO, OPCIONES) VALUES (?, ?)"),
             {8, QStringLiteral("0") + QString(199, '1')});
    TFrmContabilidad w;
    w.confirmarSalida = [](QWidget *) { return true; };
    QVERIFY(!w.menuModulo()->isEnabled());

    // Closing the dialog without OK: still signed out.
    w.mostrarLogin = [](TFrmLogin &l) { l.reject(); };
    QVERIFY(!w.entrar());
    QVERIFY(!w.menuModulo()->isEnabled());

    w.mostrarLogin = [](TFrmLogin &l) {
        l.show();
        l.Edit1->setText(QStringLiteral("Admin"));
        QTest::keyClick(l.Edit1, Qt::Key_Return);
        l.Edit2->setText(QStringLiteral("x"));
        QTest::keyClick(l.Edit2, Qt::Key_Return);
        l.ButtonOK->click();
    };
    QVERIFY(w.entrar());
    QVERIFY(w.menuModulo()->isEnabled());
    QVERIFY(!w.accion(QStringLiteral("MnuSeguridades"))->isEnabled());
    QVERIFY(!w.accion(QStringLiteral("MnuOpcionMenus"))->isVisible());
    // Position 1 (the first module) is refused.
    const QString firstModule = w.treeBase().row(w.treeBase().nodes().at(0).children.first()).descripcion;
    QCOMPARE(w.menuModulo()->topLevelItem(0)->child(0)->text(0) == firstModule, false);

    // The administrator sees everything and the administrative entries.
    w.mostrarLogin = [](TFrmLogin &l) {
        l.show();
        l.Edit1->setText(QStringLiteral("Administrador"));
        QTest::keyClick(l.Edit1, Qt::Key_Return);
        l.Edit2->setText(QStringLiteral("admin"));
        QTest::keyClick(l.Edit2, Qt::Key_Return);
        l.ButtonOK->click();
    };
    QVERIFY(w.entrar());
    QVERIFY(w.accion(QStringLiteral("MnuSeguridades"))->isEnabled());
    QVERIFY(w.accion(QStringLiteral("MnuOpcionMenus"))->isVisible());
    QCOMPARE(w.menuModulo()->topLevelItem(0)->child(0)->text(0), firstModule);

    // Running a node: a registered program opens, 4000 starts the invoicing
    // program without waiting.
    int opened = 0;
    RegistraPrograma(9, [&opened](QWidget *p) {
        ++opened;
        auto *d = new QDialog(p);
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    QStringList started;
    setProgramStarter([&started](const QString &program, const QStringList &) {
        started << program;
        return true;
    });
    QCOMPARE(EjecutaPrograma(9, &w), int(QDialog::Accepted));
    QCOMPARE(opened, 1);
    QCOMPARE(EjecutaPrograma(4000, &w), 0);
    QCOMPARE(started.size(), 1);
    QVERIFY(started.first().endsWith(QStringLiteral("/facturas")));
    QCOMPARE(EjecutaPrograma(39, &w), 0);   // unassigned: nothing happens
    w.show();
    GuiHelper::keepScreenshot(&w, QStringLiteral("principal-admin"));
}

QTEST_MAIN(TstSignIn)
#include "tst_signin.moc"
