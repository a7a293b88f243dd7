#pragma once
#include "Sheet.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Xlsx {

// A workbook kept in memory and saved as an .xlsx file; or an .xlsx file read
// into memory, changed and saved again.
//
// What a read workbook keeps when saved again: sheet names and order, every
// cell's value (texts, numbers, dates, truth values, error texts), formulas
// written in full in their cell, and these cell and column formats: number
// format, bold type, solid fill colour given as RGB, horizontal alignment,
// column widths and column formats.
// What it loses: other fonts and font attributes (size, name, colour, italics),
// borders, vertical alignment and wrapping, fills given by theme or palette
// index, rich text inside a cell (kept as plain text), formulas shared by a
// range or entered as arrays (kept as their last computed values), merged
// cells, row heights, hidden rows, columns and sheets, comments, hyperlinks,
// pictures and charts, chart sheets, defined names, data validation,
// conditional formats, frozen panes and print settings. Dates of a workbook
// kept in the 1904 system are saved in the 1900 system (same days).
class Workbook
{
public:
    Workbook();
    ~Workbook();
    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;

    // Adds a sheet at the end. The name is made valid for a spreadsheet
    // (at most 31 characters, none of []:*?/\, unique; "Hoja<n>" when empty).
    Sheet &addSheet(const QString &name = {});
    int sheetCount() const { return int(m_sheets.size()); }
    Sheet &sheet(int number);                  // 1 .. sheetCount()
    const Sheet &sheet(int number) const;
    Sheet *sheetNamed(const QString &name);    // nullptr when missing

    // Writes the workbook (an empty workbook gets one empty sheet). The file
    // takes its name whole and in one step, so a failed or killed save leaves
    // an existing file as it was. On failure returns false and a Spanish
    // reason in *error.
    bool save(const QString &path, QString *error = nullptr) const;

    // The bounds of a read, whatever the file: an import of some 250,000 rows
    // of a dozen columns fits (3 million cells, their XML some 110 MB). A
    // read within them stays near 300 MB of memory at worst.
    static constexpr qint64 MaxCells = 3000000;                  // cells with a value or a format, all sheets
    static constexpr quint64 MaxDataPartBytes = 128ull << 20;    // XML of one sheet, or of the shared texts
    static constexpr quint64 MaxOtherPartBytes = 16ull << 20;    // XML of the workbook, its styles and links
    static constexpr quint64 MaxInflatedBytes = 1024ull << 20;   // all parts read, together

    enum class LoadFailure { None, Missing, Unreadable, NotAWorkbook, Damaged, TooLarge };
    // Reads an .xlsx file. On failure: nullopt, a Spanish reason in *error and
    // what went wrong in *failure: the file is missing; cannot be read or is
    // not a zip archive; is a zip archive but holds no workbook with
    // worksheets (a text document, an .xlsx renamed from something else);
    // holds a workbook whose parts cannot be parsed, or a cell whose value
    // its type cannot hold (a shared text past the table, a reference past
    // column XFD or row 1048576, a number that is none, a date-formatted
    // number that is no date between 1900 and 9999: the message names the
    // sheet and the cell); or passes one of the bounds above (the message
    // says which). Cells are kept sparsely: an empty cell without a format
    // takes no memory, wherever it lies.
    static std::optional<Workbook> load(const QString &path, QString *error = nullptr,
                                        LoadFailure *failure = nullptr);

private:
    QString validName(const QString &wanted) const;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

} // namespace Xlsx
