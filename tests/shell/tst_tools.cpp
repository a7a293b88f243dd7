/*
 * Tests the data console, the backup window, database backup and restore through Db calls and
 * through the corvela-cli program, the about box, the page window and program 74. initTestCase
 * builds one demo accounting database, opens it under Db::kMain and keeps a TestDb::Connection in
 * m_conn; most tests count rows through that connection to check what a window or a restored copy
 * holds. Some tests build their own databases: copyWhileAnotherUserWrites runs a VoucherWriter
 * thread that commits vouchers on a second connection while the backup runs. Every restored copy
 * is checked by comparing row counts with its source.
 */
#include "Backup.h"
#include "BackupCopy.h"
#include "CliRunner.h"
#include "Database.h"
#include "Dispatcher.h"
#include "GuiHelper.h"
#include "Shell.h"
#include "ShellPrograms.h"
#include "TestDb.h"
#include "UntAboutBox.h"
#include "UntBackupDatos.h"
#include "UntConsola.h"
#include "UntPagina.h"
#include "Workbook.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// Lists each voucher whose debit and credit totals differ by more than half a cent. An empty
// result means every voucher in the database balances.
const QString kUnbalanced = QStringLiteral(
    "SELECT CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE FROM MOVIMIENTOCONTABLE "
    "GROUP BY CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE "
    "HAVING ABS(SUM(VALORDEBITO) - SUM(VALORCREDITO)) > 0.005");

// Returns the value that Db::scalar gives for the statement, converted to int. Every row count in
// these tests goes through this helper.
int count(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    return Db::scalar(db, sql, values).toInt();
}

// Another user recording balanced vouchers of type "PRUEB", numbered 1, 2...,
// each a header and three lines in one transaction, until told to stop.
class VoucherWriter : public QThread
{
public:
    // Only the path is stored here. The connection is opened inside run(), on the writer's own
    // thread, under the name "escritor" so that it stays apart from the main connection.
    explicit VoucherWriter(const QString &path) : m_path(path) {}
    // Highest voucher number whose transaction has committed. The main thread reads it while the
    // writer runs, so it is atomic.
    std::atomic<int> committed{0};
    // Set by the main thread. The loop checks it before starting each voucher, so the voucher in
    // progress is finished and committed first.
    std::atomic<bool> stop{false};
    // Empty while no Db::DbError has occurred; otherwise it holds the error's message.
    QString failure;

protected:
    void run() override
    {
        const QString name = QStringLiteral("escritor");
        try {
            QSqlDatabase db = Db::open(name, m_path);
            // Numbering starts at 1 and rises by one per commit, so the vouchers in the database
            // are always 1..committed.
            for (int n = 1; !stop; ++n) {
                Db::Transaction t(db);
                // The day 1 + n % 28 stays between 1 and 28. For example, n = 27 gives June 28 and
                // n = 28 gives June 1.
                const QDateTime date(QDate(2026, 6, 1 + n % 28), QTime(0, 0));
                // The debit line carries a, and the two credit lines carry b and a - b, so the
                // credits add up to a. For example, n = 3 gives a = 1003 and b = 403 + 3 % 7 =
                // 403... more precisely b = 400 + 3 = 403, with credits 403 and 600.
                const double a = 1000 + n, b = 400 + n % 7;
                // The header records the same total, a, on both the debit and the credit side.
                Db::exec(db, QStringLiteral("INSERT INTO COMPROBANTECONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                            "NUMEROCOMPROBANTE, FECHA, VALORDB, VALORCR) VALUES ('01', 'PRUEB', ?, ?, ?, ?)"),
                         {n, date, a, a});
                const struct { const char *cuenta; const char *tipo; double valor; } lines[] = {
                    {"11050501", "D", a}, {"11100501", "C", b}, {"11100501", "C", a - b}};
                int item = 0;
                for (const auto &l : lines) {
                    // The line type decides which of VALORDEBITO and VALORCREDITO gets the value;
                    // the other gets 0.
                    const bool debit = QLatin1String(l.tipo) == QLatin1String("D");
                    Db::exec(db, QStringLiteral("INSERT INTO MOVIMIENTOCONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                                "NUMEROCOMPROBANTE, FECHA, ITEM, TIPO, VALOR, CUENTA, PLACA, CODIGOMONEDA, "
                                                "CODIGOUSUARIO, VALORDEBITO, VALORCREDITO) "
                                                "VALUES ('01', 'PRUEB', ?, ?, ?, ?, ?, ?, ' ', '1', 1, ?, ?)"),
                             {n, date, ++item, QString::fromLatin1(l.tipo), l.valor, QString::fromLatin1(l.cuenta),
                              debit ? l.valor : 0.0, debit ? 0.0 : l.valor});
                }
                // committed is updated only after the commit succeeds, so the main thread never
                // counts a voucher that another connection cannot see.
                t.commit();
                committed = n;
            }
        } catch (const Db::DbError &e) {
            // The error ends the loop; the main thread reports this message.
            failure = e.message();
        }
        // db was declared inside the try block, so no handle to the connection remains when it is
        // closed by name here.
        Db::close(name);
    }

private:
    QString m_path;
};

} // namespace

// The private slots run in the order they are declared, after initTestCase. m_demo and m_conn are
// shared by all of them.
class TstTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void consoleOpensFiltersAndRefuses();
    void consoleRunsStatements();
    void consoleExportsWhatItShows();
    void backupWindow();
    void backupWindowFailure();
    void copyWhileAnotherUserWrites();
    void cliCopyAndRestore();
    void twoCopiesToOneName();
    void killedRestoreLeavesNoHalfDatabase();
    void unbalancedCopyIsNotRestored();
    void aboutAndPage();
    void consoleIsProgram74();

private:
    // Path of the demo database that initTestCase creates once for every test.
    QString m_demo;
    // Separate connection to the demo database, used to count rows independently of the windows
    // under test.
    std::unique_ptr<TestDb::Connection> m_conn;
};

void TstTools::initTestCase()
{
    m_demo = TestDb::newAccounting(QStringLiteral("herramientas.fdb"), true);
    // The demo database is also opened under Db::kMain, next to the test's own connection.
    Db::open(Db::kMain, m_demo);
    m_conn = std::make_unique<TestDb::Connection>(m_demo);
}

void TstTools::consoleOpensFiltersAndRefuses()
{
    TFrmConsola w(m_conn->db(), nullptr);
    QStringList errors;
    // Errors are collected in this list instead of being shown, so each check can assert exactly
    // which messages appeared.
    w.mostrarError = [&](const QString &m) { errors << m; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Consola de Datos"));
    QCOMPARE(w.CbTabla->currentText(), QStringLiteral("COMPROBANTECONTABLE"));
    QCOMPARE(w.MemoSql->toPlainText(), QStringLiteral("SELECT * FROM COMPROBANTECONTABLE"));
    // Export stays disabled until a table has been opened.
    QVERIFY(!w.BtnExportar->isEnabled());

    // A year of lines: the grid holds the first ones, the rest come as it scrolls.
    const int lines = count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE"));
    w.CbTabla->setCurrentText(QStringLiteral("MOVIMIENTOCONTABLE"));
    w.BtnAbrirDatos->click();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QVERIFY(w.BtnExportar->isEnabled());
    // Only part of the rows are fetched at first (filasCargadas), while contarFilas reports the
    // total number of rows in the table.
    QVERIFY(w.filasCargadas() > 0);
    QVERIFY(w.filasCargadas() < lines);
    QCOMPARE(w.contarFilas(), lines);
    GuiHelper::keepScreenshot(&w, QStringLiteral("consola-movimientos"));

    // Filter: the box's text as the table's condition; an empty box shows all.
    const int cp = count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'CP'"));
    QVERIFY(cp > 0 && cp < lines);
    w.EdFiltro->setText(QStringLiteral("CODIGOTIPOCOMPROBANTE = 'CP'"));
    w.BtnFiltrar->click();
    QCOMPARE(w.contarFilas(), cp);
    // The first filtered row holds "CP" in grid column 1.
    QCOMPARE(w.DBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("CP"));
    w.EdFiltro->clear();
    w.BtnFiltrar->click();
    QCOMPARE(w.contarFilas(), lines);

    // A filter the database refuses leaves the grid as it was.
    w.EdFiltro->setText(QStringLiteral("NO_EXISTE = 1"));
    w.BtnFiltrar->click();
    // Exactly one error, and contarFilas still reports the unfiltered total.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.last().contains(QStringLiteral("NO_EXISTE")), qPrintable(errors.last()));
    QCOMPARE(w.contarFilas(), lines);

    // Names typed by the user are looked up before they reach a statement.
    const QStringList refused{QStringLiteral("NO_EXISTE"), QStringLiteral("COMPROBANTECONTABLE; DELETE FROM USUARIOS"),
                              QStringLiteral("COMPROBANTECONTABLE WHERE 1 = 0")};
    // Each name must be rejected with the "No existe la tabla" message: an unknown table, a table
    // name followed by a second statement, and a table name followed by a WHERE clause. The grid
    // must keep its previous rows.
    for (const QString &name : refused) {
        w.CbTabla->setCurrentText(name);
        w.BtnAbrirDatos->click();
        QCOMPARE(errors.last(), QStringLiteral("No existe la tabla \"%1\" en la base de datos").arg(name));
        QCOMPARE(w.contarFilas(), lines);
    }
    // USUARIOS still has rows, which shows that the DELETE in the second name never ran.
    QVERIFY(count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM USUARIOS")) > 0);

    // Lower case is the same table.
    w.CbTabla->setCurrentText(QStringLiteral("consecutivo"));
    w.BtnAbrirDatos->click();
    QCOMPARE(w.contarFilas(), count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM CONSECUTIVO")));
}

void TstTools::consoleRunsStatements()
{
    TFrmConsola w(m_conn->db(), nullptr);
    QStringList errors;
    w.mostrarError = [&](const QString &m) { errors << m; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Running the default statement must show every row of COMPROBANTECONTABLE.
    w.BtnEjecutarSql->click();   // the default statement
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(w.contarFilas(), count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE")));

    w.MemoSql->setPlainText(QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, COUNT(*) AS N FROM COMPROBANTECONTABLE\n"
                                           "GROUP BY CODIGOTIPOCOMPROBANTE ORDER BY 1"));
    w.BtnEjecutarSql->click();
    QVERIFY(w.contarFilas() >= 2);
    // Column 1 takes its header from the alias N in the statement.
    QCOMPARE(w.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("N"));
    GuiHelper::keepScreenshot(&w, QStringLiteral("consola-sql"));

    // A statement without rows takes effect, then cannot be opened.
    Db::exec(m_conn->db(), QStringLiteral("INSERT INTO CONSECUTIVO (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VIGENCIA, CONSECUTIVO) "
                                          "VALUES ('99', 'ZZ', '122026', 1)"));
    const int shown = w.contarFilas();
    w.MemoSql->setPlainText(QStringLiteral("UPDATE CONSECUTIVO SET CONSECUTIVO = 4242 WHERE CODIGOCOMPANIA = '99'"));
    w.BtnEjecutarSql->click();
    // The only error expected is sinFilas(1), whose argument matches the single row the UPDATE
    // touches. The change is still applied, and the grid keeps what it showed before.
    QCOMPARE(errors, QStringList{TFrmConsola::sinFilas(1)});
    QCOMPARE(count(m_conn->db(), QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = '99'")), 4242);
    QCOMPARE(w.contarFilas(), shown);

    // A refused statement shows the database's message.
    w.MemoSql->setPlainText(QStringLiteral("SELECT * FROM NO_EXISTE"));
    w.BtnEjecutarSql->click();
    // A second error is added, and the grid still keeps its earlier rows.
    QCOMPARE(errors.size(), 2);
    QVERIFY2(errors.last().contains(QStringLiteral("NO_EXISTE")), qPrintable(errors.last()));
    QCOMPARE(w.contarFilas(), shown);
}

void TstTools::consoleExportsWhatItShows()
{
    TFrmConsola w(m_conn->db(), nullptr);
    QStringList errors;
    w.mostrarError = [&](const QString &m) { errors << m; };
    // Notices are recorded in the same list, so any notice raised during export also fails the
    // isEmpty check.
    w.mostrarAviso = [&](const QString &title, const QString &m) { errors << title + QLatin1Char(':') + m; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.BtnAbrirDatos->click();   // COMPROBANTECONTABLE
    const int rows = count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE"));
    // The current cell is moved to row 3 before exporting, to check that the export brings the
    // grid back to that row.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(3, 2));
    w.BtnExportar->click();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(w.DBGrid1->currentIndex().row(), 3);   // back on the record it was on

    // The workbook is written under TestDb::tarvoDir().
    QVERIFY(w.ultimoLibro().startsWith(TestDb::tarvoDir()));
    const std::optional<Xlsx::Workbook> book = Xlsx::Workbook::load(w.ultimoLibro());
    QVERIFY(book);
    QCOMPARE(book->sheetCount(), 1);
    const Xlsx::Sheet &sheet = book->sheet(1);
    QCOMPARE(sheet.name(), QStringLiteral("COMPROBANTECONTABLE"));
    // One header row plus one row per voucher; for example, 10 vouchers give a lastRow of 11.
    QCOMPARE(sheet.lastRow(), rows + 1);
    QCOMPARE(sheet.text(1, 1), QStringLiteral("CODIGOCOMPANIA"));
    QCOMPARE(sheet.text(2, 1), QStringLiteral("01"));
    // Column 3 is stored as a number with format "000000", and its text matches what the grid
    // shows in the same column.
    QCOMPARE(sheet.style(2, 3).numFmt, QStringLiteral("000000"));
    QCOMPARE(sheet.value(2, 3).type(), Xlsx::CellValue::Type::Number);
    QCOMPARE(sheet.text(2, 3), w.DBGrid1->model()->index(0, 2).data().toString());
}

void TstTools::backupWindow()
{
    QTemporaryDir folder;
    TFrmBackupDatos w(m_demo, nullptr);
    QStringList warnings;
    w.mostrarAviso = [&](const QString &text, const QString &detail) { warnings << text << detail; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Copias de Seguridad"));
    QCOMPARE(w.LbEquipo->text(), OsShell::computerName());
    QCOMPARE(w.LbUsuario->text(), OsShell::userName());
    QCOMPARE(w.EdBaseDatos->text(), QDir::toNativeSeparators(m_demo));
    // The proposed copy name must be "TarvoNiif ", then two digits, three lower-case letters and
    // four digits, a space, four digits, a space and ".gdb".
    QVERIFY(QRegularExpression(QStringLiteral("^TarvoNiif \\d\\d[a-z]{3}\\d{4} \\d{4} \\.gdb$"))
                .match(w.EdNombreCopia->text()).hasMatch());

    // An existing file is placed in the folder first, so the list starts with 1 entry and reaches
    // 2 after the copy.
    QFile old(folder.filePath(QStringLiteral("ANTERIOR.GDB")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    w.setDestino(folder.path());
    QCOMPARE(w.FileList->count(), 1);
    w.BtnCopia->click();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(w.FileList->count(), 2);
    const QString copy = folder.filePath(w.EdNombreCopia->text());
    QVERIFY(QFileInfo(copy).size() > 0);
    GuiHelper::keepScreenshot(&w, QStringLiteral("copias-de-seguridad"));

    // Copying again replaces the copy of the same name.
    w.BtnCopia->click();
    QVERIFY(warnings.isEmpty());
    QCOMPARE(w.FileList->count(), 2);

    // The copy is a database again.
    const QString restored = TestDb::pathFor(QStringLiteral("desde-ventana.fdb"));
    // Restoring the copy and comparing line counts shows that the backup holds the demo's data.
    Db::restoreDatabase(copy, restored);
    TestDb::Connection back(restored);
    QCOMPARE(count(back.db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")),
             count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")));
}

void TstTools::backupWindowFailure()
{
    QTemporaryDir folder;
    // The source database does not exist, so the copy must fail.
    TFrmBackupDatos w(TestDb::tarvoDir() + QStringLiteral("/no-existe.fdb"), nullptr);
    QStringList warnings;
    w.mostrarAviso = [&](const QString &text, const QString &detail) { warnings << text << detail; };
    w.setDestino(folder.path());
    // The window is never shown; clicking the button alone is enough to run the copy.
    w.BtnCopia->click();
    // The notice arrives as a text and a detail, and the detail names the missing file.
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings.at(0), QStringLiteral("No he podido copiar el fichero"));
    QVERIFY2(warnings.at(1).contains(QStringLiteral("no-existe.fdb")), qPrintable(warnings.at(1)));
    QCOMPARE(w.FileList->count(), 0);
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());   // nothing half written is left
}

// The copy is taken while another connection keeps recording vouchers: it
// holds every voucher committed before it started, none of those committed
// after, and each voucher whole.
void TstTools::copyWhileAnotherUserWrites()
{
    const QString base = TestDb::newAccounting(QStringLiteral("en-uso.fdb"), true);
    VoucherWriter writer(base);
    writer.start();
    // Waits up to 60 seconds until at least 20 vouchers are committed or the writer fails.
    QTRY_VERIFY_WITH_TIMEOUT(writer.committed >= 20 || !writer.failure.isEmpty(), 60000);
    QVERIFY2(writer.failure.isEmpty(), qPrintable(writer.failure));

    QTemporaryDir folder;
    const QString copy = folder.filePath(BackupCopy::copyName(QDateTime::currentDateTime()));
    // Every voucher up to this number was committed before the backup started, so the copy must
    // hold all of them.
    const int before = writer.committed;
    int during = -1;
    // Only the first progress call, while during is still -1, pauses the backup. It waits at most
    // 500 × 10 ms = 5 seconds for five more commits, then records how many have committed.
    Db::backupDatabase(base, copy, [&](qint64) {
        if (during >= 0)
            return;
        // The copy is under way: let the other user commit a few more vouchers.
        const int seen = writer.committed;
        for (int i = 0; i < 500 && writer.committed < seen + 5 && writer.failure.isEmpty(); ++i)
            QThread::msleep(10);
        during = writer.committed;
    });
    // stop is set before waiting, and wait() returns once the writer has finished its current
    // voucher and closed its connection.
    writer.stop = true;
    writer.wait();
    QVERIFY2(writer.failure.isEmpty(), qPrintable(writer.failure));
    const int after = writer.committed;
    // Requires at least five commits during the backup; otherwise the test would not show that the
    // copy ignores concurrent writes.
    QVERIFY2(during >= before + 5, qPrintable(QStringLiteral("%1 %2").arg(before).arg(during)));

    const QString restored = TestDb::pathFor(QStringLiteral("en-uso-restaurada.fdb"));
    Db::restoreDatabase(copy, restored);
    TestDb::Connection back(restored);
    QSqlQuery unbalanced = Db::exec(back.db(), kUnbalanced);
    if (unbalanced.next())
        QFAIL(qPrintable(QStringLiteral("Descuadrado: %1 %2").arg(Db::text(unbalanced, 1), Db::text(unbalanced, 2))));

    const int kept = count(back.db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'PRUEB'"));
    // The copy must hold at least every voucher committed before it started, and fewer than the
    // final count, so vouchers committed later are absent.
    QVERIFY2(kept >= before && kept < after, qPrintable(QStringLiteral("%1 <= %2 < %3").arg(before).arg(kept).arg(after)));
    // Exactly vouchers 1..kept, each with its three lines.
    QCOMPARE(count(back.db(), QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'PRUEB'")), kept);
    // Three lines per voucher means no voucher was copied in part.
    QCOMPARE(count(back.db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE = 'PRUEB'")), 3 * kept);
    // And the demo's own vouchers are all there.
    TestDb::Connection source(base);
    QCOMPARE(count(back.db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE <> 'PRUEB'")),
             count(source.db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOTIPOCOMPROBANTE <> 'PRUEB'")));
}

void TstTools::cliCopyAndRestore()
{
    // Runs corvela-cli from CORVELA_BIN_DIR and waits up to 300000 ms (5 minutes). It puts
    // standard error into err when err is given, and returns the exit code, or -1 if the process
    // did not exit normally.
    auto cli = [](const QStringList &args, QString *err = nullptr) {
        QProcess p;
        p.start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"), args);
        p.waitForFinished(300000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copia.gdb"));
    const QString restored = TestDb::pathFor(QStringLiteral("cli-restaurada.fdb"));
    QString err;
    // Backs up, then restores the copy, then compares voucher counts with the demo.
    QCOMPARE(cli({QStringLiteral("respaldar"), m_demo, copy}, &err), 0);
    QCOMPARE(cli({QStringLiteral("restaurar"), copy, restored}, &err), 0);
    {
        TestDb::Connection back(restored);
        QCOMPARE(count(back.db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE")),
                 count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM COMPROBANTECONTABLE")));
    }

    struct Case { QStringList args; QString message; };
    // Each case pairs arguments with the text expected on standard error. The "El destino ya
    // existe" and "ya existe" cases reuse copy and restored, which the first two commands have
    // already created.
    const QList<Case> refusals{
        {{QStringLiteral("respaldar"), TestDb::pathFor(QStringLiteral("no-hay.fdb")), folder.filePath(QStringLiteral("x.gdb"))},
         QStringLiteral("No existe la base de datos")},
        {{QStringLiteral("respaldar"), m_demo, copy}, QStringLiteral("El destino ya existe")},
        {{QStringLiteral("respaldar"), m_demo, folder.filePath(QStringLiteral("falta/x.gdb"))},
         QStringLiteral("No existe la carpeta de destino")},
        {{QStringLiteral("restaurar"), folder.filePath(QStringLiteral("no-hay.gdb")), TestDb::pathFor(QStringLiteral("y.fdb"))},
         QStringLiteral("No existe la copia")},
        {{QStringLiteral("restaurar"), copy, restored}, QStringLiteral("ya existe")},
        {{QStringLiteral("respaldar"), m_demo}, QStringLiteral("Faltan o sobran argumentos")},
    };
    for (const Case &c : refusals) {
        QVERIFY(cli(c.args, &err) != 0);
        QVERIFY2(err.contains(c.message), qPrintable(err));
        // Every refusal must be reported on a single line: trimmed standard error contains no
        // newline.
        QCOMPARE(err.trimmed().count(QLatin1Char('\n')), 0);
    }
    // A file that is no copy is refused by the engine and leaves no database.
    QFile junk(folder.filePath(QStringLiteral("basura.gdb")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("esto no es una copia");
    junk.close();
    const QString notMade = TestDb::pathFor(QStringLiteral("de-basura.fdb"));
    QVERIFY(cli({QStringLiteral("restaurar"), junk.fileName(), notMade}, &err) != 0);
    QVERIFY2(err.contains(QStringLiteral("La restauración")), qPrintable(err));
    // Whether the target file exists is checked only when TestDb::usingServer() is false.
    if (!TestDb::usingServer())
        QVERIFY(!QFileInfo::exists(notMade));
}

// Two copies to one name at once: the name ends up holding a whole copy (the
// one that finished last), never nothing. What a copy killed by an earlier
// version left beside the name goes.
void TstTools::twoCopiesToOneName()
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("doble.gdb"));
    // A leftover ".parcial" file beside the target name must be gone once the copies finish.
    QFile litter(copy + QStringLiteral(".parcial"));
    QVERIFY(litter.open(QIODevice::WriteOnly));
    litter.close();
    QProcess first, second;
    // Both processes start before either is awaited, so the two run at the same time.
    for (QProcess *p : {&first, &second})
        p->start(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"),
                 {QStringLiteral("respaldar"), m_demo, copy});
    int succeeded = 0;
    for (QProcess *p : {&first, &second}) {
        QVERIFY(p->waitForFinished(300000));
        const QString err = QString::fromUtf8(p->readAllStandardError());
        // A process that fails must fail only because the other one already created the
        // destination.
        if (p->exitCode() == 0)
            ++succeeded;
        else
            QVERIFY2(err.contains(QStringLiteral("El destino ya existe")), qPrintable(err));
    }
    QVERIFY(succeeded >= 1);
    // The listing includes hidden files, so any temporary or leftover file in the folder would
    // show up here.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doble.gdb")});
    const QString restored = TestDb::pathFor(QStringLiteral("doble-restaurada.fdb"));
    Db::restoreDatabase(copy, restored);
    TestDb::Connection back(restored);
    QCOMPARE(count(back.db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")),
             count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")));
}

// A restore killed at any moment leaves no database under the target's name
// (or a whole one), and the next restore to that name succeeds.
void TstTools::killedRestoreLeavesNoHalfDatabase()
{
    // Skipped when TestDb::usingServer() is true.
    if (TestDb::usingServer())
        QSKIP("the embedded restore under a temporary name");
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copia.gdb"));
    Db::backupDatabase(m_demo, copy);
    QTemporaryDir targetFolder;
    const QString target = targetFolder.filePath(QStringLiteral("restaurada.fdb"));
    // Killed at once, and while it writes the database's pages. (Not while
    // the engine sets the new database up: a process killed inside the
    // engine's shared user-mapping table leaves it locked for every later
    // process of the same lock folder, an engine limitation.)
    const QString building = targetFolder.filePath(QStringLiteral(".restaurada.fdb.restaurando"));
    // The first moment returns true at its first call. The second waits until the temporary file
    // exceeds 1024 × 1024 = 1048576 bytes, that is, while pages are being written.
    const QList<CliMoment> moments{
        [](qint64) { return true; },
        [&](qint64) { return QFileInfo(building).size() > 1024 * 1024; },
    };
    for (const CliMoment &moment : moments) {
        // After each kill, no file may exist under the target's name.
        QVERIFY(killCorvelaCliWhen({QStringLiteral("restaurar"), copy, target}, moment));
        QVERIFY(!QFileInfo::exists(target));
    }
    // A full restore must then succeed, and the folder must hold only the target, with nothing
    // left by the killed runs.
    QCOMPARE(runCorvelaCli({QStringLiteral("restaurar"), copy, target}).status, 0);
    QCOMPARE(QDir(targetFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("restaurada.fdb")});
    TestDb::Connection back(target);
    QCOMPARE(count(back.db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")),
             count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE")));
}

// A copy whose voucher lines do not balance is not turned into a database.
void TstTools::unbalancedCopyIsNotRestored()
{
    // New database into which one unbalanced voucher line is inserted.
    const QString base = TestDb::newAccounting(QStringLiteral("descuadrada.fdb"));
    {
        TestDb::Connection c(base);
        Db::Transaction t(c.db());
        Db::exec(c.db(),
                 QStringLiteral("INSERT INTO COMPANIA (CODIGOCOMPANIA, CODIGOCIUDAD, CEDULAGERENTE, CEDULAREVISOR, "
                                "CEDULACONTADOR) VALUES (?, ?, ?, ?, ?)"),
                 {QStringLiteral("D1"), QStringLiteral("11001"), 0.0, 0.0, 0.0});
        // A single debit line of 150.25 with no credit, so voucher D1/CE/1 does not balance.
        Db::exec(c.db(),
                 QStringLiteral("INSERT INTO MOVIMIENTOCONTABLE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, "
                                "FECHA, ITEM, CUENTA, PLACA, CODIGOMONEDA, CODIGOUSUARIO, NIT, TIPO, VALOR, VALORDEBITO, "
                                "VALORCREDITO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("D1"), QStringLiteral("CE"), 1, QDateTime(QDate(2025, 3, 31), QTime(0, 0)), 1,
                  QStringLiteral("11050501"), QStringLiteral(""), QStringLiteral("1"), 1, 860002964.0,
                  QStringLiteral("D"), 150.25, 150.25, 0.0});
        t.commit();
    }
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("descuadrada.gdb"));
    // The backup itself succeeds; only the restore checks the balance.
    Db::backupDatabase(base, copy);
    QTemporaryDir targetFolder;
    const QString target = targetFolder.filePath(QStringLiteral("de-descuadrada.fdb"));
    try {
        // Reaching QFAIL means the restore accepted the unbalanced copy.
        Db::restoreDatabase(copy, target);
        QFAIL("debió rechazarse");
    } catch (const Db::DbError &e) {
        // The message shows both totals with a comma as the decimal separator.
        QVERIFY2(e.message().contains(QStringLiteral("no cuadra: débitos 150,25, créditos 0,00")), qPrintable(e.message()));
    }
    // The refused restore must leave nothing in the target folder, hidden files included.
    QVERIFY(QDir(targetFolder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TstTools::aboutAndPage()
{
    TFrmAboutBox about;
    QCOMPARE(about.windowTitle(), QStringLiteral("A Cerca de:"));
    QCOMPARE(about.ProductName->text(), QStringLiteral("Corvela"));
    QCOMPARE(about.Version->text(), QStringLiteral("Version  2.0"));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    GuiHelper::keepScreenshot(&about, QStringLiteral("acerca-de"));
    about.OKButton->click();
    // Clicking OK must close the dialog with QDialog::Accepted.
    QCOMPARE(about.result(), int(QDialog::Accepted));

    // Offscreen there is no browser: the window shows the address instead.
    TFrmPagina offscreen;
    QVERIFY(!offscreen.abierta());
    QVERIFY(offscreen.LbMensaje->text().contains(QStringLiteral("No hay un navegador")));
    QVERIFY(offscreen.LbDireccion->text().contains(TFrmPagina::direccion()));

    QString asked;
    // The opener is called from the constructor with TFrmPagina::direccion(); because it returns
    // true, abierta() reports the page as open.
    TFrmPagina browser(nullptr, [&](const QString &url) { asked = url; return true; });
    QCOMPARE(asked, TFrmPagina::direccion());
    QVERIFY(browser.abierta());
}

void TstTools::consoleIsProgram74()
{
    // Programs must be registered before 74 can be looked up or run.
    registerShellPrograms();
    QVERIFY(ProgramaRegistrado(74));
    // Registered before EjecutaPrograma(74), this handler checks the title of the next modal
    // window and then closes it.
    GuiHelper::onNextModal([](QWidget *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Consola de Datos"));
        w->close();
    });
    EjecutaPrograma(74);
}

// Supplies main() for the test; the moc include provides the meta-object code for TstTools.
QTEST_MAIN(TstTools)
#include "tst_tools.moc"
