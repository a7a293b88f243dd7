#pragma once
#include <QDate>
#include <QString>
#include <QTime>

// Spreadsheet dates are day counts. Two systems exist:
// - 1900 (the usual one): serial 1 is 1 January 1900, and the count takes 1900
//   for a leap year, so serial 60 is a "29 February 1900" that never was and
//   every serial from 61 on is one day ahead of a plain count. Serial 60 is
//   read as 28 February 1900.
// - 1904 (workbooks marked date1904): serial 0 is 1 January 1904.
// The fraction of a serial is the time of day.
namespace Xlsx::SerialDate {

// Serial of the 1900 system; dates before 1 January 1900 have none (returns false).
bool toSerial(const QDate &date, const QTime &time, double *serial);
// Date and time of a serial; false for serials outside 0 .. 31 December 9999.
bool fromSerial(double serial, bool date1904, QDate *date, QTime *time);

// Whether a number format shows its number as a date or time
// ("dd/mm/yyyy", "d-mmm-yy", "h:mm" yes; "###,###.00", "@", "General" no).
bool isDateFormat(const QString &numFmt);
// The format code of a built-in format number (0 "General", 14 a short date...);
// empty when the number is not a built-in one.
QString builtinFormat(int numFmtId);
// The built-in number of a format code, or -1.
int builtinFormatId(const QString &numFmt);

} // namespace Xlsx::SerialDate
