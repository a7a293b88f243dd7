/*
 * Tests the command-line command that posts one accounting voucher from tab-separated lines,
 * running the tool as a separate process against a freshly created accounting database.
 * initTestCase builds that database, reads the company's open year and adds a cost centre and the
 * voucher types ZA and ZP that the tests post into. Refusals must end with status 1, an exact
 * message on standard error and no new header. The other tests check the rows a posting writes,
 * input read from standard input, and distinct numbering when two streams of processes post at
 * once. All tests share one database, so most counts are taken before a run and compared after it.
 */
#include "CliRunner.h"
#include "Database.h"
#include "TestDb.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <thread>

// "corvela-cli comprobante crear": another system posts one voucher from
// tab-separated lines, with the voucher editor's rules.
namespace {

// Company code passed to every query and every command in this file.
const QString kCia = QStringLiteral("01");

// Returns the first column of the first row as an int; used both for COUNT(*) queries and for
// reading single values such as ANO or MAX(NUMEROCOMPROBANTE).
int count(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    return Db::scalar(db, sql, values).toInt();
}

// Counts the voucher headers of one type in the company. Tests compare this before and after a
// run, so vouchers left by other tests do not matter.
int headers(QSqlDatabase db, const QString &tipo)
{
    return count(db, QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                    "CODIGOTIPOCOMPROBANTE = ?"),
                 {kCia, tipo});
}

} // namespace

class TstVoucherPosting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void postsTheLines();
    void postsFromStandardInput();
    void twoProcessesAtOnce();

private:
    // Connection owned by m_c; it exists only after initTestCase has run.
    QSqlDatabase db() const { return m_c->db(); }
    // ISO date inside the company's open year, e.g. fecha(3, 4) gives March 4 of m_ano; with m_ano
    // still 0 the QDate would be invalid.
    QString fecha(int mes, int dia) const { return QDate(m_ano, mes, dia).toString(Qt::ISODate); }
    QString escribir(const QString &nombre, const QString &texto) const;
    QStringList crear(const QString &tipo, const QString &fecha, const QString &lineas) const;

    QString m_path;
    std::unique_ptr<TestDb::Connection> m_c;
    int m_ano = 0;
};

void TstVoucherPosting::initTestCase()
{
    // Creates the database file and keeps one connection open for the whole test case.
    m_path = TestDb::newAccounting(QStringLiteral("posteo.fdb"), true);
    m_c = std::make_unique<TestDb::Connection>(m_path);
    // The assertion below stops the run early if the company row or its year is missing, because
    // every date these tests build depends on m_ano.
    m_ano = count(db(), QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {kCia});
    QVERIFY(m_ano > 0);
    TestDb::centrosDeCosto(db(), {QStringLiteral("ADM")});   // the cost centre the lines carry
    // ZA is used by the refusal and standard-input tests, ZP only by twoProcessesAtOnce, which is
    // why that test can compare ZP counts as absolute numbers.
    for (const char *t : {"ZA", "ZP"})
        Db::exec(db(), QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                      "TIPO) VALUES (?, ?, 'EXTERNO', '0')"),
                 {kCia, QString::fromLatin1(t)});
}

// Writes the text as UTF-8 into the test folder and truncates any earlier content, so one file
// name can be reused across data rows. qFatal ends the whole run, because otherwise later steps
// would read a stale file.
QString TstVoucherPosting::escribir(const QString &nombre, const QString &texto) const
{
    const QString file = TestDb::tarvoDir() + QLatin1Char('/') + nombre;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("no se pudo escribir %s", qPrintable(file));
    f.write(texto.toUtf8());
    return file;
}

// Builds the argument list for "comprobante crear"; lineas is a file path or "-" for standard
// input. Callers may append further options such as --descripcion.
QStringList TstVoucherPosting::crear(const QString &tipo, const QString &fecha, const QString &lineas) const
{
    return {QStringLiteral("comprobante"), QStringLiteral("crear"), m_path, QStringLiteral("--compania"), kCia,
            QStringLiteral("--tipo"), tipo, QStringLiteral("--fecha"), fecha, QStringLiteral("--lineas"), lineas};
}

void TstVoucherPosting::refusals_data()
{
    QTest::addColumn<QString>("lineas");
    QTest::addColumn<bool>("mesCerrado");   // March closed
    QTest::addColumn<QString>("error");
    const QString caja = QStringLiteral("11050501\tD\t100\n");
    QTest::newRow("cuenta desconocida") << caja + "99999999\tC\t100\n" << false
                                        << "Error: Línea 2: Entre Cuenta Valida\n";
    QTest::newRow("cuenta que no es de movimiento") << caja + "1105\tC\t100\n" << false
                                                    << "Error: Línea 2: Cuenta No es de Movimiento\n";
    QTest::newRow("falta el tercero que la cuenta exige") << caja + "51350501\tC\t100\tAseo\n" << false
                                                          << "Error: Línea 2: Corregir Documento Identificacion\n";
    QTest::newRow("tercero desconocido") << caja + "51350501\tC\t100\tAseo\t123456789\n" << false
                                         << "Error: Línea 2: Corregir Documento Identificacion\n";
    QTest::newRow("nit con letras") << caja + "51350501\tC\t100\tAseo\t90034A127\n" << false
                                    << "Error: Línea 2: El NIT solo puede tener dígitos: 'A' no es un dígito\n";
    QTest::newRow("valor ilegible") << "11050501\tD\t10x0\n11100501\tC\t100\n" << false
                                    << "Error: Línea 1: '10x0' no es un valor válido: use solo dígitos, puntos de "
                                       "miles y coma decimal (1.500,50)\n";
    QTest::newRow("lado desconocido") << caja + "11100501\tX\t100\n" << false
                                      << "Error: Línea 2: la segunda columna debe ser D (débito) o C (crédito), no "
                                         "\"X\"\n";
    // Debit 100 against credit 90 leaves 10, which is reported with a decimal comma as 10,00.
    QTest::newRow("descuadrado") << caja + "11100501\tC\t90\n" << false << "Error: Comprobante Descuadrado en: 10,00\n";
    // All rows post on March 4, so setting the March close flag is enough to trigger this refusal.
    QTest::newRow("mes cerrado") << caja + "11100501\tC\t100\n" << true << "Error: Marzo Ya Cerrado ..........\n";
}

void TstVoucherPosting::refusals()
{
    QFETCH(QString, lineas);
    QFETCH(bool, mesCerrado);
    QFETCH(QString, error);
    // The close flag is set for every row, not only the closed one. The scope guard below reopens
    // March even when a QCOMPARE returns early, so later rows and tests can still post into March.
    Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = ? WHERE CODIGOCOMPANIA = ?"),
             {mesCerrado ? QStringLiteral("S") : QStringLiteral("N"), kCia});
    auto reabrir = qScopeGuard([this] {
        Db::exec(db(), QStringLiteral("UPDATE COMPANIA SET CIERREMARZO = 'N' WHERE CODIGOCOMPANIA = ?"), {kCia});
    });
    const int antes = headers(db(), QStringLiteral("ZA"));
    // Posts into ZA on March 4 using the row's lines written to l.tsv.
    const CliRun r = runCorvelaCli(crear(QStringLiteral("ZA"), fecha(3, 4), escribir(QStringLiteral("l.tsv"), lineas)));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, error);
    QCOMPARE(r.out, QString());
    QCOMPARE(headers(db(), QStringLiteral("ZA")), antes);   // nothing written
}

void TstVoucherPosting::postsTheLines()
{
    // The new voucher is expected to take the next number after the highest existing CG number.
    const int ultimo = count(db(), QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                                  "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CG'"),
                             {kCia});
    // Columns are account, side, value, detail, NIT, document and cost centre; the second line
    // stops after the detail. The first value uses thousands dots and a decimal comma, the second
    // a decimal point, and both must parse to 1250000.5.
    const QString lineas = escribir(QStringLiteral("cg.tsv"), QStringLiteral("51350501\tD\t1.250.000,50\tVigilancia marzo\t900345127\tFV-77\tADM\n"
                                                                             "11100501\tC\t1250000.50\tPago\n"));
    // The type is given in lower case, yet the output and the stored rows are checked under CG.
    QStringList args = crear(QStringLiteral("cg"), fecha(3, 20), lineas);
    args << QStringLiteral("--descripcion") << QStringLiteral("Factura de vigilancia");
    const CliRun r = runCorvelaCli(args);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const int n = ultimo + 1;
    // Totals are echoed with thousands dots and a decimal comma, 1250000.5 becoming 1.250.000,50.
    QCOMPARE(r.out, QStringLiteral("Comprobante CG %1 creado: 2 líneas, débitos 1.250.000,50, créditos 1.250.000,50\n")
                        .arg(n));
    QSqlQuery q = Db::exec(db(), QStringLiteral("SELECT ITEM, CUENTA, TIPO, VALORDEBITO, VALORCREDITO, DETALLE, NIT, "
                                                "DOCUMENTO, CODIGOCENTROCOSTO, FECHA, CODIGOUSUARIO FROM "
                                                "MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                "CODIGOTIPOCOMPROBANTE = 'CG' AND NUMEROCOMPROBANTE = ? ORDER BY ITEM"),
                           {kCia, n});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(Db::text(q, 1), QStringLiteral("51350501"));
    QCOMPARE(Db::text(q, 2), QStringLiteral("D"));
    QCOMPARE(q.value(3).toDouble(), 1250000.5);
    QCOMPARE(Db::text(q, 5), QStringLiteral("Vigilancia marzo"));
    // The NIT column is read back as a number, not as text.
    QCOMPARE(q.value(6).toDouble(), 900345127.0);
    QCOMPARE(Db::text(q, 7), QStringLiteral("FV-77"));
    QCOMPARE(Db::text(q, 8), QStringLiteral("ADM"));
    QCOMPARE(q.value(9).toDate(), QDate(m_ano, 3, 20));
    QCOMPARE(q.value(10).toInt(), 1);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(Db::text(q, 2), QStringLiteral("C"));
    QCOMPARE(q.value(4).toDouble(), 1250000.5);
    QVERIFY(!q.next());
    // The header's debit and credit totals must equal the sums of its lines, and the --descripcion
    // text is read from a blob column.
    QSqlQuery h = Db::exec(db(), QStringLiteral("SELECT VALORDB, VALORCR, DESCRIPCION FROM COMPROBANTECONTABLE WHERE "
                                                "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'CG' AND "
                                                "NUMEROCOMPROBANTE = ?"),
                           {kCia, n});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toDouble(), 1250000.5);
    QCOMPARE(h.value(1).toDouble(), 1250000.5);
    QCOMPARE(Db::blobText(h, 2), QStringLiteral("Factura de vigilancia"));
}

// "-" makes the command read its lines from standard input. The blank line in the middle must be
// skipped, since the output reports 2 lines.
void TstVoucherPosting::postsFromStandardInput()
{
    const int antes = headers(db(), QStringLiteral("ZA"));
    QProcess p;
    p.start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"),
            crear(QStringLiteral("ZA"), fecha(4, 1), QStringLiteral("-")));
    QVERIFY(p.waitForStarted());
    p.write("11050501\tD\t75\n\n11100501\tC\t75\n");
    // Closing the write channel sends end of input; without it the process would keep waiting for
    // more lines until the 120-second timeout.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("creado: 2 líneas, débitos 75,00")));
    QCOMPARE(headers(db(), QStringLiteral("ZA")), antes + 1);
}

// Two threads each run kEach processes one after another. Clashing voucher numbers would show up
// as a failed status, a repeated number or too few headers.
void TstVoucherPosting::twoProcessesAtOnce()
{
    // Two streams of postings into one company and type at the same time,
    // each a separate corvela-cli process per voucher.
    constexpr int kEach = 100;
    // One debit of 1.000 against credits of 600 and 400, so every voucher balances at 1000 with 3
    // lines.
    const QString lineas = escribir(QStringLiteral("par.tsv"), QStringLiteral("11050501\tD\t1.000\tEntrada\n"
                                                                              "11100501\tC\t600\tSalida\n"
                                                                              "11100502\tC\t400\tSalida\n"));
    const QStringList args = crear(QStringLiteral("ZP"), fecha(5, 5), lineas);
    // Each thread appends only to its own vector, so no lock is needed; join makes the results
    // visible before they are read.
    QVector<CliRun> runs[2];
    auto stream = [&](int s) {
        for (int i = 0; i < kEach; ++i)
            runs[s].append(runCorvelaCli(args, 120000));
    };
    std::thread a(stream, 0), b(stream, 1);
    a.join();
    b.join();

    // Captures the voucher number that each process reports on standard output.
    const QRegularExpression numero(QStringLiteral("^Comprobante ZP (\\d+) creado: 3 líneas"));
    QSet<int> numeros;
    for (const QVector<CliRun> &rs : runs)
        for (const CliRun &r : rs) {
            QVERIFY2(r.status == 0, qPrintable(QStringLiteral("estado %1: %2").arg(r.status).arg(r.err)));
            const QRegularExpressionMatch m = numero.match(r.out);
            QVERIFY2(m.hasMatch(), qPrintable(r.out));
            numeros.insert(m.captured(1).toInt());
        }
    // 200 distinct numbers across both streams means no two processes received the same number.
    QCOMPARE(numeros.size(), 2 * kEach);
    // An absolute count, valid because type ZP is posted only by this test.
    QCOMPARE(headers(db(), QStringLiteral("ZP")), 2 * kEach);
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(DISTINCT NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE "
                                        "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = 'ZP'"),
                   {kCia}),
             2 * kEach);
    // Three movement lines for each of the 200 vouchers gives 600 rows.
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                        "CODIGOTIPOCOMPROBANTE = 'ZP'"),
                   {kCia}),
             3 * 2 * kEach);
    // Every voucher balanced, its header's totals those of its lines.
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE C WHERE C.CODIGOCOMPANIA = ? AND "
                                        "C.CODIGOTIPOCOMPROBANTE = 'ZP' AND (C.VALORDB <> 1000 OR C.VALORCR <> 1000 OR "
                                        "(SELECT SUM(M.VALORDEBITO) - SUM(M.VALORCREDITO) FROM MOVIMIENTOCONTABLE M "
                                        "WHERE M.CODIGOCOMPANIA = C.CODIGOCOMPANIA AND M.CODIGOTIPOCOMPROBANTE = "
                                        "C.CODIGOTIPOCOMPROBANTE AND M.NUMEROCOMPROBANTE = C.NUMEROCOMPROBANTE) <> 0)"),
                   {kCia}),
             0);
}

// No GUI application object is created; posting runs in child processes and needs none.
QTEST_GUILESS_MAIN(TstVoucherPosting)
#include "tst_voucherposting.moc"
