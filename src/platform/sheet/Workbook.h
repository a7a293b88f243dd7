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

    enum class LoadFailure { None, Missing, Unreadable, NotAWorkbook, Damaged };
    // Reads an .xlsx file. On failure: nullopt, a Spanish reason in *error and
    // what went wrong in *failure: the file is missing; cannot be read or is
    // not a zip archive; is a zip archive but holds no workbook with
    // worksheets (a text document, an .xlsx renamed from something else);
    // or holds a workbook whose parts cannot be parsed.
    static std::optional<Workbook> load(const QString &path, QString *error = nullptr,
                                        LoadFailure *failure = nullptr);

private:
    QString validName(const QString &wanted) const;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

} // namespace Xlsx
