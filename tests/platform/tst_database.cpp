/*
 * Exercises the Db layer against throwaway databases: classifying paths as local or remote, typed
 * reads, transaction scopes, error reporting, credentials taken from the environment, and schema
 * self-repair. The tests that open a database first make a fresh empty file with TestDb::newEmpty,
 * open it through TestDb::Connection and then work only through c.db(). Transactions are scoped
 * objects: the tests expect work to persist only after commit(), and a throw or an exit without
 * commit to undo it. SelfRepair walks a SchemaRegistry's objects() list, creates whatever is
 * absent and returns how many it created.
 */
#include "Database.h"
#include "Schema.h"
#include "TestDb.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QtTest>

// QtTest runs each private slot as a test, and runs a slot once for every row that its matching
// _data slot adds.
class TstDatabase : public QObject
{
    Q_OBJECT
private slots:
    void serverPaths_data();
    void serverPaths();
    void typedReads();
    void transactionScope();
    void refusedCommitLeavesNothing();
    void secondTransactionOnABusyConnection();
    void credentials_data();
    void credentials();
    void refusals();
    void selfRepair();
    void selfRepairInDependencyOrder();
};

// The rows expect a path to be remote when a host, optionally with a port as in "servidor/3050",
// comes before the colon. A one-letter drive such as "c:\\" and a colon inside a folder name after
// a slash stay local files.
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
    // One column of each kind the Db read helpers handle: fixed-width text, floating point,
    // timestamp and text blob.
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K CHAR(10) NOT NULL PRIMARY KEY, V DOUBLE PRECISION, "
                                       "F TIMESTAMP, B BLOB SUB_TYPE TEXT)"));
    const QDateTime when(QDate(2026, 2, 28), QTime(13, 45, 10));
    // Accented, Ñ and CJK characters plus 3000 padding characters, so the blob is both long and
    // not plain ASCII.
    const QString text = QStringLiteral("Señora Ñuñez — cédula, año, 漢字 ") + QString(3000, QLatin1Char('x'));
    Db::exec(c.db(), QStringLiteral("INSERT INTO T (K, V, F, B) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("Bogotá"), 1234567.89, when, text});
    QSqlQuery q = Db::exec(c.db(), QStringLiteral("SELECT K, V, F, B FROM T"));
    QVERIFY(q.next());
    // The compare is against the bare 6-character string, so Db::text is expected to strip the
    // trailing padding that CHAR(10) adds.
    QCOMPARE(Db::text(q, 0), QStringLiteral("Bogotá"));   // CHAR(10) comes back padded
    QCOMPARE(Db::number(q, 1), 1234567.89);
    QCOMPARE(q.value(2).toDateTime(), when);
    // blobText must return the whole blob, not a truncated first segment.
    QCOMPARE(Db::blobText(q, 3), text);
    QVERIFY(!q.next());
    // A query that finds no row makes scalar return an invalid QVariant, not an empty string.
    QVERIFY(!Db::scalar(c.db(), QStringLiteral("SELECT K FROM T WHERE K = ?"), {QStringLiteral("nada")}).isValid());
}

void TstDatabase::transactionScope()
{
    const QString path = TestDb::newEmpty(QStringLiteral("transacciones.fdb"));
    TestDb::Connection c(path);
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY)"));
    // Counts through the same connection outside any open scope, so it sees only committed rows.
    auto count = [&] { return Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); };

    // A refusal in the middle leaves nothing of the scope behind.
    try {
        Db::Transaction t(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {2});
        // Key 1 again: this insert throws, so commit() is never reached and the scope unwinds with
        // rows 1 and 2 uncommitted.
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        t.commit();
        QFAIL("la clave repetida debió rechazarse");
    } catch (const Db::DbError &e) {
        // -803 is the code the test expects for the repeated key.
        QCOMPARE(e.sqlCode(), -803);
    }
    // Zero rows: unwinding the scope undid both inserts that had succeeded.
    QCOMPARE(count(), 0);

    {
        Db::Transaction t(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        // leaving without commit
    }
    // Leaving the block without commit undoes the insert just as a throw does.
    QCOMPARE(count(), 0);

    {
        Db::Transaction t(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {2});
        t.commit();
    }
    QCOMPARE(count(), 2);
}

void TstDatabase::refusedCommitLeavesNothing()
{
    const QString path = TestDb::newEmpty(QStringLiteral("commit.fdb"));
    TestDb::Connection c(path);
    Db::execDdl(c.db(), QStringLiteral("CREATE EXCEPTION NEGATIVOS 'Hay claves negativas'"));
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY)"));
    // The engine refuses the commit itself: a check that runs only then.
    Db::execDdl(c.db(), QStringLiteral("CREATE TRIGGER AL_CONFIRMAR ACTIVE ON TRANSACTION COMMIT AS BEGIN "
                                       "IF (EXISTS (SELECT 1 FROM T WHERE K < 0)) THEN EXCEPTION NEGATIVOS; END"));
    auto count = [&] { return Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); };
    try {
        Db::Transaction t(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {5});
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {-1});
        t.commit();
        QFAIL("el motor debió rechazar la confirmación");
    } catch (const Db::DbError &e) {
        // The engine's exception text must reach DbError's message; the message is printed if it
        // does not.
        QVERIFY2(e.message().contains(QStringLiteral("Hay claves negativas")), qPrintable(e.message()));
    }
    // Neither 5 nor -1 survives, even though both inserts had succeeded.
    QCOMPARE(count(), 0);
    // The connection goes on: the next transaction commits.
    {
        Db::Transaction t(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {7});
        t.commit();
    }
    // One row: only key 7 from the second scope.
    QCOMPARE(count(), 1);
}

void TstDatabase::secondTransactionOnABusyConnection()
{
    const QString path = TestDb::newEmpty(QStringLiteral("ocupada.fdb"));
    TestDb::Connection c(path);
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY)"));
    {
        Db::Transaction first(c.db());
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        // A second scope on the same connection is refused with a reason and
        // leaves the first one as it was.
        try {
            // The constructor itself is expected to throw, so the first scope is never touched or
            // ended.
            Db::Transaction second(c.db());
            QFAIL("la segunda transacción debió rechazarse");
        } catch (const Db::DbError &e) {
            QVERIFY2(!e.message().trimmed().isEmpty(), "el rechazo no dice por qué");
        }
        // The first scope still works after the refusal: key 2 joins key 1 and both commit
        // together.
        Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {2});
        first.commit();
    }
    QCOMPARE(Db::scalar(c.db(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
}

void TstDatabase::credentials_data()
{
    // "-" marks a variable to unset, which differs from the empty value in the last row.
    QTest::addColumn<QByteArray>("user");       // "-": unset
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("expectedUser");
    QTest::addColumn<QString>("expectedPassword");
    // Unset and empty variables both give the default account, and each variable falls back on its
    // own, as the "solo la clave" row shows.
    QTest::newRow("sin variables") << QByteArray("-") << QByteArray("-") << "sysdba" << "plumbtree";
    QTest::newRow("ambas") << QByteArray("ADMIN") << QByteArray("s3creta") << "ADMIN" << "s3creta";
    QTest::newRow("solo la clave") << QByteArray("-") << QByteArray("otra") << "sysdba" << "otra";
    QTest::newRow("vacias") << QByteArray("") << QByteArray("") << "sysdba" << "plumbtree";
}

void TstDatabase::credentials()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(QString, expectedUser);
    QFETCH(QString, expectedPassword);
    // The value and whether it was set are both saved, because an empty variable and an unset one
    // are treated differently.
    const QByteArray oldUser = qgetenv("ISC_USER"), oldPassword = qgetenv("ISC_PASSWORD");
    const bool hadUser = qEnvironmentVariableIsSet("ISC_USER"), hadPassword = qEnvironmentVariableIsSet("ISC_PASSWORD");
    // The guard restores the environment even when a QCOMPARE fails and returns early, so later
    // rows and tests start from the original state.
    auto restore = qScopeGuard([&] {
        hadUser ? qputenv("ISC_USER", oldUser) : qunsetenv("ISC_USER");
        hadPassword ? qputenv("ISC_PASSWORD", oldPassword) : qunsetenv("ISC_PASSWORD");
    });
    user == "-" ? qunsetenv("ISC_USER") : qputenv("ISC_USER", user);
    password == "-" ? qunsetenv("ISC_PASSWORD") : qputenv("ISC_PASSWORD", password);
    const Db::Credentials c = Db::Credentials::current();
    QCOMPARE(c.user, expectedUser);
    QCOMPARE(c.password, expectedPassword);
    // A connection is declared with them.
    auto closing = qScopeGuard([] { Db::close(QStringLiteral("credenciales")); });
    {
        // The inner block drops this handle before the closing guard calls Db::close on the same
        // connection name.
        const QSqlDatabase db = Db::declare(QStringLiteral("credenciales"), QStringLiteral("servidor:/srv/x.fdb"));
        QCOMPARE(db.userName(), expectedUser);
        QCOMPARE(db.password(), expectedPassword);
    }
}

void TstDatabase::refusals()
{
    const QString path = TestDb::newEmpty(QStringLiteral("rechazos.fdb"));
    // An existing file is never overwritten.
    QVERIFY_THROWS_EXCEPTION(Db::DbError, Db::createDatabase(path));
    // A missing file is refused instead of being created.
    QVERIFY_THROWS_EXCEPTION(Db::DbError, Db::open(QStringLiteral("x"), TestDb::pathFor(QStringLiteral("no-existe.fdb"))));
    TestDb::Connection c(path);
    try {
        Db::exec(c.db(), QStringLiteral("SELECT * FROM NO_EXISTE"));
        QFAIL("debió rechazarse");
    } catch (const Db::DbError &e) {
        QVERIFY(e.message().contains(QStringLiteral("NO_EXISTE")));
        // -204 is the code the test expects for the unknown table named in the message.
        QCOMPARE(e.sqlCode(), -204);
    }
    // Values are bound, never spliced: a quote is just a character.
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K VARCHAR(40))"));
    // Would end the literal and drop T if it were pasted into the SQL text.
    const QString sneaky = QStringLiteral("x'); DROP TABLE T; --");
    Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?)"), {sneaky});
    // The value reads back unchanged, which also shows that table T still exists.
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
    // Six entries, one each of table, column, view, generator, procedure and index, are all absent
    // at first, so all six are created; created receives their descriptions.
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
    // No entry creates NO_EXISTE, so its column cannot wait and is refused before C is reached.
    QVERIFY_THROWS_EXCEPTION(Db::DbError, repair.ensureAll(broken.objects()));
    // B was created before the refusal and is still present.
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
    // The column, view and index on T are listed before T, so they wait. U comes first, then T,
    // then T's column and index in list order, then U.V. The view comes last.
    QCOMPARE(repair.ensureAll(r.objects(), &created), 6);
    QCOMPARE(created, (QStringList{QStringLiteral("tabla U"), QStringLiteral("tabla T"), QStringLiteral("columna T.EXTRA"),
                                   QStringLiteral("índice IX_T_EXTRA"), QStringLiteral("columna U.V"),
                                   QStringLiteral("vista VT")}));
    // Every object now exists, so a rerun creates nothing.
    QCOMPARE(repair.ensureAll(r.objects()), 0);
}

// Provides main with a non-GUI application object, which is all that database tests need.
QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
