#include "SheetTestTools.h"
#include "SpreadsheetSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestSpreadsheetSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { qunsetenv("TARVO_DIR"); }

    void exportIsSavedInTarvoFolderAndOpened();
    void exportWithSeveralSheets();
    void twoExportsInOneSecondKeepBothFiles();
    void unwritableTarvoFolderGivesFirstMessage();
    void programThatWillNotStartGivesFirstMessage();
    void importMarksRefusedRowsInSameWorkbook();
    void importReadsWhatTheUserTyped();
    void openFailures_data();
    void openFailures();
    void fileNames_data();
    void fileNames();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_opened;
};

void TestSpreadsheetSession::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("TARVO_DIR", QFile::encodeName(path("Tarvo")));
    m_opened.clear();
}

void TestSpreadsheetSession::exportIsSavedInTarvoFolderAndOpened()
{
    SpreadsheetSession session;
    session.setOpener([this](const QString &p) { m_opened << p; return true; });
    Xlsx::Sheet &sheet = session.newWorkbook(QStringLiteral("Balance Prueba"));
    QCOMPARE(sheet.name(), QStringLiteral("Hoja1"));
    sheet.setText(1, 1, QStringLiteral("Cuenta"));
    sheet.setBold(1, 1);
    sheet.setNumber(2, 2, 1500.25);
    QVERIFY2(session.show(), qPrintable(session.detail()));

    QCOMPARE(m_opened, QStringList{session.filePath()});
    QCOMPARE(QFileInfo(session.filePath()).absolutePath(), QDir(path("Tarvo")).absolutePath());
    QVERIFY2(QRegularExpression(QStringLiteral("^Balance_Prueba_\\d{4}-\\d{2}-\\d{2}_\\d{6}\\.xlsx$"))
                 .match(QFileInfo(session.filePath()).fileName()).hasMatch(),
             qPrintable(session.filePath()));
    const auto book = Xlsx::Workbook::load(session.filePath());
    QVERIFY(book);
    QCOMPARE(book->sheet(1).text(1, 1), QStringLiteral("Cuenta"));
    QVERIFY(book->sheet(1).style(1, 1).bold);
    QCOMPARE(book->sheet(1).text(2, 2), QStringLiteral("1500.25"));
    QVERIFY(session.message().isEmpty());
}

void TestSpreadsheetSession::exportWithSeveralSheets()
{
    SpreadsheetSession session;
    session.setOpener([](const QString &) { return true; });
    session.newWorkbook(QStringLiteral("Consultas"), {QStringLiteral("EGRESOS_1"), QStringLiteral("EGRESOS_2")});
    QCOMPARE(session.sheetCount(), 2);
    QVERIFY(session.selectSheet(2));
    QVERIFY(!session.selectSheet(3));
    session.outputSheet().setText(2, 1, QStringLiteral("segunda"));
    session.addSheet(QStringLiteral("Extra")).setText(1, 1, QStringLiteral("tercera"));
    QVERIFY(session.show());
    const auto book = Xlsx::Workbook::load(session.filePath());
    QVERIFY(book);
    QCOMPARE(book->sheetCount(), 3);
    QCOMPARE(book->sheet(2).name(), QStringLiteral("EGRESOS_2"));
    QCOMPARE(book->sheet(2).text(2, 1), QStringLiteral("segunda"));
    QCOMPARE(book->sheet(3).text(1, 1), QStringLiteral("tercera"));
    QCOMPARE(book->sheet(1).lastRow(), 0);
}

void TestSpreadsheetSession::twoExportsInOneSecondKeepBothFiles()
{
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        SpreadsheetSession session;
        session.setOpener([](const QString &) { return true; });
        session.newWorkbook(QStringLiteral("Ica")).setNumber(1, 1, i);
        QVERIFY(session.show());
        files << session.filePath();
    }
    QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Xlsx::Workbook::load(files.at(i))->sheet(1).text(1, 1), QString::number(i));
}

void TestSpreadsheetSession::unwritableTarvoFolderGivesFirstMessage()
{
    // The Tarvo folder cannot exist: a file stands where its parent should be.
    QFile blocker(path("archivo"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("TARVO_DIR", QFile::encodeName(path("archivo/Tarvo")));
    SpreadsheetSession session;
    session.setOpener([this](const QString &p) { m_opened << p; return true; });
    session.newWorkbook(QStringLiteral("Balance")).setText(1, 1, QStringLiteral("x"));
    QVERIFY(!session.show());
    QCOMPARE(session.message(), QStringLiteral("Error intentando abrir con OLE el Excel"));
    QVERIFY(!session.detail().isEmpty());
    QVERIFY(session.filePath().isEmpty());
    QVERIFY(m_opened.isEmpty());
}

void TestSpreadsheetSession::programThatWillNotStartGivesFirstMessage()
{
    SpreadsheetSession session;
    session.setOpener([](const QString &) { return false; });
    session.newWorkbook(QStringLiteral("Balance")).setText(1, 1, QStringLiteral("x"));
    QVERIFY(!session.show());
    QCOMPARE(session.message(), SpreadsheetMessages::CannotOpen);
    QVERIFY(QFile::exists(session.filePath()));   // saved all the same
}

void TestSpreadsheetSession::importMarksRefusedRowsInSameWorkbook()
{
    // The user's workbook: titles, three data rows, amounts formatted.
    Xlsx::Workbook user;
    Xlsx::Sheet &s = user.addSheet(QStringLiteral("Activos"));
    s.setColumnWidth(2, 30);
    s.setText(1, 1, QStringLiteral("Código"));
    s.setText(1, 2, QStringLiteral("Descripción"));
    for (int r = 2; r <= 4; ++r) {
        s.setText(r, 1, QStringLiteral("A%1").arg(r));
        s.setText(r, 2, QStringLiteral("Equipo nº %1").arg(r));
        s.setNumber(r, 8, r * 1000.5);
        s.setFormat(r, 8, QStringLiteral("###,###.00"));
        s.setDate(r, 9, QDate(2025, r, 15));
    }
    QVERIFY(user.save(path("activos.xlsx")));

    SpreadsheetSession session;
    QVERIFY2(session.open(path("activos.xlsx")), qPrintable(session.detail()));
    QStringList read;
    for (int r = 2; r <= 4; ++r) {
        read << session.cellText(r, 1) + QLatin1Char('|') + session.cellText(r, 8) + QLatin1Char('|')
                    + session.cellText(r, 9);
        session.mark(r, 12, r == 3 ? QStringLiteral("Err") : QStringLiteral("OK"));
    }
    QCOMPARE(read, QStringList({"A2|2001|15/02/2025", "A3|3001.5|15/03/2025", "A4|4002|15/04/2025"}));
    QVERIFY2(session.save(), qPrintable(session.detail()));

    const auto again = Xlsx::Workbook::load(path("activos.xlsx"));
    QVERIFY(again);
    const Xlsx::Sheet &a = again->sheet(1);
    QCOMPARE(a.name(), QStringLiteral("Activos"));
    QCOMPARE(a.text(2, 12), QStringLiteral("OK"));
    QCOMPARE(a.text(3, 12), QStringLiteral("Err"));
    QCOMPARE(a.text(4, 12), QStringLiteral("OK"));
    QCOMPARE(a.text(1, 2), QStringLiteral("Descripción"));
    QCOMPARE(a.value(3, 8), Xlsx::CellValue::fromNumber(3001.5));
    QCOMPARE(a.style(3, 8).numFmt, QStringLiteral("###,###.00"));
    QCOMPARE(a.value(4, 9), Xlsx::CellValue::fromDate(QDate(2025, 4, 15)));
    QCOMPARE(a.columnWidth(2), 30.0);
}

void TestSpreadsheetSession::importReadsWhatTheUserTyped()
{
    // "Abrir Excel": a blank sheet with titles goes to the user ...
    SpreadsheetSession session;
    session.setOpener([](const QString &) { return true; });
    session.newWorkbook(QStringLiteral("Cuentas")).setText(1, 1, QStringLiteral("Cuenta"));
    QVERIFY(session.show());
    // ... who types rows and saves with the spreadsheet program ...
    auto typed = Xlsx::Workbook::load(session.filePath());
    typed->sheet(1).setText(2, 1, QStringLiteral("110505"));
    typed->sheet(1).setText(3, 1, QStringLiteral("abc"));
    QVERIFY(typed->save(session.filePath()));
    // ... then "Importar" reads the same file and marks it.
    QVERIFY(session.reload());
    QCOMPARE(session.cellText(2, 1), QStringLiteral("110505"));
    session.mark(3, 4, QStringLiteral("Rechazada"));
    QVERIFY(session.save());
    const auto after = Xlsx::Workbook::load(session.filePath());
    QCOMPARE(after->sheet(1).text(3, 4), QStringLiteral("Rechazada"));
    QCOMPARE(after->sheet(1).text(3, 1), QStringLiteral("abc"));
}

void TestSpreadsheetSession::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "missing" << SpreadsheetMessages::CannotOpen;
    QTest::newRow("not a zip") << "garbage" << SpreadsheetMessages::CannotOpen;
    QTest::newRow("broken sheet") << "broken" << SpreadsheetMessages::CannotOpen;
    QTest::newRow("zip but no workbook") << "document" << SpreadsheetMessages::NotASpreadsheet;
}

void TestSpreadsheetSession::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString file = path(kind + QStringLiteral(".xlsx"));
    if (kind == QLatin1String("garbage")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("NIT;Nombre\n");
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(SheetTestTools::makeFixture(kind, file));
    }
    SpreadsheetSession session;
    QVERIFY(!session.open(file));
    QCOMPARE(session.message(), message);
    QVERIFY(!session.detail().isEmpty());
    QVERIFY(!session.hasWorkbook());
    QCOMPARE(session.cellText(1, 1), QString());
}

void TestSpreadsheetSession::fileNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Balance" << "Balance_2026-12-12_183015.xlsx";
    QTest::newRow("blanks") << "  Balance  General " << "Balance_General_2026-12-12_183015.xlsx";
    QTest::newRow("slashes") << "Ica 01/2026: a*b" << "Ica_01_2026__a_b_2026-12-12_183015.xlsx";
    QTest::newRow("accents") << "Retención" << "Retención_2026-12-12_183015.xlsx";
    QTest::newRow("empty") << "" << "Libro_2026-12-12_183015.xlsx";
}

void TestSpreadsheetSession::fileNames()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(SpreadsheetSession::fileNameFor(title, QDateTime(QDate(2026, 12, 12), QTime(18, 30, 15))), name);
}

QTEST_GUILESS_MAIN(TestSpreadsheetSession)
#include "tst_spreadsheetsession.moc"
