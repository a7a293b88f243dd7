#pragma once
#include "CellStyle.h"
#include "CellValue.h"

#include <QList>
#include <QString>

#include <map>

namespace Xlsx {

class Workbook;

// One worksheet. Rows and columns are counted from 1, as the spreadsheet
// program counts them (row 1 .. 1048576, column 1 .. 16384); calls outside the
// sheet are ignored. Writing a value keeps the cell's formatting and drops a
// formula the cell held.
class Sheet
{
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxTextLength = 32767;   // longer texts are cut when saved

    QString name() const { return m_name; }

    // Values
    void setText(int row, int col, const QString &text);
    void setNumber(int row, int col, double number);
    void setDate(int row, int col, const QDate &date, const QTime &time = {});  // gets "dd/mm/yyyy" unless the cell has a format
    void setValue(int row, int col, const CellValue &value);
    void clear(int row, int col);                  // value and formula; the format stays
    CellValue value(int row, int col) const;
    QString text(int row, int col) const { return value(row, col).toString(); }
    QString formula(int row, int col) const;       // of a read workbook, without "="; empty when none

    // Formatting of one cell
    void setFormat(int row, int col, const QString &numFmt);
    void setBold(int row, int col, bool bold = true);
    void setFill(int row, int col, const QColor &colour);
    void setAlignment(int row, int col, Align align);
    void setStyle(int row, int col, const CellStyle &style);
    // The cell's own style, or its column's when the cell has none.
    CellStyle style(int row, int col) const;

    // Columns: width in characters (0 = the program's default) and a style that
    // cells of the column without one of their own take.
    void setColumnWidth(int col, double width);
    double columnWidth(int col) const;
    void setColumnFormat(int col, const QString &numFmt);
    void setColumnAlignment(int col, Align align);
    void setColumnStyle(int col, const CellStyle &style);
    CellStyle columnStyle(int col) const;

    // The last row and column holding a value (0 on an empty sheet).
    int lastRow() const;
    int lastColumn() const;

    // "A1", "XFD1048576": a cell's name as the spreadsheet program shows it.
    static QString cellName(int row, int col);

private:
    friend class Workbook;
    friend class WorkbookWriter;
    friend class WorkbookReader;

    struct Cell
    {
        QString text;
        double number = 0;         // the number, or a date as days since 30 December 1899
        quint16 style = 0;         // index in m_styles; 0 = none
        CellValue::Type type = CellValue::Type::Empty;
    };
    struct Column
    {
        double width = 0;
        quint16 style = 0;
    };
    using Row = std::map<int, Cell>;               // column number -> cell; only cells with a value or a format

    explicit Sheet(const QString &name);
    static bool inside(int row, int col) { return row >= 1 && row <= MaxRows && col >= 1 && col <= MaxColumns; }
    Cell *cellFor(int row, int col);                // creates it
    const Cell *cellAt(int row, int col) const;     // nullptr when missing
    quint16 intern(const CellStyle &style);
    Column &columnFor(int col);
    void setFormula(int row, int col, const QString &formula);

    QString m_name;
    std::map<int, Row> m_rows;                      // row number -> its cells
    std::map<int, Column> m_columns;                // column number -> width and style
    std::map<qint64, QString> m_formulas;           // (row << 16 | col) -> formula of a read workbook
    QList<CellStyle> m_styles{CellStyle()};         // distinct styles; 0 is the default
};

} // namespace Xlsx
