#include "SerialDate.h"
#include "SheetTestTools.h"
#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Xlsx;

Q_DECLARE_METATYPE(Xlsx::CellValue)
Q_DECLARE_METATYPE(Xlsx::Align)

namespace {

const QColor kTitleGreen(192, 220, 192);

// Two sheets with what the exports write: titles in bold on a fill, texts with
// accents, amounts, large numbers, negatives, dates, formats and widths.
Workbook sampleWorkbook()
{
    Workbook book;
    Sheet &s = book.addSheet(QStringLiteral("Balance"));
    s.setColumnFormat(1, QStringLiteral("@"));
    s.setColumnWidth(2, 40);
    s.setColumnWidth(3, 15);
    s.setText(1, 1, QStringLiteral("Cuenta"));
    s.setText(1, 2, QStringLiteral("Descripción"));
    s.setText(1, 3, QStringLiteral("Saldo"));
    for (int c = 1; c <= 3; ++c) {
        s.setBold(1, c);
        s.setFill(1, c, kTitleGreen);
    }
    s.setAlignment(1, 1, Align::Center);
    s.setAlignment(1, 3, Align::Right);
    s.setText(2, 1, QStringLiteral("110505"));
    s.setText(2, 2, QStringLiteral("Caja general — año del niño, ÑANDÚ"));
    s.setNumber(2, 3, 1234567.891);
    s.setFormat(2, 3, QStringLiteral("###,###.00"));
    s.setNumber(3, 3, -0.5);
    s.setFormat(3, 3, QStringLiteral("###,###.00"));
    s.setNumber(4, 3, 123456789012345.0);
    s.setFormat(4, 3, QStringLiteral("000000"));
    s.setDate(2, 4, QDate(2026, 12, 12));
    s.setFormat(3, 4, QStringLiteral("dd/mm/yyyy"));
    s.setDate(3, 4, QDate(1900, 2, 28));
    s.setFormat(4, 4, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    s.setDate(4, 4, QDate(2024, 2, 29), QTime(18, 30, 15));
    s.setNumber(2, 5, 42);
    s.setFormat(2, 5, QStringLiteral("000000"));
    s.setValue(3, 5, CellValue::fromBool(true));
    s.setText(5, 1, QStringLiteral("  espacios  "));
    s.setText(6, 1, QStringLiteral("línea 1\nlínea 2"));
    s.setText(7, 1, QStringLiteral("_x000D_ tal cual"));
    s.setNumber(7, 6, -98765432.1);
    s.setText(8, 1, QStringLiteral("a\x01b\tc"));

    Sheet &t = book.addSheet(QStringLiteral("Terceros"));
    t.setText(1, 1, QStringLiteral("NIT"));
    t.setNumber(1, 2, 900123456);
    t.setFormat(1, 2, QStringLiteral("###,###"));
    t.setText(2, 1, QStringLiteral("Nombre"));
    t.setText(2, 2, QStringLiteral("Ñandú S.A.S."));
    t.setFill(2, 2, QColor(Qt::yellow));
    return book;
}

Workbook loadOrFail(const QString &path)
{
    QString error;
    std::optional<Workbook> book = Workbook::load(path, &error);
    if (!book)
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(error));
    return std::move(*book);
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void readsBackWhatItWrote_data();
    void readsBackWhatItWrote();
    void keepsColumnWidthsAndSheetNames();
    void independentReaderSeesValuesAndFormats();
    void marksSurviveRewriting();
    void reads1904Workbook();
    void readsInlineStrings();
    void refusesWhatIsNoWorkbook_data();
    void refusesWhatIsNoWorkbook();
    void readsFarCellsSparsely();
    void saveIntoMissingFolderFails();
    void saveToAFullDiskFails();
    void saveReplacesWholeFile();
    void largeSheetsRoundTrip();
    void sheetNamesAreMadeValid_data();
    void sheetNamesAreMadeValid();
    void serialDates_data();
    void serialDates();
    void serialsWithoutDate_data();
    void serialsWithoutDate();
    void dateFormats_data();
    void dateFormats();
    void plainNumbers_data();
    void plainNumbers();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestWorkbook::readsBackWhatItWrote_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<CellValue>("value");
    QTest::addColumn<QString>("numFmt");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<Align>("align");

    QTest::newRow("title centred, column format") << 1 << 1 << 1 << CellValue::fromText("Cuenta") << "@" << true << kTitleGreen << Align::Center;
    QTest::newRow("title with accent") << 1 << 1 << 2 << CellValue::fromText("Descripción") << "" << true << kTitleGreen << Align::General;
    QTest::newRow("title right") << 1 << 1 << 3 << CellValue::fromText("Saldo") << "" << true << kTitleGreen << Align::Right;
    QTest::newRow("account as text") << 1 << 2 << 1 << CellValue::fromText("110505") << "@" << false << QColor() << Align::General;
    QTest::newRow("accents") << 1 << 2 << 2 << CellValue::fromText("Caja general — año del niño, ÑANDÚ") << "" << false << QColor() << Align::General;
    QTest::newRow("amount") << 1 << 2 << 3 << CellValue::fromNumber(1234567.891) << "###,###.00" << false << QColor() << Align::General;
    QTest::newRow("negative") << 1 << 3 << 3 << CellValue::fromNumber(-0.5) << "###,###.00" << false << QColor() << Align::General;
    QTest::newRow("large") << 1 << 4 << 3 << CellValue::fromNumber(123456789012345.0) << "000000" << false << QColor() << Align::General;
    QTest::newRow("date") << 1 << 2 << 4 << CellValue::fromDate(QDate(2026, 12, 12)) << "dd/mm/yyyy" << false << QColor() << Align::General;
    QTest::newRow("date before phantom day") << 1 << 3 << 4 << CellValue::fromDate(QDate(1900, 2, 28)) << "dd/mm/yyyy" << false << QColor() << Align::General;
    QTest::newRow("date and time") << 1 << 4 << 4 << CellValue::fromDate(QDate(2024, 2, 29), QTime(18, 30, 15)) << "dd/mm/yyyy hh:mm:ss" << false << QColor() << Align::General;
    QTest::newRow("zero padded") << 1 << 2 << 5 << CellValue::fromNumber(42) << "000000" << false << QColor() << Align::General;
    QTest::newRow("truth value") << 1 << 3 << 5 << CellValue::fromBool(true) << "" << false << QColor() << Align::General;
    QTest::newRow("blanks kept") << 1 << 5 << 1 << CellValue::fromText("  espacios  ") << "@" << false << QColor() << Align::General;
    QTest::newRow("line break") << 1 << 6 << 1 << CellValue::fromText("línea 1\nlínea 2") << "@" << false << QColor() << Align::General;
    QTest::newRow("escape look-alike") << 1 << 7 << 1 << CellValue::fromText("_x000D_ tal cual") << "@" << false << QColor() << Align::General;
    QTest::newRow("control character") << 1 << 8 << 1 << CellValue::fromText("a\x01b\tc") << "@" << false << QColor() << Align::General;
    QTest::newRow("large negative") << 1 << 7 << 6 << CellValue::fromNumber(-98765432.1) << "" << false << QColor() << Align::General;
    QTest::newRow("never written") << 1 << 9 << 2 << CellValue() << "" << false << QColor() << Align::General;
    QTest::newRow("second sheet NIT") << 2 << 1 << 2 << CellValue::fromNumber(900123456) << "###,###" << false << QColor() << Align::General;
    QTest::newRow("second sheet fill") << 2 << 2 << 2 << CellValue::fromText("Ñandú S.A.S.") << "" << false << QColor(Qt::yellow) << Align::General;
}

void TestWorkbook::readsBackWhatItWrote()
{
    QFETCH(int, sheet);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(CellValue, value);
    QFETCH(QString, numFmt);
    QFETCH(bool, bold);
    QFETCH(QColor, fill);
    QFETCH(Align, align);

    QString error;
    QVERIFY2(sampleWorkbook().save(path("muestra.xlsx"), &error), qPrintable(error));
    const Workbook book = loadOrFail(path("muestra.xlsx"));
    const Sheet &s = book.sheet(sheet);
    QCOMPARE(s.value(row, col).toString(), value.toString());
    QCOMPARE(int(s.value(row, col).type()), int(value.type()));
    QVERIFY(s.value(row, col) == value);
    const CellStyle style = s.style(row, col);
    QCOMPARE(style.numFmt, numFmt);
    QCOMPARE(style.bold, bold);
    QCOMPARE(style.fill.isValid(), fill.isValid());
    if (fill.isValid())
        QCOMPARE(style.fill.rgb(), fill.rgb());
    QCOMPARE(int(style.align), int(align));
}

void TestWorkbook::keepsColumnWidthsAndSheetNames()
{
    QVERIFY(sampleWorkbook().save(path("muestra.xlsx")));
    const Workbook book = loadOrFail(path("muestra.xlsx"));
    QCOMPARE(book.sheetCount(), 2);
    QCOMPARE(book.sheet(1).name(), QStringLiteral("Balance"));
    QCOMPARE(book.sheet(2).name(), QStringLiteral("Terceros"));
    QCOMPARE(book.sheet(1).columnWidth(2), 40.0);
    QCOMPARE(book.sheet(1).columnWidth(3), 15.0);
    QCOMPARE(book.sheet(1).columnWidth(4), 0.0);
    QCOMPARE(book.sheet(1).columnStyle(1).numFmt, QStringLiteral("@"));
    QCOMPARE(book.sheet(1).lastRow(), 8);
    QCOMPARE(book.sheet(1).lastColumn(), 6);
    QCOMPARE(book.sheet(2).lastRow(), 2);
    QCOMPARE(book.sheet(2).lastColumn(), 2);
}

void TestWorkbook::independentReaderSeesValuesAndFormats()
{
    QVERIFY(sampleWorkbook().save(path("muestra.xlsx")));
    const QString balance = SheetTestTools::python(
        QStringLiteral("xlsx_probe.py"),
        {path("muestra.xlsx"), QStringLiteral("Balance"), QStringLiteral("A1"), QStringLiteral("B2"),
         QStringLiteral("A2"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4"), QStringLiteral("D2"),
         QStringLiteral("D3"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("B9")});
    QCOMPARE(balance.split(QLatin1Char('\n')),
             QStringList({
                 "A1\tinlineStr\tCuenta\t@",
                 "B2\tinlineStr\tCaja general — año del niño, ÑANDÚ\tGeneral",
                 "A2\tinlineStr\t110505\t@",
                 "C2\tn\t1234567.891\t###,###.00",
                 "C3\tn\t-0.5\t###,###.00",
                 "C4\tn\t123456789012345\t000000",
                 "D2\tn\t46368\tdd/mm/yyyy",
                 "D3\tn\t59\tdd/mm/yyyy",
                 "E2\tn\t42\t000000",
                 "E3\tb\t1\tGeneral",
                 "B9\t-\t\t",
                 "",
             }));
    const QString terceros = SheetTestTools::python(
        QStringLiteral("xlsx_probe.py"),
        {path("muestra.xlsx"), QStringLiteral("Terceros"), QStringLiteral("B1"), QStringLiteral("B2")});
    QCOMPARE(terceros, QStringLiteral("B1\tn\t900123456\t###,###\nB2\tinlineStr\tÑandú S.A.S.\tGeneral\n"));
}

void TestWorkbook::marksSurviveRewriting()
{
    // A workbook another program wrote (shared strings, a formula, 1904
    // dates), marked the way an import marks refused rows.
    QVERIFY(SheetTestTools::makeFixture(QStringLiteral("date1904"), path("ajeno.xlsx")));
    Workbook book = loadOrFail(path("ajeno.xlsx"));
    book.sheet(1).setText(2, 5, QStringLiteral("OK"));
    book.sheet(1).setText(3, 5, QStringLiteral("Err"));
    QString error;
    QVERIFY2(book.save(path("ajeno.xlsx"), &error), qPrintable(error));

    const Workbook again = loadOrFail(path("ajeno.xlsx"));
    const Sheet &s = again.sheet(1);
    QCOMPARE(s.name(), QStringLiteral("Fechas"));
    QCOMPARE(s.text(2, 5), QStringLiteral("OK"));
    QCOMPARE(s.text(3, 5), QStringLiteral("Err"));
    QCOMPARE(s.text(1, 2), QStringLiteral("Año contable"));
    QCOMPARE(s.value(2, 2), CellValue::fromDate(QDate(2026, 12, 13)));
    QCOMPARE(s.style(2, 2).numFmt, QStringLiteral("mm-dd-yy"));
    QVERIFY(s.style(2, 2).bold);
    QCOMPARE(s.value(3, 1), CellValue::fromDate(QDate(1908, 1, 1), QTime(12, 0)));
    QCOMPARE(s.value(2, 3), CellValue::fromNumber(1234.5));
    QCOMPARE(s.style(2, 3).numFmt, QStringLiteral("#,##0.00"));
    QCOMPARE(s.value(3, 3), CellValue::fromNumber(2469));
    QCOMPARE(s.formula(3, 3), QStringLiteral("C2*2"));

    // Seen from outside: the dates now count in the 1900 system.
    const QString probe = SheetTestTools::python(QStringLiteral("xlsx_probe.py"),
                                                 {path("ajeno.xlsx"), QStringLiteral("Fechas"), QStringLiteral("B2"),
                                                  QStringLiteral("E3"), QStringLiteral("C2")});
    QCOMPARE(probe, QStringLiteral("B2\tn\t46369\tmm-dd-yy\nE3\tinlineStr\tErr\tGeneral\nC2\tn\t1234.5\t#,##0.00\n"));
}

void TestWorkbook::reads1904Workbook()
{
    QVERIFY(SheetTestTools::makeFixture(QStringLiteral("date1904"), path("1904.xlsx")));
    const Workbook book = loadOrFail(path("1904.xlsx"));
    const Sheet &s = book.sheet(1);
    QCOMPARE(s.value(1, 1), CellValue::fromText("Fecha"));
    QCOMPARE(s.value(1, 2), CellValue::fromText("Año contable"));   // two rich-text runs
    QCOMPARE(s.value(1, 3), CellValue::fromText("Niño"));           // phonetic guide left out
    QCOMPARE(s.value(2, 1), CellValue::fromDate(QDate(1904, 1, 1)));
    QCOMPARE(s.value(2, 2), CellValue::fromDate(QDate(2026, 12, 13)));
    QCOMPARE(s.value(3, 1), CellValue::fromDate(QDate(1908, 1, 1), QTime(12, 0)));
    QCOMPARE(s.text(3, 1), QStringLiteral("01/01/1908 12:00:00"));
    QCOMPARE(s.value(2, 3), CellValue::fromNumber(1234.5));
    QCOMPARE(s.lastRow(), 3);
    QCOMPARE(s.lastColumn(), 3);
}

void TestWorkbook::readsInlineStrings()
{
    QVERIFY(SheetTestTools::makeFixture(QStringLiteral("inline"), path("inline.xlsx")));
    const Workbook book = loadOrFail(path("inline.xlsx"));
    QCOMPARE(book.sheetCount(), 1);
    const Sheet &s = book.sheet(1);
    QCOMPARE(s.name(), QStringLiteral("Datos"));
    QCOMPARE(s.value(1, 1), CellValue::fromText("Código"));
    QCOMPARE(s.value(1, 2), CellValue::fromText("Descripción"));
    QCOMPARE(s.value(1, 3), CellValue::fromText("uno\rdos"));
    QCOMPARE(s.value(2, 1), CellValue::fromBool(true));
    QCOMPARE(s.value(2, 2), CellValue::fromBool(false));
    QCOMPARE(s.value(2, 3), CellValue::fromText("#DIV/0!"));
    QCOMPARE(s.value(2, 4), CellValue::fromText("AB"));
    QCOMPARE(s.formula(2, 4), QStringLiteral("\"A\"&\"B\""));
    QCOMPARE(s.value(2, 5), CellValue::fromNumber(-7250));
    QCOMPARE(s.value(5, 4), CellValue::fromDate(QDate(2026, 12, 12), QTime(18, 30, 15)));
    QCOMPARE(s.lastRow(), 5);
    QCOMPARE(s.lastColumn(), 5);
}

void TestWorkbook::refusesWhatIsNoWorkbook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << int(Workbook::LoadFailure::Missing) << "No existe el archivo";
    QTest::newRow("garbage") << "garbage" << int(Workbook::LoadFailure::Unreadable) << "no es un libro de Excel (.xlsx)";
    QTest::newRow("empty file") << "empty" << int(Workbook::LoadFailure::Unreadable) << "no es un libro de Excel (.xlsx)";
    QTest::newRow("text document") << "document" << int(Workbook::LoadFailure::NotAWorkbook) << "no es un libro de Excel (.xlsx)";
    QTest::newRow("cut short") << "truncated" << int(Workbook::LoadFailure::Unreadable) << "no es un libro de Excel (.xlsx)";
    QTest::newRow("broken sheet xml") << "brokenxml" << int(Workbook::LoadFailure::Damaged) << "está dañado";
    // One rule for a cell whose value its type cannot hold: the workbook is
    // refused and the message names the sheet and the cell.
    QTest::newRow("shared text past the table")
        << "badstring" << int(Workbook::LoadFailure::Damaged)
        << "está dañado: hoja \"Datos\", celda B2: cita el texto compartido 5 y la tabla tiene 1";
    QTest::newRow("cell past column XFD")
        << "beyondxfd" << int(Workbook::LoadFailure::Damaged)
        << "está dañado: hoja \"Datos\", celda XFE1: está fuera de la hoja (la última columna es XFD y la última fila 1048576)";
    QTest::newRow("letters in a number")
        << "notnumber" << int(Workbook::LoadFailure::Damaged)
        << "está dañado: hoja \"Datos\", celda B2: \"12abc\" no es un número";
    QTest::newRow("infinite number")
        << "infinite" << int(Workbook::LoadFailure::Damaged) << "está dañado: hoja \"Datos\", celda B2: \"inf\" no es un número";
    QTest::newRow("huge number in a date cell")
        << "hugedate" << int(Workbook::LoadFailure::Damaged)
        << "está dañado: hoja \"Datos\", celda B2: tiene formato de fecha y su valor 1E+300 no es una fecha (de 1900 a 9999)";
    QTest::newRow("same columns described again")
        << "manycols" << int(Workbook::LoadFailure::Damaged) << "está dañado (la hoja \"Datos\" describe sus columnas más de una vez)";
    // Bounds: what passes them is refused before it fills the memory.
    QTest::newRow("sheet inflating to 2 GiB")
        << "bomb" << int(Workbook::LoadFailure::TooLarge)
        << "es demasiado grande para leerlo: la hoja \"Datos\" ocupa 2049 MB sin comprimir y el límite es 128 MB";
    QTest::newRow("more than 3 million cells")
        << "manycells" << int(Workbook::LoadFailure::TooLarge)
        << "es demasiado grande para leerlo: tiene más de 3.000.000 celdas con valor o formato (hoja \"Datos\", celda BNM184)";
}

void TestWorkbook::refusesWhatIsNoWorkbook()
{
    QFETCH(QString, kind);
    QFETCH(int, failure);
    QFETCH(QString, message);
    const QString file = path(kind + QStringLiteral(".xlsx"));
    auto writeBytes = [&file](const QByteArray &bytes) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    if (kind == QLatin1String("garbage")) {
        writeBytes(QByteArray("Cuenta;Saldo\n110505;1000\n").repeated(50));
    } else if (kind == QLatin1String("empty")) {
        writeBytes(QByteArray());
    } else if (kind == QLatin1String("document")) {
        QVERIFY(SheetTestTools::makeFixture(QStringLiteral("document"), file));
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(sampleWorkbook().save(path("entero.xlsx")));
        QFile whole(path("entero.xlsx"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        writeBytes(whole.readAll().left(int(whole.size() / 2)));
    } else if (kind == QLatin1String("brokenxml")) {
        QVERIFY(SheetTestTools::makeFixture(QStringLiteral("broken"), file));
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(SheetTestTools::makeFixture(kind, file));
    }
    QString error;
    Workbook::LoadFailure why = Workbook::LoadFailure::None;
    QVERIFY(!Workbook::load(file, &error, &why));
    QCOMPARE(int(why), failure);
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!error.contains(QLatin1Char('\n')));
}

// Cells far down and right, and formatted empty cells on many rows, cost what
// they hold, not the rectangle up to them; saved again they stay where they were.
void TestWorkbook::readsFarCellsSparsely()
{
    QVERIFY(SheetTestTools::makeFixture(QStringLiteral("farcell"), path("lejos.xlsx")));
    Workbook far = loadOrFail(path("lejos.xlsx"));
    QCOMPARE(far.sheet(1).value(1, 1), CellValue::fromText("Código"));
    QCOMPARE(far.sheet(1).value(1048576, 16384), CellValue::fromNumber(7));
    QCOMPARE(far.sheet(1).value(1048576, 16383), CellValue());
    QCOMPARE(far.sheet(1).lastRow(), 1048576);
    QCOMPARE(far.sheet(1).lastColumn(), 16384);
    QVERIFY(far.save(path("lejos2.xlsx")));
    const Workbook again = loadOrFail(path("lejos2.xlsx"));
    QCOMPARE(again.sheet(1).value(1048576, 16384), CellValue::fromNumber(7));
    QCOMPARE(again.sheet(1).lastColumn(), 16384);

    QVERIFY(SheetTestTools::makeFixture(QStringLiteral("styledrows"), path("filas.xlsx")));
    Workbook styled = loadOrFail(path("filas.xlsx"));
    const Sheet &s = styled.sheet(1);
    QCOMPARE(s.value(1, 1), CellValue::fromText("Código"));
    QCOMPARE(s.lastRow(), 1);       // formatting alone is no value
    QCOMPARE(s.lastColumn(), 1);
    QVERIFY(s.style(60000, 16384).bold);
    QVERIFY(!s.style(60000, 16383).bold);
    QVERIFY(styled.save(path("filas2.xlsx")));
    QVERIFY(loadOrFail(path("filas2.xlsx")).sheet(1).style(59999, 16384).bold);
}

void TestWorkbook::saveIntoMissingFolderFails()
{
    QString error;
    QVERIFY(!sampleWorkbook().save(path("no/existe/libro.xlsx"), &error));
    QVERIFY2(error.startsWith(QStringLiteral("No existe la carpeta")), qPrintable(error));

    QVERIFY(!QFile::exists(path("no")));
}

void TestWorkbook::saveToAFullDiskFails()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("lleno.xlsx"));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), link));
    QString error;
    QVERIFY(!sampleWorkbook().save(link, &error));
    QVERIFY2(error.startsWith(QStringLiteral("No se pudo escribir el archivo")), qPrintable(error));
    QCOMPARE(QFileInfo(link).symLinkTarget(), QStringLiteral("/dev/full"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("lleno.xlsx")});
}

void TestWorkbook::saveReplacesWholeFile()
{
    QVERIFY(sampleWorkbook().save(path("libro.xlsx")));
    const QFileDevice::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    const QFileDevice::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther;   // not the "current user" bits
    QVERIFY(QFile::setPermissions(path("libro.xlsx"), mode));
    Workbook other;
    other.addSheet(QStringLiteral("Nueva")).setText(1, 1, QStringLiteral("nuevo"));
    QVERIFY(other.save(path("libro.xlsx")));
    const Workbook again = loadOrFail(path("libro.xlsx"));
    QCOMPARE(again.sheetCount(), 1);
    QCOMPARE(again.sheet(1).text(1, 1), QStringLiteral("nuevo"));
    QCOMPARE(QFile::permissions(path("libro.xlsx")) & modeBits, mode);
    QCOMPARE(QDir(m_dir.path()).entryList({".libro*"}, QDir::Files | QDir::Hidden), QStringList());   // no leftovers
}

void TestWorkbook::largeSheetsRoundTrip()
{
    // The console's export: 15100 rows a sheet, here 30,000 rows of 10 columns.
    Workbook book;
    const int perSheet = 15100;
    const int total = 30000;
    for (int n = 1; n <= 2; ++n)
        book.addSheet(QStringLiteral("MOVIMIENTOCONTABLE_%1").arg(n)).setColumnFormat(1, QStringLiteral("000000"));
    for (int i = 0; i < total; ++i) {
        Sheet &s = book.sheet(i / perSheet + 1);
        const int row = i % perSheet + 2;
        s.setNumber(row, 1, i);
        for (int c = 2; c <= 9; ++c)
            s.setText(row, c, QStringLiteral("Detalle %1-%2").arg(i).arg(c));
        s.setDate(row, 10, QDate(2026, 1, 1).addDays(i % 365));
    }
    QString error;
    QVERIFY2(book.save(path("grande.xlsx"), &error), qPrintable(error));
    const Workbook again = loadOrFail(path("grande.xlsx"));
    QCOMPARE(again.sheetCount(), 2);
    QCOMPARE(again.sheet(1).lastRow(), perSheet + 1);
    QCOMPARE(again.sheet(2).lastRow(), total - perSheet + 1);
    QCOMPARE(again.sheet(2).lastColumn(), 10);
    QCOMPARE(again.sheet(1).text(2, 1), QStringLiteral("0"));
    QCOMPARE(again.sheet(1).style(2, 1).numFmt, QStringLiteral("000000"));
    QCOMPARE(again.sheet(2).text(total - perSheet + 1, 9), QStringLiteral("Detalle 29999-9"));
    QCOMPARE(again.sheet(2).value(2, 10), CellValue::fromDate(QDate(2026, 1, 1).addDays(perSheet % 365)));
}

void TestWorkbook::sheetNamesAreMadeValid_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("given");
    QTest::newRow("plain") << QStringList{"Balance", "Terceros"} << QStringList{"Balance", "Terceros"};
    QTest::newRow("empty") << QStringList{"", ""} << QStringList{"Hoja1", "Hoja2"};
    QTest::newRow("forbidden") << QStringList{"a/b:c*d?[e]\\f"} << QStringList{"a_b_c_d__e__f"};
    QTest::newRow("too long") << QStringList{QString(40, QLatin1Char('X'))} << QStringList{QString(31, QLatin1Char('X'))};
    QTest::newRow("twice") << QStringList{"Datos", "datos", "DATOS"} << QStringList{"Datos", "datos_2", "DATOS_3"};
    QTest::newRow("long twice") << QStringList{QString(35, QLatin1Char('Y')), QString(35, QLatin1Char('Y'))}
                                << QStringList{QString(31, QLatin1Char('Y')), QString(29, QLatin1Char('Y')) + "_2"};
}

void TestWorkbook::sheetNamesAreMadeValid()
{
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, given);
    Workbook book;
    for (const QString &w : wanted)
        book.addSheet(w);
    QVERIFY(book.save(path("nombres.xlsx")));
    const Workbook again = loadOrFail(path("nombres.xlsx"));
    QStringList names;
    for (int i = 1; i <= again.sheetCount(); ++i)
        names << again.sheet(i).name();
    QCOMPARE(names, given);
}

void TestWorkbook::serialDates_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::newRow("1900 first day") << 1.0 << false << QDate(1900, 1, 1) << QTime();
    QTest::newRow("1900 day before the phantom") << 59.0 << false << QDate(1900, 2, 28) << QTime();
    QTest::newRow("1900 phantom 29 Feb") << 60.0 << false << QDate(1900, 2, 28) << QTime();
    QTest::newRow("1900 after the phantom") << 61.0 << false << QDate(1900, 3, 1) << QTime();
    QTest::newRow("1900 today") << 46368.0 << false << QDate(2026, 12, 12) << QTime();
    QTest::newRow("1900 with time") << 45351.75 << false << QDate(2024, 2, 29) << QTime(18, 0);
    QTest::newRow("1900 last second") << 46368.99998842593 << false << QDate(2026, 12, 12) << QTime(23, 59, 59);
    QTest::newRow("1904 first day") << 0.0 << true << QDate(1904, 1, 1) << QTime();
    QTest::newRow("1904 same serial later") << 46368.0 << true << QDate(2030, 12, 13) << QTime();
    QTest::newRow("1904 with time") << 1461.5 << true << QDate(1908, 1, 1) << QTime(12, 0);
}

void TestWorkbook::serialDates()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QDate d;
    QTime t;
    QVERIFY(SerialDate::fromSerial(serial, date1904, &d, &t));
    QCOMPARE(d, date);
    QCOMPARE(t, time);
    if (!date1904 && serial != 60) {
        double back = 0;
        QVERIFY(SerialDate::toSerial(date, time, &back));
        QCOMPARE(qRound64(back * 86400), qRound64(serial * 86400));
    }
}

void TestWorkbook::serialsWithoutDate_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::newRow("negative") << -1.0 << false;
    QTest::newRow("1 January 10000") << 2958466.0 << false;
    QTest::newRow("1904 past 9999") << 2957004.0 << true;
    QTest::newRow("past a whole number") << 1e19 << false;
    QTest::newRow("huge") << 1e300 << false;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << true;
}

void TestWorkbook::serialsWithoutDate()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QDate d;
    QTime t;
    QVERIFY(!SerialDate::fromSerial(serial, date1904, &d, &t));
    QVERIFY(!d.isValid());
}

void TestWorkbook::dateFormats_data()
{
    QTest::addColumn<QString>("numFmt");
    QTest::addColumn<bool>("isDate");
    QTest::newRow("short date") << "dd/mm/yyyy" << true;
    QTest::newRow("month name") << "dd/mmm/yyyy" << true;
    QTest::newRow("time") << "h:mm" << true;
    QTest::newRow("built-in short date") << "mm-dd-yy" << true;
    QTest::newRow("locale prefix") << "[$-240A]d \"de\" mmmm \"de\" yyyy" << true;
    QTest::newRow("general") << "" << false;
    QTest::newRow("text") << "@" << false;
    QTest::newRow("amount") << "###,###.00" << false;
    QTest::newRow("padded") << "000000" << false;
    QTest::newRow("quoted letters") << "#,##0 \"days\"" << false;
    QTest::newRow("escaped letter") << "0.0\\d" << false;
    QTest::newRow("colour") << "[Red]#,##0.00" << false;
    QTest::newRow("scientific") << "0.00E+00" << false;
}

void TestWorkbook::dateFormats()
{
    QFETCH(QString, numFmt);
    QFETCH(bool, isDate);
    QCOMPARE(SerialDate::isDateFormat(numFmt), isDate);
}

void TestWorkbook::plainNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 1234.0 << "1234";
    QTest::newRow("fraction") << 1234.5 << "1234.5";
    QTest::newRow("negative") << -0.25 << "-0.25";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("large") << 123456789012345.0 << "123456789012345";
    QTest::newRow("very large") << 1e20 << "100000000000000000000";
    QTest::newRow("small") << 0.000125 << "0.000125";
}

void TestWorkbook::plainNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(plainNumber(value), text);
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
