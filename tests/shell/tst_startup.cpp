#include "AllSchemas.h"
#include "Database.h"
#include "DmContabilidad.h"
#include "DmGeneral.h"
#include "ErrorDisplay.h"
#include "GuiHelper.h"
#include "ModuleTree.h"
#include "ServerPathFile.h"
#include "TestDb.h"
#include "UntAdministrar.h"
#include "UntCalendario.h"
#include "UntContabilidad.h"
#include "UntCrearDitecciones.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

QString writePathFile(const QString &name, const QByteArray &content)
{
    const QString file = TestDb::tarvoDir() + QLatin1Char('/') + name;
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return file;
}

QByteArray pathFileWith(const QString &vehicles, const QString &main)
{
    return QStringLiteral("t1\r\nt2\r\nt3\r\n%1\r\n%2\r\nnomina\r\nalmacen\r\n").arg(vehicles, main).toUtf8();
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Runs the start-up sequence the way the program does, collecting what it shows.
struct Started
{
    TDmGeneral general;
    QStringList shown;
    bool editorAsked = false;

    explicit Started(const QString &pathFile, bool editorSaves = false)
    {
        ErrorDisplay::setHandler([this](const QString &m) { shown.append(m); });
        TDmGeneral::Options o;
        o.pathFile = pathFile;
        o.schema = accountingSchema();
        o.editPaths = [this, editorSaves](const QString &) {
            editorAsked = true;
            return editorSaves;
        };
        general.start(o);
    }
};

void exec(const QString &path, const QString &ddl)
{
    TestDb::Connection c(path);
    Db::execDdl(c.db(), ddl);
}

QStringList dependentViews(QSqlDatabase db, const QString &name, const QString &column = {})
{
    QStringList views;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES "
                                              "WHERE RDB$DEPENDENT_TYPE = 1 AND TRIM(RDB$DEPENDED_ON_NAME) = ? "
                                              "AND (? = '' OR TRIM(RDB$FIELD_NAME) = ?)"),
                           {name, column, column});
    while (q.next())
        views << Db::text(q, 0);
    return views;
}

QStringList dependentProcedures(QSqlDatabase db, const QString &name)
{
    QStringList procedures;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES "
                                              "WHERE RDB$DEPENDENT_TYPE = 5 AND TRIM(RDB$DEPENDED_ON_NAME) = ?"),
                           {name});
    while (q.next())
        procedures << Db::text(q, 0);
    return procedures;
}

void dropView(QSqlDatabase db, const QString &view)
{
    for (const QString &above : dependentViews(db, view))
        dropView(db, above);
    for (const QString &procedure : dependentProcedures(db, view))
        if (Db::SelfRepair(db).procedureExists(procedure))
            Db::execDdl(db, QStringLiteral("DROP PROCEDURE ") + procedure);
    if (Db::SelfRepair(db).relationExists(view))
        Db::execDdl(db, QStringLiteral("DROP VIEW ") + view);
}

// An older database without a column has none of the views built on it.
void dropColumn(const QString &path, const QString &table, const QString &column)
{
    TestDb::Connection c(path);
    for (const QString &v : dependentViews(c.db(), table, column))
        dropView(c.db(), v);
    Db::execDdl(c.db(), QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column));
}

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void currentDatabaseNeedsNothing();
    void connectionsFollowLines4And5();
    void missingPathFile();
    void createsMissingCountryTables();
    void addsThirdPartyColumnsInOrder();
    void leavesExistingTaxViewAlone_data();
    void leavesExistingTaxViewAlone();
    void refusedRepairStopsTheRest();
    void pathEditorKeepsFileWhenNotSaved();
    void pathEditorWritesSevenLines();
    void pathEditorFirstRunCreatesDatabase();
    void calendar();
    void moduleTreeLevels_data();
    void moduleTreeLevels();
    void moduleTreeImages();

private:
    QString m_vehicles;
};

void TstStartup::initTestCase()
{
    m_vehicles = TestDb::newVehicles(QStringLiteral("vehiculos.fdb"));
}

void TstStartup::currentDatabaseNeedsNothing()
{
    const QString db = TestDb::newAccounting(QStringLiteral("aldia.fdb"));
    Started s(writePathFile(QStringLiteral("aldia.txt"), pathFileWith(m_vehicles, db)));
    QVERIFY2(s.shown.isEmpty(), qPrintable(s.shown.join('\n')));
    QVERIFY(s.general.mainConnected());
    QVERIFY(s.general.vehiclesConnected());
    QCOMPARE(s.general.repairs().created, QStringList());
    QVERIFY(s.general.TblProgramas->rowCount() > 0);

    // The other data modules open on top of it and the main window shows the tree.
    TDmContabilidad contabilidad;
    QVERIFY(contabilidad.open());
    TFrmContabilidad window;
    QVERIFY(!window.menuModulo()->isEnabled());   // signed out until "&Entrar"
    window.show();
    GuiHelper::keepScreenshot(&window, QStringLiteral("principal"));
}

void TstStartup::connectionsFollowLines4And5()
{
    const QString db = TestDb::newAccounting(QStringLiteral("lineas.fdb"));
    {
        // Four lines: the vehicles database only; the first table open reports it.
        Started s(writePathFile(QStringLiteral("cuatro.txt"),
                                QStringLiteral("a\r\nb\r\nc\r\n%1\r\n").arg(m_vehicles).toUtf8()));
        QVERIFY(s.general.vehiclesConnected());
        QVERIFY(!s.general.mainConnected());
        QCOMPARE(s.shown.size(), 1);
    }
    {
        // Line 4 empty: only the accounting database.
        Started s(writePathFile(QStringLiteral("sin4.txt"), pathFileWith(QString(), db)));
        QVERIFY(!s.general.vehiclesConnected());
        QVERIFY(!QSqlDatabase::contains(Db::kVehicles));
        QVERIFY(s.general.mainConnected());
        QVERIFY(s.shown.isEmpty());
    }
    {
        // A vehicles path that cannot be opened is ignored without a word.
        Started s(writePathFile(QStringLiteral("malo4.txt"),
                                pathFileWith(TestDb::pathFor(QStringLiteral("no-hay.fdb")), db)));
        QVERIFY(!s.general.vehiclesConnected());
        QVERIFY(s.general.mainConnected());
        QVERIFY(s.shown.isEmpty());
    }
    {
        // An accounting path that cannot be opened: one error, the rest skipped,
        // and the main window still opens.
        Started s(writePathFile(QStringLiteral("malo5.txt"),
                                pathFileWith(m_vehicles, TestDb::pathFor(QStringLiteral("no-hay.fdb")))));
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.general.repairs().created.isEmpty());
        TDmContabilidad contabilidad;
        QVERIFY(!contabilidad.open());
        TFrmContabilidad window;
        QCOMPARE(window.menuModulo()->topLevelItemCount(), 0);
    }
}

void TstStartup::missingPathFile()
{
    const QString file = TestDb::tarvoDir() + QStringLiteral("/no-existe.txt");
    {
        Started s(file, /*editorSaves*/ false);
        QVERIFY(s.editorAsked);
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.shown.first().contains(QStringLiteral("no-existe.txt")));
        QVERIFY(!s.general.mainConnected());
        QVERIFY(!s.general.quitRequested());
    }
    {
        Started s(file, /*editorSaves*/ true);
        QVERIFY(s.general.quitRequested());
        QVERIFY(s.shown.isEmpty());
    }
}

void TstStartup::createsMissingCountryTables()
{
    const QString db = TestDb::newAccounting(QStringLiteral("sinpaises.fdb"));
    exec(db, QStringLiteral("DROP TABLE CIUDADESPAISES"));
    exec(db, QStringLiteral("DROP TABLE PAISES"));
    Started s(writePathFile(QStringLiteral("sinpaises.txt"), pathFileWith(m_vehicles, db)));
    QVERIFY2(s.shown.isEmpty(), qPrintable(s.shown.join('\n')));
    QCOMPARE(s.general.repairs().created, QStringList({QStringLiteral("tabla PAISES"), QStringLiteral("tabla CIUDADESPAISES")}));
    // CIUDADESPAISES refers to PAISES.
    QSqlDatabase c = Db::database(Db::kMain);
    QVERIFY_THROWS_EXCEPTION(Db::DbError, Db::exec(c, QStringLiteral("INSERT INTO CIUDADESPAISES (PAIS, CIUDAD, NOMBRE) VALUES (?, ?, ?)"),
                                                   {999, 1, QStringLiteral("Ninguna")}));
}

void TstStartup::addsThirdPartyColumnsInOrder()
{
    const QString db = TestDb::newAccounting(QStringLiteral("sinnite.fdb"));
    exec(db, QStringLiteral("ALTER TABLE TERCEROS DROP NITE, DROP PAIS"));
    Started s(writePathFile(QStringLiteral("sinnite.txt"), pathFileWith(m_vehicles, db)));
    QVERIFY2(s.shown.isEmpty(), qPrintable(s.shown.join('\n')));
    QCOMPARE(s.general.repairs().created,
             QStringList({QStringLiteral("columna TERCEROS.NITE"), QStringLiteral("columna TERCEROS.PAIS")}));
    // A second start finds nothing to do.
    Started again(writePathFile(QStringLiteral("sinnite.txt"), pathFileWith(m_vehicles, db)));
    QCOMPARE(again.general.repairs().created, QStringList());
}

void TstStartup::leavesExistingTaxViewAlone_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::newRow("tabla") << "CREATE TABLE FORMATODIANMOVIMIENTO2 (CODIGOCOMPANIA CHAR(5))";
    QTest::newRow("otra vista") << "CREATE VIEW FORMATODIANMOVIMIENTO2 (CODIGOCOMPANIA) AS SELECT CODIGOCOMPANIA FROM COMPANIA";
}

void TstStartup::leavesExistingTaxViewAlone()
{
    QFETCH(QString, replacement);
    const QString db = TestDb::newAccounting(QStringLiteral("vista-%1.fdb").arg(QTest::currentDataTag()).replace(' ', '-'));
    exec(db, QStringLiteral("DROP VIEW FORMATODIANMOVIMIENTO2"));
    exec(db, replacement);
    Started s(writePathFile(QStringLiteral("vista.txt"), pathFileWith(m_vehicles, db)));
    QVERIFY2(s.shown.isEmpty(), qPrintable(s.shown.join('\n')));
    QCOMPARE(s.general.repairs().created, QStringList());
    // Still the object that was there: one column only.
    const int columns = Db::scalar(Db::database(Db::kMain),
                                   QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE TRIM(RDB$RELATION_NAME) = ?"),
                                   {QStringLiteral("FORMATODIANMOVIMIENTO2")})
                            .toInt();
    QCOMPARE(columns, 1);
}

void TstStartup::refusedRepairStopsTheRest()
{
    // With a view where the table AUXILIARCARTERA belongs, its column cannot
    // be added: the error is shown and the later probes are not run. (A
    // missing table is created again, see the command line's repair.)
    const QString db = TestDb::newAccounting(QStringLiteral("rechazo.fdb"));
    exec(db, QStringLiteral("DROP TABLE AUXILIARCARTERA"));
    exec(db, QStringLiteral("CREATE VIEW AUXILIARCARTERA (CODIGOCOMPANIA) AS SELECT CODIGOCOMPANIA FROM COMPANIA"));
    dropColumn(db, QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("NUMEROVH"));
    Started s(writePathFile(QStringLiteral("rechazo.txt"), pathFileWith(m_vehicles, db)));
    QCOMPARE(s.shown.size(), 1);
    QVERIFY(s.shown.first().contains(QStringLiteral("AUXILIARCARTERA")));
    Db::SelfRepair probe(Db::database(Db::kMain));
    QVERIFY(!probe.columnExists(QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("NUMEROVH")));
    TFrmContabilidad window;   // still opens
    QVERIFY(window.menuModulo());
}

void TstStartup::pathEditorKeepsFileWhenNotSaved()
{
    const QByteArray original = "uno\r\n\r\ntres\r\ncuatro\r\ncinco\r\nseis\r\nsiete\r\nocho\r\n";
    const QString file = writePathFile(QStringLiteral("editor1.txt"), original);
    TFrmCrearDitecciones editor(file);
    QCOMPARE(editor.box(5)->text(), QStringLiteral("cinco"));
    QVERIFY(!editor.box(1)->isVisibleTo(&editor));
    QVERIFY(editor.box(5)->isVisibleTo(&editor));
    editor.box(5)->setText(QStringLiteral("cambiado"));
    editor.show();
    editor.reject();   // closed without GUARDAR
    QVERIFY(!editor.saved());
    QCOMPARE(readAll(file), original);
}

void TstStartup::pathEditorWritesSevenLines()
{
    const QString db = TestDb::newAccounting(QStringLiteral("editor.fdb"));
    // Lines 1 to 4 empty, only five lines: all seven are written, CR LF each.
    const QString file = writePathFile(QStringLiteral("editor2.txt"), QStringLiteral("\r\n\r\n\r\n\r\n%1\r\n").arg(db).toUtf8());
    TFrmCrearDitecciones editor(file);
    editor.chooseFile = [](QWidget *) { return QStringLiteral("/datos/nomina.fdb"); };
    QTest::mouseDClick(editor.box(6), Qt::LeftButton);
    QCOMPARE(editor.box(6)->text(), QStringLiteral("/datos/nomina.fdb"));
    editor.findChild<QPushButton *>(QStringLiteral("BtnGuardar"))->click();
    QVERIFY(editor.saved());
    QCOMPARE(readAll(file), QStringLiteral("\r\n\r\n\r\n\r\n%1\r\n/datos/nomina.fdb\r\n\r\n").arg(db).toUtf8());
}

void TstStartup::pathEditorFirstRunCreatesDatabase()
{
    if (TestDb::usingServer())
        QSKIP("el primer arranque crea una base embebida");
    const QString file = TestDb::tarvoDir() + QStringLiteral("/primera.txt");
    TFrmCrearDitecciones editor(file);
    editor.show();
    GuiHelper::keepScreenshot(&editor, QStringLiteral("rutas"));
    const QString offered = editor.box(5)->text();
    QVERIFY(offered.endsWith(QStringLiteral("datos/CONTABILIDAD.FDB")));
    QVERIFY(!QFile::exists(offered));
    editor.findChild<QPushButton *>(QStringLiteral("BtnGuardar"))->click();
    QVERIFY(editor.saved());
    QVERIFY(QFile::exists(offered));
    ServerPathFile f;
    QVERIFY(f.read(file));
    QCOMPARE(f.mainPath(), offered);
    Started s(file);
    QVERIFY2(s.shown.isEmpty(), qPrintable(s.shown.join('\n')));
    QVERIFY(s.general.mainConnected());
}

void TstStartup::calendar()
{
    TFrmCalendario cal;
    FechaCalendario = QDate();
    GuiHelper::onNextModal([](QWidget *w) {
        auto *c = qobject_cast<TFrmCalendario *>(w);
        GuiHelper::keepScreenshot(c, QStringLiteral("calendario"));
        QCOMPARE(c->heading(), QStringLiteral("enero, 2026"));
        QCOMPARE(c->calendar()->firstDayOfWeek(), Qt::Monday);
        c->findChild<QToolButton *>(QStringLiteral("BtnMesAnterior"))->click();
        QCOMPARE(c->heading(), QStringLiteral("diciembre, 2025"));
        c->findChild<QToolButton *>(QStringLiteral("BtnAnoSiguiente"))->click();
        QCOMPARE(c->heading(), QStringLiteral("diciembre, 2026"));
        QCOMPARE(c->findChild<QToolButton *>(QStringLiteral("BtnMesSiguiente"))->toolTip(), QStringLiteral("Mes Siguiente"));
        c->calendar()->setSelectedDate(QDate(2026, 12, 24));
        QTest::keyClick(c, Qt::Key_Return);
    });
    QVERIFY(cal.pedirFecha(QDate(2026, 1, 31)));
    QCOMPARE(FechaCalendario, QDate(2026, 12, 24));

    // Cancel stores nothing.
    GuiHelper::onNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    QVERIFY(!cal.pedirFecha(QDate(2020, 5, 5)));
    QCOMPARE(FechaCalendario, QDate(2026, 12, 24));
}

void TstStartup::moduleTreeLevels_data()
{
    // Each row's parent position (-1: top level); rows are given by NIVEL.
    QTest::addColumn<QVector<int>>("levels");
    QTest::addColumn<QVector<int>>("parents");
    QTest::newRow("módulos y programas") << QVector<int>{0, 1, 2, 2, 1, 2} << QVector<int>{-1, 0, 1, 1, 0, 4};
    // Every level's latest node starts at position 0: a jump with no node of
    // the level above hangs under the root.
    QTest::newRow("salta un nivel sin nodo arriba") << QVector<int>{0, 1, 3} << QVector<int>{-1, 0, 0};
    QTest::newRow("salta bajo el último nodo del nivel de arriba") << QVector<int>{0, 1, 2, 1, 3}
                                                                 << QVector<int>{-1, 0, 1, 0, 2};
    QTest::newRow("vuelve a un nivel sin nodo") << QVector<int>{0, 2, 1} << QVector<int>{-1, 0, -1};
}

void TstStartup::moduleTreeLevels()
{
    QFETCH(QVector<int>, levels);
    QFETCH(QVector<int>, parents);
    QVector<ProgramRow> rows;
    for (int level : levels) {
        ProgramRow r;
        r.descripcion = QString::number(rows.size());
        r.nivel = level;
        rows << r;
    }
    ModuleTree t;
    t.build(rows);
    QVector<int> got;
    for (const ModuleTree::Node &n : t.nodes())
        got << (n.parent < 0 ? -1 : t.nodes().at(n.parent).position);
    QCOMPARE(got, parents);
}

void TstStartup::moduleTreeImages()
{
    // The main window's nodes show INDIMAGEN, and INDSELECION when selected.
    const QString db = TestDb::newAccounting(QStringLiteral("imagenes.fdb"));
    Started s(writePathFile(QStringLiteral("imagenes.txt"), pathFileWith(m_vehicles, db)));
    QVERIFY(s.general.mainConnected());
    Db::exec(Db::database(Db::kMain),
             QStringLiteral("UPDATE PROGRAMAS SET INDIMAGEN = 3, INDSELECION = 4 WHERE NUMEROPROGRAMA = 0"));
    Db::exec(Db::database(Db::kMain),
             QStringLiteral("UPDATE PROGRAMAS SET INDIMAGEN = 0, INDSELECION = 2 WHERE NUMEROPROGRAMA = 100"));
    TDmContabilidad contabilidad;
    QVERIFY(contabilidad.open());
    TFrmContabilidad window;
    window.cargarArbol();
    QVERIFY(window.menuModulo()->topLevelItemCount() > 0);
    auto imagen = [](const QIcon &icon, QIcon::Mode mode) { return icon.pixmap(QSize(16, 16), mode).toImage(); };
    auto de = [&](int indice) { return imagen(TFrmAdministrar::imagenMenu(indice), QIcon::Normal); };
    QTreeWidgetItem *raiz = window.menuModulo()->topLevelItem(0);
    QVERIFY(de(3) != de(4) && de(0) != de(2) && de(3) != de(0));
    QCOMPARE(imagen(raiz->icon(0), QIcon::Normal), de(3));
    QCOMPARE(imagen(raiz->icon(0), QIcon::Selected), de(4));
    QVERIFY(raiz->childCount() > 0);
    QCOMPARE(imagen(raiz->child(0)->icon(0), QIcon::Normal), de(0));
    QCOMPARE(imagen(raiz->child(0)->icon(0), QIcon::Selected), de(2));
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
