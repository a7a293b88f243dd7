#pragma once
#include <QString>

// The two messages every spreadsheet export and import shows when the
// spreadsheet cannot be had. SpreadsheetSession says which one applies.
namespace SpreadsheetMessages {

// The workbook cannot be created, saved, opened or read.
inline const QString CannotOpen = QStringLiteral("Error intentando abrir con OLE el Excel");
// The file opens but is no spreadsheet workbook (a text document, a zip of
// something else), so there is no sheet to read or write.
inline const QString NotASpreadsheet = QStringLiteral("MS Excel 97 not this installed");

} // namespace SpreadsheetMessages
