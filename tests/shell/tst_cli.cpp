/*
 * Runs the command-line program as a child process through runCorvelaCli and checks its exit
 * status, standard output and error text. initTestCase builds the demo database once in m_demo,
 * and most tests read it; the others create their own files through TestDb. Several tests kill the
 * child at chosen moments with killCorvelaCliWhen and CliMoment predicates. They then check that
 * the files on disk are either absent or whole, and that no temporary files are left behind. The
 * anonymous helpers read and write whole files so that contents can be compared byte for byte.
 */
#include "Database.h"
#include "CliRunner.h"
#include "TestDb.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = CliRun;

// Run carries the child's exit status, stdout text and stderr text.
Run cli(const QStringList &args) { return runCorvelaCli(args); }

// A file that cannot be opened yields an empty array, so it compares like an empty file.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TstCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void demoDatabaseFromTheShell();
    void refusals_data();
    void refusals();
    void repairAndWrites();
    void repairRebuildsMissingTables();
    void creationKilledCanRunAgain();
    void unwritableOutputsKeepThePreviousFile_data();
    void unwritableOutputsKeepThePreviousFile();
    void killedExportLeavesAWholeFile();
    void twoProcessesShareOneDatabase();
    void benchLoadsWhatItReports();

private:
    // The demo database made in initTestCase; refusals_data also uses it, and the "ya existe" row
    // needs it to exist already.
    QString m_demo;
};

void TstCli::initTestCase()
{
    TestDb::tarvoDir();
    Db::prepareEngine();   // children inherit the engine settings
    m_demo = TestDb::pathFor(QStringLiteral("demo.fdb"));
    // Every test that uses m_demo depends on this run, so a failure stops the suite here.
    const Run r = cli({QStringLiteral("crear-base"), m_demo, QStringLiteral("--demo")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
}

void TstCli::demoDatabaseFromTheShell()
{
    const Run r = cli({QStringLiteral("sql"), m_demo, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")});
    QCOMPARE(r.status, 0);
    // sql prints a header line of column names and then one tab-separated line per row.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("COUNT"));
    QVERIFY2(lines.at(1).toInt() >= 3000, qPrintable(r.out));

    // Every voucher balances.
    const Run unbalanced = cli({QStringLiteral("sql"), m_demo,
                                QStringLiteral("SELECT CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE FROM MOVIMIENTOCONTABLE "
                                               "GROUP BY CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE "
                                               "HAVING ABS(SUM(VALORDEBITO) - SUM(VALORCREDITO)) > 0.005")});
    QCOMPARE(unbalanced.status, 0);
    QCOMPARE(unbalanced.out.split('\n', Qt::SkipEmptyParts).size(), 1);   // header only

    // Text with tabs or line breaks stays on its row.
    const Run text = cli({QStringLiteral("sql"), m_demo,
                          QStringLiteral("SELECT 'a' || ASCII_CHAR(9) || 'b' || ASCII_CHAR(10) || 'c' AS T, 'Bogotá' AS C "
                                         "FROM RDB$DATABASE")});
    // The tab (ASCII 9) and the line feed (ASCII 10) inside the value both come out as spaces, so
    // the tab only separates columns and each row stays on one line; non-ASCII text passes through
    // unchanged.
    QCOMPARE(text.out, QStringLiteral("T\tC\na b c\tBogotá\n"));
}

void TstCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString missing = TestDb::pathFor(QStringLiteral("no-existe.fdb"));
    // Each row gives the arguments and a piece of text that stderr must contain.
    QTest::newRow("sin comando") << QStringList() << "Uso";
    QTest::newRow("comando desconocido") << QStringList{"borrar-todo"} << "Comando desconocido";
    QTest::newRow("falta la sentencia") << QStringList{"sql", m_demo} << "Faltan o sobran";
    // "--demos" is a misspelling of --demo.
    QTest::newRow("opcion desconocida") << QStringList{"crear-base", "x.fdb", "--demos"} << "Opción desconocida";
    QTest::newRow("base inexistente") << QStringList{"sql", missing, "SELECT 1 FROM RDB$DATABASE"} << "no-existe.fdb";
    QTest::newRow("ya existe") << QStringList{"crear-base", m_demo} << "ya existe";
    QTest::newRow("sentencia rechazada") << QStringList{"sql", m_demo, "SELECT * FROM NO_EXISTE"} << "NO_EXISTE";
}

void TstCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = cli(args);
    // Every refusal must end with a non-zero status.
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // One line, except where the list of commands follows.
    if (!args.isEmpty() && args.first() != QLatin1String("borrar-todo"))
        QCOMPARE(r.err.trimmed().count('\n'), 0);
}

void TstCli::repairAndWrites()
{
    const QString base = TestDb::pathFor(QStringLiteral("reparar.fdb"));
    QCOMPARE(cli({QStringLiteral("crear-base"), base}).status, 0);
    // Dropping one column makes the repair report exactly that column and nothing else.
    QCOMPARE(cli({QStringLiteral("sql"), base, QStringLiteral("ALTER TABLE AUXILIARCARTERA DROP FECHAVENCIMIENTO")}).status, 0);
    Run r = cli({QStringLiteral("reparar"), base});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Creado: columna AUXILIARCARTERA.FECHAVENCIMIENTO\n"));
    // A second repair finds nothing to do.
    r = cli({QStringLiteral("reparar"), base});
    QCOMPARE(r.out, QStringLiteral("La base de datos está al día\n"));

    // A write statement with no effect still reports its affected rows instead of a result table.
    r = cli({QStringLiteral("sql"), base, QStringLiteral("UPDATE PARAMETRO SET NIVEL1 = NIVEL1")});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("fila(s) afectada(s)")), qPrintable(r.out));
}

// A database that lost its tables (or never got them) is given them again
// by the repair, each table whole before anything that depends on it.
void TstCli::repairRebuildsMissingTables()
{
    // newEmpty gives a database with no application tables.
    const QString base = TestDb::newEmpty(QStringLiteral("sin-tablas.fdb"));
    Run r = cli({QStringLiteral("reparar"), base});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("Creado: tabla TERCEROS\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Creado: vista FORMATODIANMOVIMIENTO2\n")), qPrintable(r.out));
    // The base table is reported before the view built on it.
    QVERIFY(r.out.indexOf(QStringLiteral("tabla MOVIMIENTOCONTABLE")) < r.out.indexOf(QStringLiteral("vista FORMATODIANMOVIMIENTO2")));
    r = cli({QStringLiteral("reparar"), base});
    QCOMPARE(r.out, QStringLiteral("La base de datos está al día\n"));
    // The rebuilt TERCEROS must answer this query with a count of 0.
    r = cli({QStringLiteral("sql"), base, QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE NITE IS NULL AND PAIS IS NULL")});
    QCOMPARE(r.out, QStringLiteral("COUNT\n0\n"));
}

// crear-base killed at any moment leaves nothing under the database's name,
// and the next crear-base on that name succeeds.
void TstCli::creationKilledCanRunAgain()
{
    // Only the embedded build writes the temporary file beside the database that this test
    // watches.
    if (TestDb::usingServer())
        QSKIP("the embedded build under a temporary name");
    const QString base = TestDb::pathFor(QStringLiteral("matada.fdb"));
    // Creation builds into a hidden ".name.creando" file next to the target.
    const QString building = QFileInfo(base).absoluteDir().filePath(QStringLiteral(".matada.fdb.creando"));
    // Killed at once, and once its file grows (the schema is being built).
    qint64 firstSize = 0;
    const QList<CliMoment> moments{
        [](qint64) { return true; },
        [&](qint64) {
            const qint64 size = QFileInfo(building).size();
            if (firstSize == 0)
                firstSize = size;
            return firstSize > 0 && size > firstSize;
        },
    };
    for (const CliMoment &moment : moments) {
        QVERIFY(killCorvelaCliWhen({QStringLiteral("crear-base"), base, QStringLiteral("--demo")}, moment));
        // After each kill, nothing may exist under the final name.
        QVERIFY(!QFileInfo::exists(base));
    }
    Run r = cli({QStringLiteral("crear-base"), base});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // A successful creation leaves no temporary file.
    QVERIFY(!QFileInfo::exists(building));
    // The WHERE 1 = 0 only proves that PROGRAMAS exists and can be queried.
    r = cli({QStringLiteral("sql"), base, QStringLiteral("SELECT COUNT(*) FROM PROGRAMAS WHERE 1 = 0")});
    QCOMPARE(r.out, QStringLiteral("COUNT\n0\n"));
}

void TstCli::unwritableOutputsKeepThePreviousFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("destination");   // "previo": an older file; "sin-carpeta"; "lleno": link to /dev/full
    QTest::addColumn<QString>("message");
    const QStringList commands{QStringLiteral("exportar-ledger"), QStringLiteral("balance-prueba"),
                               QStringLiteral("plano"), QStringLiteral("codigo-barras")};
    // Four commands times two destinations give eight rows; the file name depends on the command's
    // output type.
    for (const QString &c : commands) {
        const QString file = c == QLatin1String("balance-prueba") ? QStringLiteral("balance.pdf")
                           : c == QLatin1String("codigo-barras")  ? QStringLiteral("codigo.png")
                                                                  : QStringLiteral("salida.txt");
        QTest::newRow(qPrintable(c + QStringLiteral(" carpeta inexistente"))) << c << file << "sin-carpeta"
                                                                             << "No existe la carpeta";
        QTest::newRow(qPrintable(c + QStringLiteral(" disco lleno"))) << c << file << "lleno"
                                                                      << "No se pudo escribir el archivo";
    }
}

// A file that cannot be written makes the command fail with one Spanish line
// and leaves what was there.
void TstCli::unwritableOutputsKeepThePreviousFile()
{
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(QString, destination);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path = dir.filePath(fileName);
    // "sin-carpeta" points into a folder that does not exist; otherwise the path is a link to
    // /dev/full, so every write fails for lack of space.
    if (destination == QLatin1String("sin-carpeta"))
        path = dir.filePath(QStringLiteral("no-existe/") + fileName);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));

    const Run company = cli({QStringLiteral("sql"), m_demo,
                             QStringLiteral("SELECT FIRST 1 CODIGOCOMPANIA, ANO FROM COMPANIA ORDER BY CODIGOCOMPANIA")});
    const QStringList row = company.out.split('\n').value(1).split('\t');
    QCOMPARE(row.size(), 2);
    const QString year = row.at(1);
    QStringList args;
    if (command == QLatin1String("exportar-ledger")) {
        args = {command, m_demo, QStringLiteral("--compania"), row.at(0), QStringLiteral("--desde"), year + QStringLiteral("-01-01"),
                QStringLiteral("--hasta"), year + QStringLiteral("-12-31"), QStringLiteral("--salida"), path};
    } else if (command == QLatin1String("codigo-barras")) {
        // codigo-barras needs no database, only the code text and the output path.
        args = {command, QStringLiteral("(415)7709998000018(8020)000123456789(3900)0001396000(96)20260310"),
                QStringLiteral("--salida"), path};
    } else {
        // The test requires the balance for period 01 to succeed before the report is asked for.
        QVERIFY2(cli({QStringLiteral("balance"), m_demo, QStringLiteral("--compania"), row.at(0), QStringLiteral("--desde"),
                      QStringLiteral("01"), QStringLiteral("--hasta"), QStringLiteral("01")}).status == 0, "balance");
        const bool plano = command == QLatin1String("plano");
        args = {QStringLiteral("informe"), QStringLiteral("balance-prueba"), m_demo, QStringLiteral("--compania"), row.at(0),
                QStringLiteral("--salida"), plano ? dir.filePath(QStringLiteral("balance.txt")) : path};
        if (plano)
            args << QStringLiteral("--plano") << path;
    }
    const Run r = cli(args);
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A full disk must be reported with the file name, and a missing folder with the folder's
    // name.
    QVERIFY2(r.err.contains(destination == QLatin1String("lleno") ? fileName : QStringLiteral("no-existe")), qPrintable(r.err));
    if (destination == QLatin1String("lleno"))
        QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/full"));
    // Besides the target name and balance.txt, nothing else may be left in the folder, such as a
    // temporary file.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : left)
        QVERIFY2(name == fileName || name == QLatin1String("balance.txt"), qPrintable(name));
}

// An export killed at any moment leaves the previous journal or the new one
// whole, never a part of it.
void TstCli::killedExportLeavesAWholeFile()
{
    QTemporaryDir dir;
    const Run company = cli({QStringLiteral("sql"), m_demo,
                             QStringLiteral("SELECT FIRST 1 CODIGOCOMPANIA, ANO FROM COMPANIA ORDER BY CODIGOCOMPANIA")});
    const QStringList row = company.out.split('\n').value(1).split('\t');
    QCOMPARE(row.size(), 2);
    auto exportTo = [&](const QString &path) {
        return QStringList{QStringLiteral("exportar-ledger"), m_demo, QStringLiteral("--compania"), row.at(0),
                           QStringLiteral("--desde"), row.at(1) + QStringLiteral("-01-01"), QStringLiteral("--hasta"),
                           row.at(1) + QStringLiteral("-12-31"), QStringLiteral("--salida"), path};
    };
    const QString whole = dir.filePath(QStringLiteral("entero.journal"));
    QCOMPARE(cli(exportTo(whole)).status, 0);
    const QByteArray complete = contents(whole);
    // The journal must be over 100000 bytes, so its writing takes long enough to be interrupted.
    QVERIFY(complete.size() > 100000);

    const QString journal = dir.filePath(QStringLiteral("diario.journal"));
    const QByteArray previous("; diario anterior\n");
    // Killed at once, and while it writes the new journal.
    const QList<CliMoment> moments{
        [](qint64) { return true; },
        [&](qint64 pid) { return processWritesIn(pid, QFileInfo(journal).absolutePath()); },
    };
    for (const CliMoment &moment : moments) {
        QVERIFY(writeFile(journal, previous));
        killCorvelaCliWhen(exportTo(journal), moment);
        const QByteArray now = contents(journal);
        // The journal must equal either the old text or the complete new export, never a mix of
        // the two.
        QVERIFY2(now == previous || now == complete, now.left(200).constData());
        // Exactly the two journals may remain, with no hidden temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

void TstCli::twoProcessesShareOneDatabase()
{
    // This process keeps the database open while another one writes to it.
    const QString base = TestDb::newEmpty(QStringLiteral("compartida.fdb"));
    // This connection stays open while the child processes run.
    TestDb::Connection c(base);
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, QUIEN VARCHAR(20))"));
    Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?, ?)"), {1, QStringLiteral("padre")});

    const Run r = cli({QStringLiteral("sql"), base, QStringLiteral("INSERT INTO T VALUES (2, 'hijo')")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const Run read = cli({QStringLiteral("sql"), base, QStringLiteral("SELECT QUIEN FROM T ORDER BY K")});
    QCOMPARE(read.out, QStringLiteral("QUIEN\npadre\nhijo\n"));
    // The parent's open connection must see the row that the child inserted.
    QCOMPARE(Db::scalar(c.db(), QStringLiteral("SELECT QUIEN FROM T WHERE K = 2")).toString(), QStringLiteral("hijo"));
}

void TstCli::benchLoadsWhatItReports()
{
    // The bulk load (keys dropped, two attachments, keys and indexes built
    // again on two more) must store every line and voucher it generated.
    const Run r = cli({QStringLiteral("bench"), QStringLiteral("balance"), QStringLiteral("--lineas"),
                       QStringLiteral("5003")});
    QVERIFY2(r.status == 0, qPrintable(r.err + r.out));
    // The output must confirm the same line count that was requested.
    QVERIFY2(r.out.contains(QStringLiteral("Verificado: 5003 líneas")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("Relación preparación / agregado")));
    // A request for a single line must be refused.
    QVERIFY(cli({QStringLiteral("bench"), QStringLiteral("balance"), QStringLiteral("--lineas"), QStringLiteral("1")})
                .status != 0);
}

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
