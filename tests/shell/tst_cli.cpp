#include "Database.h"
#include "CliRunner.h"
#include "TestDb.h"

#include <QProcess>
#include <QtTest>

namespace {

using Run = CliRun;

Run cli(const QStringList &args) { return runCorvelaCli(args); }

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
    void twoProcessesShareOneDatabase();
    void benchLoadsWhatItReports();

private:
    QString m_demo;
};

void TstCli::initTestCase()
{
    TestDb::tarvoDir();
    Db::prepareEngine();   // children inherit the engine settings
    m_demo = TestDb::pathFor(QStringLiteral("demo.fdb"));
    const Run r = cli({QStringLiteral("crear-base"), m_demo, QStringLiteral("--demo")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
}

void TstCli::demoDatabaseFromTheShell()
{
    const Run r = cli({QStringLiteral("sql"), m_demo, QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")});
    QCOMPARE(r.status, 0);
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
    QCOMPARE(text.out, QStringLiteral("T\tC\na b c\tBogotá\n"));
}

void TstCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QString missing = TestDb::pathFor(QStringLiteral("no-existe.fdb"));
    QTest::newRow("sin comando") << QStringList() << "Uso";
    QTest::newRow("comando desconocido") << QStringList{"borrar-todo"} << "Comando desconocido";
    QTest::newRow("falta la sentencia") << QStringList{"sql", m_demo} << "Faltan o sobran";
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
    QCOMPARE(cli({QStringLiteral("sql"), base, QStringLiteral("ALTER TABLE AUXILIARCARTERA DROP FECHAVENCIMIENTO")}).status, 0);
    Run r = cli({QStringLiteral("reparar"), base});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Creado: columna AUXILIARCARTERA.FECHAVENCIMIENTO\n"));
    r = cli({QStringLiteral("reparar"), base});
    QCOMPARE(r.out, QStringLiteral("La base de datos está al día\n"));

    r = cli({QStringLiteral("sql"), base, QStringLiteral("UPDATE PARAMETRO SET NIVEL1 = NIVEL1")});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("fila(s) afectada(s)")), qPrintable(r.out));
}

void TstCli::twoProcessesShareOneDatabase()
{
    // This process keeps the database open while another one writes to it.
    const QString base = TestDb::newEmpty(QStringLiteral("compartida.fdb"));
    TestDb::Connection c(base);
    Db::execDdl(c.db(), QStringLiteral("CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY, QUIEN VARCHAR(20))"));
    Db::exec(c.db(), QStringLiteral("INSERT INTO T VALUES (?, ?)"), {1, QStringLiteral("padre")});

    const Run r = cli({QStringLiteral("sql"), base, QStringLiteral("INSERT INTO T VALUES (2, 'hijo')")});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const Run read = cli({QStringLiteral("sql"), base, QStringLiteral("SELECT QUIEN FROM T ORDER BY K")});
    QCOMPARE(read.out, QStringLiteral("QUIEN\npadre\nhijo\n"));
    QCOMPARE(Db::scalar(c.db(), QStringLiteral("SELECT QUIEN FROM T WHERE K = 2")).toString(), QStringLiteral("hijo"));
}

void TstCli::benchLoadsWhatItReports()
{
    // The bulk load (keys dropped, two attachments, keys and indexes built
    // again on two more) must store every line and voucher it generated.
    const Run r = cli({QStringLiteral("bench"), QStringLiteral("balance"), QStringLiteral("--lineas"),
                       QStringLiteral("5003")});
    QVERIFY2(r.status == 0, qPrintable(r.err + r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Verificado: 5003 líneas")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("Relación preparación / agregado")));
    QVERIFY(cli({QStringLiteral("bench"), QStringLiteral("balance"), QStringLiteral("--lineas"), QStringLiteral("1")})
                .status != 0);
}

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
