#pragma once
#include "SpreadsheetMessages.h"
#include "Workbook.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The spreadsheet as an export or import window drives it, step by step:
//
//   exports   newWorkbook() -> write cells of outputSheet() -> show()
//   imports   open(file) or show() a new blank sheet, let the user fill it,
//             reload() -> read cells -> mark() refused rows -> save()
//
// Instead of driving a spreadsheet program, the session keeps the workbook in
// memory and works on .xlsx files: show() saves the workbook and hands the
// file to the desktop's spreadsheet program. A new workbook is saved in the
// Tarvo folder as "<title>_<yyyy-MM-dd>_<HHmmss>.xlsx"; a workbook opened from
// a file is saved over that file.
//
// Every call that can fail returns false and leaves message() (one of the two
// texts of SpreadsheetMessages, for the window's message box) and detail() (a
// Spanish reason for logs and the command line). The failure modes map so:
//   - the Tarvo folder or the chosen file cannot be written, the file to open
//     is missing, unreadable, not a zip archive or damaged, or the desktop
//     program cannot be started  -> SpreadsheetMessages::CannotOpen
//   - the file is a zip archive but not a workbook with worksheets
//                                   -> SpreadsheetMessages::NotASpreadsheet
// After a failed show() the workbook may still have been saved (filePath()
// tells where); only the program could not be started.
class SpreadsheetSession
{
public:
    // What "make visible" does with the saved file. The default opens it with
    // the desktop's program when there is a desktop, and does nothing (with
    // success) without one: on the command line, offscreen and in tests.
    using Opener = std::function<bool(const QString &path)>;

    SpreadsheetSession();

    // A new workbook replacing any other of this session. `title` names the
    // file show() saves; the sheets get `sheetNames` ("Hoja1" when empty).
    // The output sheet is sheet 1.
    Xlsx::Sheet &newWorkbook(const QString &title, const QStringList &sheetNames = {});
    Xlsx::Sheet &addSheet(const QString &name = {});   // to the open workbook (a new one when none)
    bool selectSheet(int number);                      // 1 .. sheetCount(): where writes and reads go
    int sheetCount() const;
    Xlsx::Sheet &outputSheet();
    bool hasWorkbook() const { return m_book.has_value(); }
    Xlsx::Workbook &workbook();

    // Saves and opens the workbook.
    bool show();

    // Opens a workbook file the user chose; the output sheet is sheet 1.
    bool open(const QString &path);
    // Reads the workbook file of this session again (the user has been
    // editing it), keeping the selected sheet when it still exists.
    bool reload();
    // Cell of the output sheet as text (see Xlsx::CellValue::toString).
    QString cellText(int row, int col);
    // Writes a status mark ("OK", "Err", "Rechazada"...) into the output sheet.
    void mark(int row, int col, const QString &text);
    // Writes the workbook over its file (filePath()).
    bool save();

    QString filePath() const { return m_path; }
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    static bool desktopAvailable();
    // "Balance general" at 18:30:15 on 12 December 2026 -> "Balance_general_2026-12-12_183015.xlsx"
    static QString fileNameFor(const QString &title, const QDateTime &moment);

private:
    bool fail(const QString &message, const QString &detail);

    std::optional<Xlsx::Workbook> m_book;
    QString m_title;
    QString m_path;        // empty until the workbook has a file
    int m_sheet = 1;
    Opener m_opener;
    QString m_message;
    QString m_detail;
};
