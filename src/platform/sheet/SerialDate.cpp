#include "SerialDate.h"

#include <QHash>

#include <cmath>

namespace Xlsx::SerialDate {

namespace {

const QDate kBase1900(1899, 12, 30);   // serial 0 once the phantom 29 February is allowed for
const QDate kBase1904(1904, 1, 1);
const QDate kLast(9999, 12, 31);

struct Builtin
{
    int id;
    const char *code;
};

// The format numbers every spreadsheet program knows without a numFmt entry.
const Builtin kBuiltins[] = {
    {0, "General"},     {1, "0"},           {2, "0.00"},           {3, "#,##0"},
    {4, "#,##0.00"},    {9, "0%"},          {10, "0.00%"},         {11, "0.00E+00"},
    {12, "# ?/?"},      {13, "# ?\?/??"},   {14, "mm-dd-yy"},      {15, "d-mmm-yy"},
    {16, "d-mmm"},      {17, "mmm-yy"},     {18, "h:mm AM/PM"},    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},       {21, "h:mm:ss"},    {22, "m/d/yy h:mm"},   {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},            {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},       {45, "mm:ss"},         {46, "[h]:mm:ss"},
    {47, "mmss.0"},     {48, "##0.0E+0"},   {49, "@"},
};

} // namespace

bool toSerial(const QDate &date, const QTime &time, double *serial)
{
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > kLast)
        return false;
    double days = double(kBase1900.daysTo(date));
    if (date < QDate(1900, 3, 1))
        days -= 1;   // before the phantom day the count is one lower
    if (time.isValid())
        days += time.msecsSinceStartOfDay() / 86400000.0;
    *serial = days;
    return true;
}

bool fromSerial(double serial, bool date1904, QDate *date, QTime *time)
{
    // Past 3 million days lies no date before the year 10000; checked before
    // the count becomes a whole number, which a huge serial would overflow.
    if (!std::isfinite(serial) || serial < 0 || serial >= 3000000)
        return false;
    double whole = std::floor(serial);
    qint64 ms = qint64(std::llround((serial - whole) * 86400000.0));
    if (ms >= 86400000) {   // 23:59:59.9996 rounds up to the next day
        whole += 1;
        ms = 0;
    }
    QDate d;
    if (date1904) {
        d = kBase1904.addDays(qint64(whole));
    } else if (whole < 60) {
        d = kBase1900.addDays(qint64(whole) + 1);
    } else if (whole == 60) {
        d = QDate(1900, 2, 28);   // the day that never was
    } else {
        d = kBase1900.addDays(qint64(whole));
    }
    if (!d.isValid() || d > kLast)
        return false;
    *date = d;
    *time = ms ? QTime::fromMSecsSinceStartOfDay(int(ms)) : QTime();
    return true;
}

bool isDateFormat(const QString &numFmt)
{
    const int id = builtinFormatId(numFmt);
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    // Only the first section decides; quoted text, escaped characters and
    // bracketed parts ([Red], [$-409], [h]) carry no date letters.
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < numFmt.size(); ++i) {
        const QChar c = numFmt.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (bracket) {
            if (c == QLatin1Char(']'))
                --bracket;
            continue;
        }
        switch (c.unicode()) {
        case '"':
            quoted = true;
            break;
        case '[':
            ++bracket;
            break;
        case '\\':
        case '_':
        case '*':
            ++i;   // the next character is literal (or padding)
            break;
        case ';':
            return false;
        case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y':
        case 'h': case 'H': case 's': case 'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

QString builtinFormat(int numFmtId)
{
    for (const Builtin &b : kBuiltins)
        if (b.id == numFmtId)
            return QString::fromLatin1(b.code);
    return {};
}

int builtinFormatId(const QString &numFmt)
{
    if (numFmt.isEmpty())
        return 0;
    for (const Builtin &b : kBuiltins)
        if (numFmt == QLatin1String(b.code))
            return b.id;
    return -1;
}

} // namespace Xlsx::SerialDate
