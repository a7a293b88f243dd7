#include "Database.h"
#include "Schema.h"
#include "TestDb.h"

#include <QDateTime>
#include <QtTest>

class TstDatabase : public QObject
{
    Q_OBJECT
private slots:
    void serverPaths_data();
    void serverPaths();
    void typedReads();
    void transactionScope();
    void refusals();
    void selfRepair();
    void selfRepairInDependencyOrder();
};

void TstDatabase::serverPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("server");
    QTest::newRow("archivo") << "/home/ana/Tarvo/datos/CONTABILIDAD.FDB" << false;
    QTest::newRow("relativo") << "datos/x.fdb" << false;
    QTest::newRow("servidor") << "servidor:/srv/datos/CONTABILIDAD.FDB" << true;
    QTest::newRow("puerto") << "servidor/3050:/srv/x.fdb" << true;
    QTest::newRow("localhost") << "localhost:/tmp/x.fdb" << true;
    QTest::newRow("unidad") << "c:\\Tarvo\\x.fdb" << false;
    QTest::newRow("dos puntos en carpeta") << "/datos/a:b.fdb" << false;
}

void TstDatabase::serverPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, server);
    QCOMPARE(Db::isServerPath(path), server);
}

void TstDatabase::typedReads()
{
    const QString path = TestDb::newEmpty(QStringLiteral("lecturas.fdb"));
    TestDb::Connection c(path);
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K CHAR(10) NOT NULL PRIMARY KEY, V DOUBLE PRECISION, "
                                       "F TIMESTAMP, B BLOB SUB_TYPE TEXT)"));
    const QDateTime when(QDate(2026, 2, 28), QTime(13, 45, 10));
    const QString text = QStringLiteral("Señora Ñuñez — cédula, año, 漢字 ") + QString(3000, QLatin1Char('x'));
    Db::exec(c.db(), QStringLiteral("INSERT INTO T (K, V, F, B) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("Bogotá"), 1234567.89, when, text});
    QSqlQuery q = Db::exec(c.db(), QStringLiteral("SELECT K, V, F, B FROM T"));
    QVERIFY(q.next());
    QCOMPARE(Db::text(q, 0), QStringLiteral("Bogotá"));   // CHAR(10) comes back padded
    QCOMPARE(Db::number(q, 1), 1234567.89);
    QCOMPARE(q.value(2).toDateTime(), when);
    QCOMPARE(Db::blobText(q, 3), text);
    QVERIFY(!q.next());
    QVERIFY(!Db::scalar(c.db(), QStringLiteral("SELECT K FROM T WHERE K = ?"), {QStringLiteral("nada")}).isValid());
}

void TstDatabase::transactionScope()
{
    const QString path = TestDb::newEmpty(QStringLiteral("transacciones.fdb"));
    TestDb::Connection c(path);
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY)"));
    auto count = [&] { return Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); };

    // A refusal in the middle leaves nothing of the scope behind.
    try {
        Db::Transaction t(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {2});
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        t.commit();
        QFAIL("la clave repetida debió rechazarse");
    } catch (const Db::DbError &e) {
        QCOMPARE(e.sqlCode(), -803);
    }
    QCOMPARE(count(), 0);

    {
        Db::Transaction t(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        // leaving without commit
    }
    QCOMPARE(count(), 0);

    {
        Db::Transaction t(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {2});
        t.commit();
    }
    QCOMPARE(count(), 2);
}

void TstDatabase::refusals()
{
    const QString path = TestDb::newEmpty(QStringLiteral("rechazos.fdb"));
    // An existing file is never overwritten.
    QVERIFY_THROWS_EXCEPTION(Db::DbError, Db::createDatabase(path));
    QVERIFY_THROWS_EXCEPTION(Db::DbError, Db::open(QStringLiteral("x"), TestDb::pathFor(QStringLiteral("no-existe.fdb"))));
    TestDb::Connection c(path);
    try {
        Db::exec(c.db(), QStringLiteral("SELECT * FROM NO_EXISTE"));
        QFAIL("debió rechazarse");
    } catch (const Db::DbError &e) {
        QVERIFY(e.message().contains(QStringLiteral("NO_EXISTE")));
        QCOMPARE(e.sqlCode(), -204);
    }
    // Values are bound, never spliced: a quote is just a character.
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K VARCHAR(40))"));
    const QString sneaky = QStringLiteral("x'); DROP TABLE T; --");
    Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {sneaky});
    QCOMPARE(Db::valueText(Db::scalar(c.db(), QStringLiteral("SELECT K FROM T"))), sneaky);
}

void TstDatabase::selfRepair()
{
    const QString path = TestDb::newEmpty(QStringLiteral("reparar.fdb"));
    TestDb::Connection c(path);
    Db::SchemaRegistry r;
    r.addTable(QStringLiteral("A"), QStringLiteral("CREATE TABLE A (K INTEGER NOT NULL PRIMARY KEY)"));
    r.addColumn(QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("ALTER TABLE A ADD V VARCHAR(10)"));
    r.addView(QStringLiteral("VA"), QStringLiteral("CREATE VIEW VA (K, V) AS SELECT K, V FROM A"));
    r.addGenerator(QStringLiteral("GEN_A"));
    r.addProcedure(QStringLiteral("SP_A"), QStringLiteral("CREATE PROCEDURE SP_A RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END"));
    r.addIndex(QStringLiteral("A"), QStringLiteral("IX_A_V"), QStringLiteral("CREATE INDEX IX_A_V ON A (V)"));

    Db::SelfRepair repair(c.db());
    QStringList created;
    QCOMPARE(repair.ensureAll(r.objects(), &created), 6);
    QCOMPARE(created.first(), QStringLiteral("tabla A"));
    for (const Db::SchemaObject &o : r.objects())
        QVERIFY2(repair.exists(o), qPrintable(o.describe()));
    // Second run: nothing to do.
    QCOMPARE(repair.ensureAll(r.objects()), 0);

    // The first refusal stops the run; what came before stays.
    Db::SchemaRegistry broken;
    broken.addTable(QStringLiteral("B"), QStringLiteral("CREATE TABLE B (K INTEGER)"));
    broken.addColumn(QStringLiteral("NO_EXISTE"), QStringLiteral("X"), QStringLiteral("ALTER TABLE NO_EXISTE ADD X INTEGER"));
    broken.addTable(QStringLiteral("C"), QStringLiteral("CREATE TABLE C (K INTEGER)"));
    QVERIFY_THROWS_EXCEPTION(Db::DbError, repair.ensureAll(broken.objects()));
    QVERIFY(repair.relationExists(QStringLiteral("B")));
    QVERIFY(!repair.relationExists(QStringLiteral("C")));
}

// Repairs listed before the table they belong to (the start-up's own list
// comes before the registry) wait for that table when it is missing.
void TstDatabase::selfRepairInDependencyOrder()
{
    const QString path = TestDb::newEmpty(QStringLiteral("orden.fdb"));
    TestDb::Connection c(path);
    Db::SchemaRegistry r;
    r.addColumn(QStringLiteral("T"), QStringLiteral("EXTRA"), QStringLiteral("ALTER TABLE T ADD EXTRA INTEGER"));
    r.addView(QStringLiteral("VT"), QStringLiteral("CREATE VIEW VT (K, EXTRA) AS SELECT K, EXTRA FROM T"));
    r.addIndex(QStringLiteral("T"), QStringLiteral("IX_T_EXTRA"), QStringLiteral("CREATE INDEX IX_T_EXTRA ON T (EXTRA)"));
    r.addTable(QStringLiteral("U"), QStringLiteral("CREATE TABLE U (K INTEGER)"));
    r.addTable(QStringLiteral("T"), QStringLiteral("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY)"));
    r.addColumn(QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("ALTER TABLE U ADD V INTEGER"));

    Db::SelfRepair repair(c.db());
    QStringList created;
    QCOMPARE(repair.ensureAll(r.objects(), &created), 6);
    QCOMPARE(created, (QStringList{QStringLiteral("tabla U"), QStringLiteral("tabla T"), QStringLiteral("columna T.EXTRA"),
                                   QStringLiteral("índice IX_T_EXTRA"), QStringLiteral("columna U.V"),
                                   QStringLiteral("vista VT")}));
    QCOMPARE(repair.ensureAll(r.objects()), 0);
}

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
