#pragma once
#include "CellStyle.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace Xlsx {
class Sheet;
class Workbook;
}

// The data console's export to a spreadsheet: the rows the console shows, as
// their display text, on sheets of 15100 rows written in blocks of 5000.
//
// Sheets: one per 15100 rows (at least one). One sheet is named after the
// console's table title; several are named title_1, title_2... Row 1 of each
// sheet holds the column titles, data starts on row 2. Each column gets its
// width, alignment and the number format of the table (see columnFormat).
class ConsoleExport
{
public:
    static constexpr int RowsPerSheet = 15100;
    static constexpr int RowsPerBlock = 5000;

    struct Column
    {
        QString title;
        double width = 10;                       // characters
        Xlsx::Align align = Xlsx::Align::Left;
    };

    // Columns as the console's grid shows the fields of a result.
    static QList<Column> columnsFor(const QSqlRecord &record);
    // A field's display width in characters: text columns their length (at
    // most 100), dates 10, date-times 19, whole numbers 11, other numbers 15.
    static double displayWidth(const QSqlField &field);
    // A value as the console shows it: trimmed text, dates "dd/mm/yyyy"
    // (with " hh:mm:ss" when they carry a time), numbers with a point.
    static QString displayText(const QVariant &value);

    static QStringList sheetNames(const QString &title, int records);
    // The format of column `column` (1-based) for the console's table title:
    //   COMPROBANTECONTABLE  columns 2, 3       "000000"
    //   MOVIMIENTOCONTABLE   column 1           "000000", columns 3, 4 "dd/mm/yyyy"
    //   EGRESOS              columns 4 to 8     "00" + decimal separator + "00"
    //   anything else                           "@" (text)
    static QString columnFormat(const QString &title, int column, QChar decimalSeparator);

    // Where the rows come from: the row count, and row i (0-based) as texts.
    using RowAt = std::function<QStringList(int row)>;
    // Told of each block written: the sheet (1-based), its first row, how many rows.
    using BlockWritten = std::function<void(int sheet, int firstRow, int rows)>;
    // Called after every record (a window processes its events there).
    using Tick = std::function<void()>;

    ConsoleExport(const QString &title, const QList<Column> &columns, QChar decimalSeparator = QLatin1Char(','));

    void setBlockWritten(BlockWritten callback) { m_blockWritten = std::move(callback); }
    void setTick(Tick callback) { m_tick = std::move(callback); }

    // Fills sheets 1..n of `book` (see sheetNames), adding those it lacks.
    // Cells of a column formatted as text hold text; in the other columns a
    // text that reads as a number (or, under "dd/mm/yyyy", as a date) is
    // written as that number or date so that the format applies.
    void write(Xlsx::Workbook &book, int records, const RowAt &rowAt) const;

private:
    void prepareSheet(Xlsx::Sheet &sheet) const;
    void writeBlock(Xlsx::Sheet &sheet, int sheetNumber, int firstRow, const QList<QStringList> &rows) const;

    QString m_title;
    QList<Column> m_columns;
    QStringList m_formats;
    BlockWritten m_blockWritten;
    Tick m_tick;
};
