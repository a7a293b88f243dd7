#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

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
QString formatFloat(const QString &mask, double value, Separators s = Separators::colombian());

// Date patterns: "dd/mm/yyyy", "dd/mmm/yyyy", "dd-mmm-yyyy", "mmmm", "MMMM, YYYY",
// "yyyy  mmm  dd"... with Spanish month and day names.
QString formatDate(const QString &pattern, const QDate &date);
QString formatDateTime(const QString &pattern, const QDateTime &moment);

double Round2(double x);       // to 2 decimals, halves to even
double RoundPesos(double x);   // to whole pesos, halves to even
double Trunc(double x);        // drops the fraction
bool sameAmount(double a, double b);   // equal at 2 decimals

} // namespace Fmt
