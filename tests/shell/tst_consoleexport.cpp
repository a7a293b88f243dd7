#include "BackupCopy.h"
#include "ConsoleExport.h"
#include "Workbook.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Block
{
    int sheet, firstRow, rows;
    bool operator==(const Block &o) const { return sheet == o.sheet && firstRow == o.firstRow && rows == o.rows; }
};

QList<ConsoleExport::Column> threeColumns()
{
    return {{QStringLiteral("NUMEROCOMPROBANTE"), 11, Xlsx::Align::Right},
            {QStringLiteral("DETALLE"), 40, Xlsx::Align::Left},
            {QStringLiteral("FECHA"), 10, Xlsx::Align::Left}};
}

// Row i of a made-up result: its number, a text and a date.
QStringList madeUpRow(int i)
{
    return {QString::number(i + 1), QStringLiteral("Línea %1").arg(i + 1),
            QDate(2026, 1, 1).addDays(i % 365).toString(QStringLiteral("dd/MM/yyyy"))};
}

// Exports `records` rows and reads the saved workbook back.
Xlsx::Workbook exportAndReload(const QString &title, int records, QList<Block> *blocks = nullptr)
{
    ConsoleExport exporter(title, threeColumns());
    if (blocks)
        exporter.setBlockWritten([blocks](int s, int first, int rows) { blocks->append({s, first, rows}); });
    Xlsx::Workbook book;
    exporter.write(book, records, madeUpRow);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("consulta.xlsx"));
    QString why;
    if (!book.save(file, &why))
        qFatal("save: %s", qPrintable(why));
    std::optional<Xlsx::Workbook> back = Xlsx::Workbook::load(file, &why);
    if (!back)
        qFatal("load: %s", qPrintable(why));
    return std::move(*back);
}

} // namespace

Q_DECLARE_METATYPE(QList<Block>)

class TstConsoleExport : public QObject
{
    Q_OBJECT
private slots:
    void sheets_data();
    void sheets();
    void blocks_data();
    void blocks();
    void formatsAndValues();
    void columnFormat_data();
    void columnFormat();
    void copyName_data();
    void copyName();
    void localSource_data();
    void localSource();
    void copiesInFolder();
};

void TstConsoleExport::sheets_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("dataRows");
    QTest::newRow("una fila") << 1 << QStringList{"MOVIMIENTOCONTABLE"} << QList<int>{1};
    QTest::newRow("15100 filas, una hoja") << 15100 << QStringList{"MOVIMIENTOCONTABLE"} << QList<int>{15100};
    QTest::newRow("15101 filas, dos hojas")
        << 15101 << QStringList{"MOVIMIENTOCONTABLE_1", "MOVIMIENTOCONTABLE_2"} << QList<int>{15100, 1};
}

void TstConsoleExport::sheets()
{
    QFETCH(int, records);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, dataRows);
    QCOMPARE(ConsoleExport::sheetNames(QStringLiteral("MOVIMIENTOCONTABLE"), records), names);
    const Xlsx::Workbook book = exportAndReload(QStringLiteral("MOVIMIENTOCONTABLE"), records);
    QCOMPARE(book.sheetCount(), names.size());
    int before = 0;
    for (int s = 1; s <= book.sheetCount(); ++s) {
        const Xlsx::Sheet &sheet = book.sheet(s);
        QCOMPARE(sheet.name(), names.at(s - 1));
        QCOMPARE(sheet.lastRow(), dataRows.at(s - 1) + 1);
        QCOMPARE(sheet.text(1, 1), QStringLiteral("NUMEROCOMPROBANTE"));
        QCOMPARE(sheet.text(1, 3), QStringLiteral("FECHA"));
        // Each sheet goes on from the record after the last one of the sheet before.
        QCOMPARE(sheet.value(2, 1).number(), double(before + 1));
        QCOMPARE(sheet.text(sheet.lastRow(), 2), QStringLiteral("Línea %1").arg(before + dataRows.at(s - 1)));
        before += dataRows.at(s - 1);
    }
}

void TstConsoleExport::blocks_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<Block>>("expected");
    QTest::newRow("12000 filas") << 12000 << QList<Block>{{1, 2, 5000}, {1, 5002, 5000}, {1, 10002, 2000}};
    QTest::newRow("5000 filas") << 5000 << QList<Block>{{1, 2, 5000}};
    QTest::newRow("15101 filas")
        << 15101 << QList<Block>{{1, 2, 5000}, {1, 5002, 5000}, {1, 10002, 5000}, {1, 15002, 100}, {2, 2, 1}};
}

void TstConsoleExport::blocks()
{
    QFETCH(int, records);
    QFETCH(QList<Block>, expected);
    QList<Block> written;
    int ticks = 0;
    ConsoleExport exporter(QStringLiteral("CONSECUTIVO"), threeColumns());
    exporter.setBlockWritten([&](int s, int first, int rows) { written.append({s, first, rows}); });
    exporter.setTick([&] { ++ticks; });
    Xlsx::Workbook book;
    exporter.write(book, records, madeUpRow);
    QCOMPARE(written, expected);
    QCOMPARE(ticks, records);   // the window gets a turn after every record
}

void TstConsoleExport::formatsAndValues()
{
    const Xlsx::Workbook book = exportAndReload(QStringLiteral("MOVIMIENTOCONTABLE"), 3);
    const Xlsx::Sheet &sheet = book.sheet(1);
    // Column 1 "000000": the number itself, shown with leading zeros.
    QCOMPARE(sheet.style(2, 1).numFmt, QStringLiteral("000000"));
    QCOMPARE(sheet.value(3, 1).type(), Xlsx::CellValue::Type::Number);
    QCOMPARE(sheet.value(3, 1).number(), 2.0);
    // Column 2 stays text; column 3 holds dates.
    QCOMPARE(sheet.style(2, 2).numFmt, QStringLiteral("@"));
    QCOMPARE(sheet.value(2, 2).type(), Xlsx::CellValue::Type::Text);
    QCOMPARE(sheet.style(2, 3).numFmt, QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(sheet.value(3, 3).date(), QDate(2026, 1, 2));
    // Widths and alignment of the grid's columns.
    QCOMPARE(sheet.columnWidth(2), 40.0);
    QCOMPARE(sheet.style(2, 1).align, Xlsx::Align::Right);
    QCOMPARE(sheet.style(2, 2).align, Xlsx::Align::Left);

    // Under "@" a text that looks like a number stays text.
    const Xlsx::Workbook other = exportAndReload(QStringLiteral("CONSECUTIVO"), 2);
    QCOMPARE(other.sheet(1).value(2, 1).type(), Xlsx::CellValue::Type::Text);
    QCOMPARE(other.sheet(1).text(2, 1), QStringLiteral("1"));
}

void TstConsoleExport::columnFormat_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("comprobante 1") << "COMPROBANTECONTABLE" << 1 << "," << "@";
    QTest::newRow("comprobante 2") << "COMPROBANTECONTABLE" << 2 << "," << "000000";
    QTest::newRow("comprobante 3") << "COMPROBANTECONTABLE" << 3 << "," << "000000";
    QTest::newRow("comprobante 4") << "COMPROBANTECONTABLE" << 4 << "," << "@";
    QTest::newRow("movimiento 1") << "MOVIMIENTOCONTABLE" << 1 << "," << "000000";
    QTest::newRow("movimiento 2") << "MOVIMIENTOCONTABLE" << 2 << "," << "@";
    QTest::newRow("movimiento 3") << "MOVIMIENTOCONTABLE" << 3 << "," << "dd/mm/yyyy";
    QTest::newRow("movimiento 4") << "MOVIMIENTOCONTABLE" << 4 << "," << "dd/mm/yyyy";
    QTest::newRow("movimiento 5") << "MOVIMIENTOCONTABLE" << 5 << "," << "@";
    QTest::newRow("egresos 3") << "EGRESOS" << 3 << "," << "@";
    QTest::newRow("egresos 4 coma") << "EGRESOS" << 4 << "," << "00,00";
    QTest::newRow("egresos 8 punto") << "EGRESOS" << 8 << "." << "00.00";
    QTest::newRow("egresos 9") << "EGRESOS" << 9 << "," << "@";
    QTest::newRow("solicitud") << "SOLICITUDCHEQUE" << 2 << "," << "@";
    QTest::newRow("tabla escrita") << "TERCEROS" << 1 << "," << "@";
}

void TstConsoleExport::columnFormat()
{
    QFETCH(QString, title);
    QFETCH(int, column);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(ConsoleExport::columnFormat(title, column, separator.at(0)), expected);
}

void TstConsoleExport::copyName_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("9 de diciembre, 14:58") << QDateTime(QDate(2026, 12, 9), QTime(14, 58, 41))
                                           << "TarvoNiif 09dic2026 1458 .gdb";
    QTest::newRow("1 de enero, 00:05") << QDateTime(QDate(2027, 1, 1), QTime(0, 5)) << "TarvoNiif 01ene2027 0005 .gdb";
}

void TstConsoleExport::copyName()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    QCOMPARE(BackupCopy::copyName(moment), expected);
}

void TstConsoleExport::localSource_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("este equipo") << "\\\\SERVIDOR\\Datos\\base.gdb" << "SERVIDOR" << "Datos\\base.gdb";
    QTest::newRow("mayúsculas distintas") << "\\\\servidor\\Datos\\base.gdb" << "SERVIDOR" << "Datos\\base.gdb";
    QTest::newRow("otro equipo") << "\\\\OTRO\\Datos\\base.gdb" << "SERVIDOR" << "\\\\OTRO\\Datos\\base.gdb";
    QTest::newRow("nombre que empieza igual") << "\\\\SERVIDOR2\\base.gdb" << "SERVIDOR" << "\\\\SERVIDOR2\\base.gdb";
    QTest::newRow("ruta local") << "/home/ana/Tarvo/base.fdb" << "SERVIDOR" << "/home/ana/Tarvo/base.fdb";
    QTest::newRow("servidor firebird") << "servidor:/srv/base.fdb" << "SERVIDOR" << "servidor:/srv/base.fdb";
}

void TstConsoleExport::localSource()
{
    QFETCH(QString, path);
    QFETCH(QString, computer);
    QFETCH(QString, expected);
    QCOMPARE(BackupCopy::localSource(path, computer), expected);
}

void TstConsoleExport::copiesInFolder()
{
    QTemporaryDir dir;
    for (const char *name : {"TarvoNiif 09dic2026 1458 .gdb", "VIEJA.GDB", "base.fdb", "notas.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.gdb"));   // a folder is no copy
    QStringList found = BackupCopy::copiesIn(dir.path());
    found.sort();
    QCOMPARE(found, (QStringList{"TarvoNiif 09dic2026 1458 .gdb", "VIEJA.GDB"}));
}

QTEST_GUILESS_MAIN(TstConsoleExport)
#include "tst_consoleexport.moc"
