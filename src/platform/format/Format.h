#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Number masks, date patterns and rounding as the reports and files use them.
namespace Fmt {

// Thousands and decimal separators. Colombian by default ("." and ",").
struct Separators
{
    QChar thousands = QLatin1Char('.');
    QChar decimal = QLatin1Char(',');
    static Separators colombian() { return {}; }
    static Separators fixedPoint() { return {QLatin1Char(','), QLatin1Char('.')}; }   // "1,234.50"
};

// FormatFloat-style masks: "###,###.00", "###,###.", "#,##0.00", "#,##0.0000",
// "00000000000000.00", "$*,***,***.00", "$##,##0.", "000000"...
//
//   '0'  digit, printed always (leading and trailing zeros)
//   '#'  digit, printed only when significant: "###,###." prints nothing for 0
//   '*'  digit before the point that prints '*' when there is no digit (cheque
//        protection): "$*,***,***.00" gives "$****1.234,50", always 9 characters
//        before the decimals until the amount is too large for the mask
//   '.'  the first one places the decimal separator; later ones are ignored, so
//        "###,###.00." equals "###,###.00". No digit after it, no separator.
//   ','  anywhere before the point: thousands grouping on
//   "..." or '...'  literal text; any other character is literal as well
//   ';'  sections positive;negative;zero. A negative value without a section of
//        its own gets a leading '-'; an empty section falls back to the first.
// Rounding is half away from zero on the decimal value as written (2.675 gives
// "2,68" with ".00"). A value that rounds to zero is formatted as zero (no "-").
// Digits beyond the mask's integer places are all printed.
QString formatFloat(const QString &mask, double value, Separators s = Separators::colombian());

// Date patterns as the reports write them, letters in any case:
//   d dd            day, without / with leading zero
//   ddd dddd        day name, short / full ("mié", "miércoles")
//   ddddd dddddd    short date "dd/mm/yyyy" / long date "miércoles, 4 de marzo de 2026"
//   m mm            month, without / with leading zero (minutes right after h/hh)
//   mmm mmmm        month name, short / full ("mar", "marzo")
//   yy yyyy         two-digit / four-digit year ("yyy" is four digits too)
//   h hh n nn s ss  hours (24 h), minutes, seconds; z zzz milliseconds
//   t tt c          short time, long time, short date and long time
//   am/pm a/p       12-hour clock with that marker
//   / :             date and time separators ('/' and ':')
//   "..." '...'     literal text
// Names are Spanish and lower case, as the Colombian locale writes them:
// "ene" ... "dic", "enero" ... "diciembre", "dom" ... "sáb", "domingo" ... "sábado".
QString formatDate(const QString &pattern, const QDate &date);
QString formatDateTime(const QString &pattern, const QDateTime &moment);

// Month and day names (month 1..12; day 1 = Monday .. 7 = Sunday, as QDate counts).
QString monthName(int month, bool shortName = false);
QString dayName(int dayOfWeek, bool shortName = false);

// Rounding works on the decimal value a double stands for (its shortest
// representation that reads back the same): 2.675 is rounded as 2.675, not as
// the binary 2.67499999... it is stored as.
double Round2(double x);       // to 2 decimals, halves to even: 2.665 -> 2.66, 2.675 -> 2.68
double RoundPesos(double x);   // to whole pesos, halves to even: 2.5 -> 2, 3.5 -> 4
double Trunc(double x);        // drops the fraction: -2.7 -> -2
bool sameAmount(double a, double b);   // equal at 2 decimals: Round2(a) == Round2(b)

} // namespace Fmt

namespace Fmt {

// What a person types for an amount, a NIT or a number, read strictly: nothing
// unreadable becomes 0. Every typed value of the program goes through these.
struct Parsed
{
    bool ok = false;
    double value = 0;
    QString error;   // Spanish, ready for a message box or the status bar
};

// An amount in the Colombian forms: "1500", "1.500", "1.500,50", "1500,5",
// "$ 1.500" and, for the numeric keypad, "1500.50" (one point followed by one
// or two digits is a decimal point; points between groups of three digits
// separate thousands). Refuses letters, "inf"/"nan", exponents, misplaced
// separators, more than two decimals when `maxDecimals` is 2, and more than
// 15 significant digits. A leading '-' is accepted only when `allowNegative`.
Parsed parseAmount(const QString &text, bool allowNegative = false, int maxDecimals = 2);

// A whole number (a voucher number, a document number, a count): digits only,
// optional thousands points ("1.500"), within [min, max]. The default range is
// what an INTEGER column holds. Thousands points are accepted only in groups of
// three.
Parsed parseInteger(const QString &text, qint64 min = 0, qint64 max = 2147483647);

// NITs are read by validarNit (routines): digits only, at most 15.

} // namespace Fmt
