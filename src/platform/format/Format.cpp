/*
 * Formats numbers through masks and dates through letter patterns, rounds amounts, and parses
 * typed amounts and integers. A double becomes exact decimal digits through decimalText, and
 * roundDecimal rounds those digits as text. applyLayout then lays them into the tokens that
 * layoutOf reads from one mask section, with formatFloat choosing the positive, negative or zero
 * section. formatDateTime reads runs of the same letter to choose widths and expands a few letters
 * to fixed patterns. parseAmount and parseInteger accept points as thousands separators and a
 * comma as the decimal mark, returning a Parsed that holds a value or a Spanish message.
 */
#include "Format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Fmt {

namespace {

// ---------------------------------------------------------------------------
// Decimal digits of a double

// The shortest fixed-notation text that reads back as |x|, split at the point.
struct DecimalText
{
    std::string whole;       // at least one digit
    std::string fraction;    // possibly empty
};

DecimalText decimalText(double x)
{
    // The longest fixed form of a finite double is a few hundred characters, within this buffer;
    // callers never pass a NaN or an infinity.
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed);
    const std::string s(buf, r.ptr);
    const auto point = s.find('.');
    // A value with no point, such as 42, gives whole "42" and an empty fraction.
    if (point == std::string::npos)
        return {s, {}};
    return {s.substr(0, point), s.substr(point + 1)};
}

// Adds one unit in the last place of a digit string; true when it grew a digit.
bool incrementDigits(std::string &digits)
{
    // Carries through nines from the last digit: "129" becomes "130", and "999" becomes "000" and
    // then gets a leading 1, "1000", reported as true so the caller widens the whole part.
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// AwayFromZero serves the display masks and ToEven the money rounding functions below.
enum class Tie { AwayFromZero, ToEven };

// |x| rounded to `decimals` places: whole digits (no leading zeros, "" for 0)
// and exactly `decimals` fraction digits.
struct Rounded
{
    std::string whole;
    std::string fraction;
    bool isZero() const
    {
        return whole.find_first_not_of('0') == std::string::npos
            && fraction.find_first_not_of('0') == std::string::npos;
    }
};

// Rounds the exact decimal text, not x scaled by a power of ten. With 2 places, 2.665 gives digits
// "266" and rest "5", an exact half: AwayFromZero makes it 2.67, and ToEven keeps 2.66 because 6
// is even. 9.995 carries to "1000", so wholeLen grows from 1 to 2 and the result is "10" and "00".
Rounded roundDecimal(double x, int decimals, Tie tie)
{
    DecimalText t = decimalText(x);
    // digits holds the whole part plus exactly `decimals` fraction digits, padded with zeros: 1.5
    // to 3 places gives "1500".
    std::string digits = t.whole + t.fraction.substr(0, std::min<size_t>(decimals, t.fraction.size()));
    digits.append(decimals - std::min<size_t>(decimals, t.fraction.size()), '0');
    size_t wholeLen = t.whole.size();
    if (t.fraction.size() > size_t(decimals)) {
        const std::string rest = t.fraction.substr(decimals);
        bool up = false;
        if (rest[0] > '5') {
            up = true;
        } else if (rest[0] == '5') {
            // Any nonzero digit after the 5 means more than half and always rounds up; only a 5
            // followed by nothing but zeros is a tie.
            const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
            if (!exactHalf || tie == Tie::AwayFromZero)
                up = true;
            else
                up = (digits.back() - '0') % 2 == 1;
        }
        if (up && incrementDigits(digits))
            ++wholeLen;
    }
    Rounded r;
    r.whole = digits.substr(0, wholeLen);
    r.fraction = digits.substr(wholeLen);
    const auto firstNonZero = r.whole.find_first_not_of('0');
    // Leading zeros are dropped, so 0.25 gives whole "" and fraction "25"; isZero reads an
    // all-zero result as zero.
    r.whole = firstNonZero == std::string::npos ? std::string() : r.whole.substr(firstNonZero);
    return r;
}

// The result is the double nearest the rounded decimal, read back from its text. The sign is
// restored afterwards because the digits are those of |x|.
double roundHalfEven(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    const Rounded r = roundDecimal(x, decimals, Tie::ToEven);
    std::string text = (r.whole.empty() ? std::string("0") : r.whole);
    if (!r.fraction.empty())
        text += '.' + r.fraction;
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return x < 0 ? -v : v;
}

// ---------------------------------------------------------------------------
// Masks

struct Token
{
    enum Kind { Zero, Hash, Star, Point, Comma, Literal } kind;
    QString text;   // literal text
};

// Splits at most twice, so "#,##0;(#,##0);-;x" gives three sections, the last being "-;x". A
// semicolon inside quotes stays in its section, and the quotes are kept for tokenize.
QStringList splitSections(const QString &mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';') && sections.size() < 2) {
            sections.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    sections.append(current);
    return sections;
}

// A quoted run becomes one Literal without its quotes, and a missing closing quote takes the rest
// of the section. Only the first point counts, and commas after it are dropped. Example:
// "0.0#\"%\"" gives Zero, Point, Zero, Hash and a Literal "%".
QList<Token> tokenize(const QString &section)
{
    QList<Token> tokens;
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            tokens.append(Token{Token::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('0')) {
            tokens.append(Token{Token::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.append(Token{Token::Hash, {}});
        } else if (c == QLatin1Char('*')) {
            // A fill digit before the point; after it just a star.
            tokens.append(seenPoint ? Token{Token::Literal, QStringLiteral("*")} : Token{Token::Star, {}});
        } else if (c == QLatin1Char('.')) {
            if (!seenPoint)
                tokens.append(Token{Token::Point, {}});
            seenPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!seenPoint)
                tokens.append(Token{Token::Comma, {}});
        } else {
            tokens.append(Token{Token::Literal, QString(c)});
        }
    }
    return tokens;
}

bool isDigitToken(const Token &t)
{
    return t.kind == Token::Zero || t.kind == Token::Hash || t.kind == Token::Star;
}

// What one section asks for.
struct Layout
{
    QList<Token> tokens;
    int intPlaces = 0;      // digit placeholders before the point
    int minIntDigits = 0;   // from the first '0' before the point
    bool grouping = false;
    bool starFill = false;
    int decimals = 0;       // digit placeholders after the point
    int minDecimals = 0;    // up to the last '0' after the point
};

// For "#,##0.0#": intPlaces is 4, the first '0' is at place 3 so minIntDigits is 1, grouping is
// on, decimals is 2, and minDecimals is 1.
Layout layoutOf(const QString &section)
{
    Layout l;
    l.tokens = tokenize(section);
    bool afterPoint = false;
    int firstZero = -1;
    for (const Token &t : l.tokens) {
        if (t.kind == Token::Point) {
            afterPoint = true;
        } else if (t.kind == Token::Comma) {
            l.grouping = true;
        } else if (isDigitToken(t)) {
            if (afterPoint) {
                ++l.decimals;
                if (t.kind == Token::Zero)
                    l.minDecimals = l.decimals;
            } else {
                if (t.kind == Token::Zero && firstZero < 0)
                    firstZero = l.intPlaces;
                if (t.kind == Token::Star)
                    l.starFill = true;
                ++l.intPlaces;
            }
        }
    }
    l.minIntDigits = firstZero < 0 ? 0 : l.intPlaces - firstZero;
    return l;
}

// Example with mask "#,##0.0#" and 1234567.891: rounding gives whole "1234567" and fraction "89".
// The first '#' stands for place 3, so "1", "2" and "3" come first as extras with a separator
// after the "1". The remaining placeholders give "4", a separator, then "567", and the fraction
// adds "89". With thousands t and decimal d this prints 1t234t567d89.
QString applyLayout(const Layout &l, const Rounded &r, const Separators &s)
{
    // Integer digits, zero-padded to the mask's minimum; place 0 is the units.
    QString digits = QString::fromStdString(r.whole);
    // Padding lets each '0' placeholder print a digit even when the value has fewer: 5 under "000"
    // prints "005". A zero value has no whole digits, so "#" prints nothing for it.
    if (digits.size() < l.minIntDigits)
        digits = QString(l.minIntDigits - digits.size(), QLatin1Char('0')) + digits;
    const int len = int(digits.size());
    auto digitAt = [&](int place) { return digits.at(len - 1 - place); };
    auto separatorAfter = [&](int place) { return l.grouping && place > 0 && place % 3 == 0; };

    QString fraction = QString::fromStdString(r.fraction);
    // Trailing zeros beyond minDecimals are trimmed: 2.5 under "0.0#" prints 2.5, and under "0.00"
    // it prints 2.50.
    while (fraction.size() > l.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    // All the integer digits (grouped), for a mask without integer placeholders.
    auto allDigits = [&]() {
        QString out;
        for (int place = len - 1; place >= 0; --place) {
            out.append(digitAt(place));
            if (separatorAfter(place))
                out.append(s.thousands);
        }
        return out;
    };

    QString out;
    int intIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    // With no integer placeholders, the whole digits are written at the point, or at the end when
    // there is no point, through allDigits.
    bool wholeWritten = l.intPlaces > 0;
    for (const Token &t : l.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out.append(t.text);
            break;
        case Token::Comma:
            break;
        case Token::Point:
            if (!wholeWritten) {
                out.append(allDigits());
                wholeWritten = true;
            }
            afterPoint = true;
            // The decimal separator appears only when some fraction digit survives the trimming.
            if (!fraction.isEmpty())
                out.append(s.decimal);
            break;
        case Token::Zero:
        case Token::Hash:
        case Token::Star:
            if (afterPoint) {
                if (fracIndex < fraction.size())
                    out.append(fraction.at(fracIndex));
                ++fracIndex;
                break;
            }
            {
                const int place = l.intPlaces - 1 - intIndex;
                if (intIndex == 0) {
                    // Digits the mask has no room for come first.
                    for (int extra = len - 1; extra > place; --extra) {
                        out.append(digitAt(extra));
                        if (separatorAfter(extra))
                            out.append(s.thousands);
                    }
                }
                // A place beyond the value's digits prints nothing, unless a '*' before the point
                // asks for fill; then it prints a star, and a separator position gets a star too.
                if (place < len) {
                    out.append(digitAt(place));
                    if (separatorAfter(place))
                        out.append(s.thousands);
                } else if (l.starFill) {
                    out.append(QLatin1Char('*'));
                    if (separatorAfter(place))
                        out.append(QLatin1Char('*'));
                }
                ++intIndex;
            }
            break;
        }
    }
    if (!wholeWritten)
        out.append(allDigits());
    return out;
}

// ---------------------------------------------------------------------------
// Dates

const char *const kMonths[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                               "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
const char *const kMonthsShort[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                    "jul", "ago", "sep", "oct", "nov", "dic"};
const char *const kDays[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char *const kDaysShort[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};

// Zero-pads to the width: number(7, 2) gives "07".
QString number(int v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------

QString formatFloat(const QString &mask, double value, Separators s)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // An empty mask prints up to 15 significant digits in general format; only the point is
    // swapped for the decimal separator, and no grouping is added.
    if (mask.isEmpty()) {
        QString t = QString::number(value, 'g', 15);
        t.replace(QLatin1Char('.'), s.decimal);
        return t;
    }

    const QStringList sections = splitSections(mask);
    // A negative zero does not count as negative, so -0.0 takes the positive section with no sign.
    const bool negative = std::signbit(value) && value != 0;
    // An empty second section falls back to the first, with a '-' put in front.
    const bool ownNegative = negative && sections.size() > 1 && !sections.at(1).isEmpty();
    Layout layout = layoutOf(ownNegative ? sections.at(1) : sections.at(0));
    Rounded r = roundDecimal(value, layout.decimals, Tie::AwayFromZero);

    // A value that rounds to zero under its chosen section gets no sign. It takes the third
    // section when that section is non-empty, else the positive one when the negative section was
    // in use. Example: -0.004 under "0.00;(0.00)" prints 0.00 with the decimal separator.
    if (r.isZero()) {
        if (sections.size() > 2 && !sections.at(2).isEmpty()) {
            layout = layoutOf(sections.at(2));
            r = roundDecimal(0.0, layout.decimals, Tie::AwayFromZero);
        } else if (ownNegative) {
            layout = layoutOf(sections.at(0));
            r = roundDecimal(0.0, layout.decimals, Tie::AwayFromZero);
        }
        return applyLayout(layout, r, s);
    }
    const QString text = applyLayout(layout, r, s);
    return negative && !ownNegative ? QLatin1Char('-') + text : text;
}

QString monthName(int month, bool shortName)
{
    if (month < 1 || month > 12)
        return {};
    // The names are UTF-8 literals, read through fromUtf8 so the accented day names come through;
    // a number outside the range gives an empty string.
    return QString::fromUtf8(shortName ? kMonthsShort[month - 1] : kMonths[month - 1]);
}

// dayOfWeek follows QDate, where 1 is Monday, matching kDays, which starts at lunes.
QString dayName(int dayOfWeek, bool shortName)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromUtf8(shortName ? kDaysShort[dayOfWeek - 1] : kDays[dayOfWeek - 1]);
}

// Letters are read case-insensitively in runs, quoted text is copied without its quotes, and other
// characters are copied as they are. Separators skip the update of lastLetter, so "hh:mm" prints
// minutes while "dd/mm" prints the month. Example: "dd/mm hh:nn" on day 5 of month 3 at 9:07 gives
// "05/03 09:07".
QString formatDateTime(const QString &pattern, const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    const QDate d = moment.date();
    const QTime t = moment.time();

    // A 12-hour marker anywhere switches the hours to the 12-hour clock.
    const QString lower = pattern.toLower();
    // The whole pattern is searched first, so a marker after the hours still switches them: "hh:nn
    // am/pm" at 15:00 gives "03:00 pm"; noon and midnight show 12.
    const bool twelveHour = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"))
        || lower.contains(QLatin1String("ampm"));
    const int hour = twelveHour ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour();

    QString out;
    QChar lastLetter;   // the previous letter token: 'm' after 'h' means minutes
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    auto runOf = [&](QChar letter) {
        qsizetype count = 0;
        while (i + count < n && pattern.at(i + count).toLower() == letter)
            ++count;
        return int(count);
    };

    while (i < n) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out.append(pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        // An 'a' that starts none of the three markers falls through to the last branch and is
        // copied as it is.
        if (lc == QLatin1Char('a')) {
            const QString rest = pattern.mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                // The marker is copied from the pattern in its own case, so "AM/PM" prints "AM" or
                // "PM".
                QString marker = t.hour() < 12 ? rest.left(2) : rest.mid(3, 2);
                out.append(marker);
                i += 5;
                lastLetter = QLatin1Char('a');
                continue;
            }
            if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                out.append(t.hour() < 12 ? rest.at(0) : rest.at(2));
                i += 3;
                lastLetter = QLatin1Char('a');
                continue;
            }
            if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                out.append(t.hour() < 12 ? QStringLiteral("a. m.") : QStringLiteral("p. m."));
                i += 4;
                lastLetter = QLatin1Char('a');
                continue;
            }
        }
        if (lc == QLatin1Char('d')) {
            const int count = runOf(lc);
            switch (count) {
            case 1: out.append(QString::number(d.day())); break;
            case 2: out.append(number(d.day(), 2)); break;
            case 3: out.append(dayName(d.dayOfWeek(), true)); break;
            case 4: out.append(dayName(d.dayOfWeek())); break;
            // Five d's expand to the numeric date through a recursive call, and six or more to the
            // long Spanish date.
            case 5: out.append(formatDateTime(QStringLiteral("dd/mm/yyyy"), moment)); break;
            default:
                out.append(formatDateTime(QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy"), moment));
                break;
            }
            i += count;
        } else if (lc == QLatin1Char('m')) {
            const int count = runOf(lc);
            // Only one or two m's right after an hour token mean minutes; a longer run there still
            // gives the month, capped at the full name.
            if (lastLetter == QLatin1Char('h') && count <= 2) {
                out.append(count == 1 ? QString::number(t.minute()) : number(t.minute(), 2));
            } else {
                switch (std::min(count, 4)) {
                case 1: out.append(QString::number(d.month())); break;
                case 2: out.append(number(d.month(), 2)); break;
                case 3: out.append(monthName(d.month(), true)); break;
                default: out.append(monthName(d.month())); break;
                }
            }
            i += count;
        } else if (lc == QLatin1Char('y')) {
            const int count = runOf(lc);
            // One or two y's print the year's last two digits, and three or more the full year
            // padded to four.
            out.append(count <= 2 ? number(d.year() % 100, 2) : number(d.year(), 4));
            i += count;
        } else if (lc == QLatin1Char('h')) {
            const int count = runOf(lc);
            out.append(count == 1 ? QString::number(hour) : number(hour, 2));
            i += count;
        } else if (lc == QLatin1Char('n')) {
            const int count = runOf(lc);
            out.append(count == 1 ? QString::number(t.minute()) : number(t.minute(), 2));
            i += count;
        } else if (lc == QLatin1Char('s')) {
            const int count = runOf(lc);
            out.append(count == 1 ? QString::number(t.second()) : number(t.second(), 2));
            i += count;
        } else if (lc == QLatin1Char('z')) {
            const int count = runOf(lc);
            out.append(count < 3 ? QString::number(t.msec()) : number(t.msec(), 3));
            i += count;
        } else if (lc == QLatin1Char('t')) {
            const int count = runOf(lc);
            // 't' and 'c' expand by recursion to fixed patterns, and 'c' adds the time only when
            // it is not midnight.
            out.append(formatDateTime(count == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"), moment));
            i += count;
        } else if (lc == QLatin1Char('c')) {
            out.append(formatDateTime(QStringLiteral("dd/mm/yyyy"), moment));
            if (t != QTime(0, 0))
                out.append(QLatin1Char(' ') + formatDateTime(QStringLiteral("hh:nn:ss"), moment));
            ++i;
        } else {
            out.append(c);   // '/', ':', blanks, '-', ',' and any other character
            ++i;
            continue;
        }
        // Recorded after every letter token, so an 'm' run after a day or seconds run is read as
        // the month.
        lastLetter = lc;
    }
    return out;
}

QString formatDate(const QString &pattern, const QDate &date)
{
    if (!date.isValid())
        return {};
    // A date alone is formatted as midnight, so the time letters print zeros and 'c' shows only
    // the date.
    return formatDateTime(pattern, QDateTime(date, QTime(0, 0)));
}

double Round2(double x)
{
    // Half-even rounding on the decimal digits: 0.125 gives 0.12 and 0.135 gives 0.14.
    return roundHalfEven(x, 2);
}

double RoundPesos(double x)
{
    // Whole units under the same rule: 2.5 gives 2 and 3.5 gives 4.
    return roundHalfEven(x, 0);
}

double Trunc(double x)
{
    // Drops the fraction toward zero: -2.7 gives -2.
    return std::trunc(x);
}

bool sameAmount(double a, double b)
{
    // Compares after rounding to cents, so 0.1 + 0.2, whose digits are 0.30000000000000004,
    // matches 0.3.
    return Round2(a) == Round2(b);
}

} // namespace Fmt

namespace Fmt {

namespace {

// Accepts ASCII digits only, and an empty string fails, which callers read as a refusal.
bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// "1.234.567" -> "1234567" when the points separate groups of three digits
// after a first group of one to three; an empty string otherwise.
QString ungroup(const QString &s)
{
    // A string without points passes when all its characters are digits, so "1500" stays "1500".
    // "1.50" fails because its last group has two digits, which lets parseAmount try it as a
    // decimal point.
    const QStringList groups = s.split(QLatin1Char('.'));
    if (groups.size() < 2)
        return allDigits(s) ? s : QString();
    if (groups.first().size() > 3 || !allDigits(groups.first()))
        return {};
    for (int i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3 || !allDigits(groups.at(i)))
            return {};
    return groups.join(QString());
}

// Counts from the first nonzero whole digit through the last nonzero decimal: "00120" with "500"
// gives 3 + 1 = 4. With a zero whole part only the trimmed decimals count, leading zeros included,
// so "0" with "0012" gives 4.
int significantDigits(const QString &integerPart, const QString &decimals)
{
    int lead = 0;
    while (lead < integerPart.size() && integerPart.at(lead) == QLatin1Char('0'))
        ++lead;
    QString dec = decimals;
    while (dec.endsWith(QLatin1Char('0')))
        dec.chop(1);
    const int digits = integerPart.size() - lead + dec.size();
    return integerPart.size() - lead == 0 ? dec.size() : digits;
}

Parsed refused(const QString &message)
{
    Parsed p;
    p.error = message;
    return p;
}

} // namespace

Parsed parseAmount(const QString &text, bool allowNegative, int maxDecimals)
{
    QString s = text.trimmed();
    const QString shown = s;
    if (s.startsWith(QLatin1Char('$')))
        s = s.mid(1).trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return refused(QStringLiteral("Digite un valor"));
    const QString notValid = QStringLiteral("'%1' no es un valor válido: use solo dígitos, "
                                            "puntos de miles y coma decimal (1.500,50)").arg(shown);
    // Only ASCII digits, points and commas may remain; digits from other scripts are refused.
    for (const QChar c : s)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char(','))
            return refused(notValid);
    // The sign is checked after the characters, so "-abc" is reported as not valid rather than as
    // negative.
    if (negative && !allowNegative)
        return refused(QStringLiteral("El valor no puede ser negativo: %1").arg(shown));

    QString integerPart;
    QString decimals;
    const int comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        if (s.indexOf(QLatin1Char(','), comma + 1) >= 0)
            return refused(notValid);
        decimals = s.mid(comma + 1);
        // Digits are needed on both sides of the comma: ",5" and "5," are refused, because
        // allDigits rejects an empty string.
        integerPart = ungroup(s.left(comma));
        if (integerPart.isEmpty() || !allDigits(decimals))
            return refused(notValid);
    } else if (!s.contains(QLatin1Char('.'))) {
        integerPart = s;
    } else {
        integerPart = ungroup(s);
        if (integerPart.isEmpty()) {
            // One point followed by one or two digits: the keypad's decimal point.
            const int point = s.indexOf(QLatin1Char('.'));
            if (s.indexOf(QLatin1Char('.'), point + 1) >= 0)
                return refused(notValid);
            integerPart = s.left(point);
            decimals = s.mid(point + 1);
            // ".5" and "1.2345" are refused here: the first has no whole digits and the second has
            // more than two decimals.
            if (!allDigits(integerPart) || !allDigits(decimals) || decimals.size() > 2)
                return refused(notValid);
        }
    }
    if (decimals.size() > maxDecimals)
        return refused(maxDecimals == 0
                           ? QStringLiteral("El valor %1 no admite decimales").arg(shown)
                           : QStringLiteral("El valor %1 tiene más de %2 decimales").arg(shown).arg(maxDecimals));
    // A double reads back any decimal of up to 15 significant digits, so longer values are refused
    // rather than altered.
    if (significantDigits(integerPart, decimals) > 15)
        return refused(QStringLiteral("El valor %1 tiene más de 15 cifras").arg(shown));
    Parsed p;
    p.ok = true;
    p.value = QString(integerPart + QLatin1Char('.') + (decimals.isEmpty() ? QStringLiteral("0") : decimals)).toDouble();
    if (negative)
        p.value = -p.value;
    // -0 compares equal to 0, so this drops the sign of a negative zero such as "-0,00".
    if (p.value == 0)
        p.value = 0;   // no "-0"
    return p;
}

// Takes an optional '-' and digits with optional thousands points: "-1.234" gives -1234, while a
// comma or a decimal point is refused. The value comes back in Parsed's double field.
Parsed parseInteger(const QString &text, qint64 min, qint64 max)
{
    QString s = text.trimmed();
    const QString shown = s;
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return refused(QStringLiteral("Digite un número"));
    const QString digits = ungroup(s);
    if (digits.isEmpty())
        return refused(QStringLiteral("'%1' no es un número entero válido").arg(shown));
    const QString range = QStringLiteral("El número %1 está fuera del rango permitido (%2 a %3)")
                              .arg(shown).arg(min).arg(max);
    int lead = 0;
    // Leading zeros are skipped down to one digit, so "0000" counts as one digit. The 18-digit
    // limit keeps toLongLong within qint64 before the range check.
    while (lead < digits.size() - 1 && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    if (digits.size() - lead > 18)
        return refused(range);
    qint64 v = digits.toLongLong();
    if (negative)
        v = -v;
    if (v < min || v > max)
        return refused(range);
    Parsed p;
    p.ok = true;
    p.value = double(v);
    return p;
}

} // namespace Fmt
