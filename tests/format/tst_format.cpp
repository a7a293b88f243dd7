/*
 * Table-driven checks of the Fmt helpers: number masks, date patterns, money rounding, amount
 * comparison, and parsing of typed amounts and integers. Each _data slot builds rows whose names
 * state the case, and the matching slot fetches a row and compares it against one Fmt call, so a
 * new case is a single added row. Masks print point thousands and comma decimals unless
 * Separators::fixedPoint() is passed, and day and month names come out in Spanish.
 * QTEST_APPLESS_MAIN creates no application object, since no test here needs widgets.
 */
#include "Format.h"

#include <QtTest>

using Fmt::Separators;

class TstFormat : public QObject
{
    Q_OBJECT
private slots:
    void masks_data();
    void masks();
    void fixedSeparators_data();
    void fixedSeparators();
    void dates_data();
    void dates();
    void invalidDate();
    void rounding_data();
    void rounding();
    void sameAmount_data();
    void sameAmount();
    void typedAmounts_data();
    void typedAmounts();
    void typedIntegers_data();
    void typedIntegers();
};

void TstFormat::masks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    auto row = [](const char *name, const char *mask, double v, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(mask) << v << QString::fromUtf8(expected);
    };
    // Report amounts.
    row("###,###.00 plain", "###,###.00", 1234.5, "1.234,50");
    row("###,###.00 zero", "###,###.00", 0, ",00");
    row("###,###.00 below one", "###,###.00", 0.5, ",50");
    row("###,###.00 negative", "###,###.00", -1234.5, "-1.234,50");
    row("###,###.00 above a thousand million", "###,###.00", 1234567890.125, "1.234.567.890,13");
    row("###,###.00 tens of thousands of millions", "###,###.00", 98765432109.99, "98.765.432.109,99");
    // Halves are judged on the written decimal, not on the double: as doubles, 2.675 and 1.005 lie
    // just below their halves, yet both round up here, away from zero, while Round2 rounds 1.005
    // to even.
    row("###,###.00 half written as 2.675", "###,###.00", 2.675, "2,68");
    row("###,###.00 half written as 1.005", "###,###.00", 1.005, "1,01");
    row("###,###.00 negative half away from zero", "###,###.00", -2.675, "-2,68");
    row("###,###.00 just below the half", "###,###.00", 2.67499, "2,67");
    // -0.004 rounds to zero cents, and the minus goes with it.
    row("###,###.00 tiny negative is zero", "###,###.00", -0.004, ",00");
    row("###,###.00 exact thousand", "###,###.00", 1000, "1.000,00");
    // Only the first point in the mask marks the decimals.
    row("###,###.00. second point ignored", "###,###.00.", 1234.5, "1.234,50");
    // A trailing point with no digits after it means whole numbers: 1234567.5 rounds up to
    // 1234568.
    row("###,###. whole", "###,###.", 1234567.5, "1.234.568");
    // With no 0 in the mask, zero prints nothing at all, and so does an amount that only rounds to
    // zero.
    row("###,###. zero prints nothing", "###,###.", 0, "");
    row("###,###. rounds to zero", "###,###.", 0.4, "");
    row("###,###. negative", "###,###.", -1234.4, "-1.234");
    row("###,###. nit", "###,###.", 900123456, "900.123.456");
    row("###,###", "###,###", 1500000, "1.500.000");
    row("###,###,###", "###,###,###", 123, "123");
    // A 0 placeholder forces its digit, so zero prints as 0,00 and -0.5 as -0,50.
    row("#,##0.00 zero", "#,##0.00", 0, "0,00");
    row("#,##0.00 rounding", "#,##0.00", 1234.567, "1.234,57");
    row("#,##0.00 negative below one", "#,##0.00", -0.5, "-0,50");
    row("#,##0.00 a thousand million", "#,##0.00", 1e9, "1.000.000.000,00");
    // Rounding carries into a new group: 999.5 becomes 1000, which then gets its separator.
    row("#,##0. carry into a group", "#,##0.", 999.5, "1.000");
    row("#,##0.0000", "#,##0.0000", 3.14159, "3,1416");
    row("#,###.00", "#,###.00", 25, "25,00");
    row("#,###,###.00", "#,###,###.00", 7654321.1, "7.654.321,10");
    row("###,##0.00 zero", "###,##0.00", 0, "0,00");
    row("###,##0. zero", "###,##0.", 0, "0");
    row("###,###.0000", "###,###.0000", 0.125, ",1250");
    row("###,###.000", "###,###.000", 1234.0005, "1.234,001");
    // Without a comma the mask prints no thousands separators.
    row("###.00 no grouping", "###.00", 1234.5, "1234,50");
    // '###.###.' keeps only the decimals the value has: 19 shows none, and 2.5 shows one.
    row("###.###. rate", "###.###.", 19, "19");
    row("###.###. rate with decimals", "###.###.", 2.5, "2,5");
    row("###.###. rate below one", "###.###.", 0.375, ",375");
    // Zero-padded fields of the transfer files.
    row("00000000000000.00", "00000000000000.00", 1234.5, "00000000001234,50");
    row("00000000000000.00 negative", "00000000000000.00", -1234.5, "-00000000001234,50");
    row("0000000000.00000", "0000000000.00000", 12.5, "0000000012,50000");
    row("0000000000.00", "0000000000.00", 0, "0000000000,00");
    row("00000.0000", "00000.0000", 3.14159, "00003,1416");
    row("000000000000 reference", "000000000000", 123456789, "000123456789");
    row("000000000000 rounds", "000000000000", 123456789.5, "000123456790");
    // A value wider than the mask prints every digit instead of being cut.
    row("000000000000 never cut", "000000000000", 1234567890123, "1234567890123");
    row("000000", "000000", 42, "000042");
    row("00000000000 nit", "00000000000", 900123456, "00900123456");
    row("0000000000", "0000000000", 1234567890, "1234567890");
    row("00000000", "00000000", 4521, "00004521");
    // 99999.5 rounds to 100000, one digit wider than the five-zero mask.
    row("00000", "00000", 99999.5, "100000");
    row("0000", "0000", 7, "0007");
    row("00", "00", 3, "03");
    row("0 half up", "0", 0.5, "1");
    row("0 half negative", "0", -0.5, "-1");
    // -0.4 rounds to 0, which prints without a minus.
    row("0 below half negative", "0", -0.4, "0");
    row("0 large", "0", 12345678901.0, "12345678901");
    // Cheque protection: always nine places before the decimals.
    row("cheque", "$*,***,***.00", 1234.5, "$****1.234,50");
    // Traced: '5' fills one of the nine places and eight asterisks fill the rest; in the row
    // above, '1.234' takes five places and four asterisks lead.
    row("cheque small", "$*,***,***.00", 5, "$********5,00");
    row("cheque zero", "$*,***,***.00", 0, "$*********,00");
    row("cheque full", "$*,***,***.00", 1234567.89, "$1.234.567,89");
    // Past nine places the asterisks stop and the whole amount prints, longer than the mask.
    row("cheque beyond the mask", "$*,***,***.00", 12345678.9, "$12.345.678,90");
    row("cheque a thousand million", "$*,***,***.00", 1500000000, "$1.500.000.000,00");
    row("$##,##0.", "$##,##0.", 1500, "$1.500");
    row("$##,##0. zero", "$##,##0.", 0, "$0");
    // The minus goes before the literal $ prefix.
    row("$##,##0. negative", "$##,##0.", -1500, "-$1.500");
    // Sections and literals.
    row("sections negative", "#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)");
    row("sections positive", "#,##0.00;(#,##0.00)", 1234.5, "1.234,50");
    // A third section is used for zero, tested after rounding, so -0.001 also prints Cero.
    row("sections zero", "#,##0.00;;Cero", 0, "Cero");
    row("sections rounds to zero", "#,##0.00;;Cero", -0.001, "Cero");
    // An empty negative section falls back to the first section with a minus sign.
    row("sections empty negative", "#,##0.00;;Cero", -5, "-5,00");
    // With two sections, an amount that rounds to zero uses the first one and shows no sign.
    row("sections negative rounds to zero", "#,##0.00;(#,##0.00)", -0.001, "0,00");
    // Text in double or single quotes is copied as it stands, even a semicolon that would
    // otherwise split sections.
    row("quoted literal", "#,##0.00 \"COP\"", 1234.5, "1.234,50 COP");
    row("quoted semicolon", "0 'a;b'", 3, "3 a;b");
    // An unquoted dash between zero placeholders is copied as a literal.
    row("literal between digits", "000-000", 123456, "123-456");
    // An empty mask gives the plain number with a decimal comma.
    row("empty mask", "", 1234.5, "1234,5");
}

void TstFormat::masks()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(Fmt::formatFloat(mask, value), expected);
}

void TstFormat::fixedSeparators_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // fixedPoint swaps the roles: comma groups thousands and point marks decimals.
    QTest::newRow("#,##0.00") << QStringLiteral("#,##0.00") << 1234.5 << QStringLiteral("1,234.50");
    QTest::newRow("###,###.") << QStringLiteral("###,###.") << 1234567.5 << QStringLiteral("1,234,568");
    QTest::newRow("cheque") << QStringLiteral("$*,***,***.00") << 1234.5 << QStringLiteral("$****1,234.50");
    // 99.999 rounds to 100.00, and the carry runs through the zero-filled field.
    QTest::newRow("00000000000000.00") << QStringLiteral("00000000000000.00") << 99.999
                                       << QStringLiteral("00000000000100.00");
}

void TstFormat::fixedSeparators()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(Fmt::formatFloat(mask, value, Separators::fixedPoint()), expected);
}

void TstFormat::dates_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");

    const QDateTime thu(QDate(2026, 3, 5), QTime(14, 7, 9, 45));     // a Thursday afternoon
    const QDateTime sun(QDate(2026, 1, 4), QTime(9, 5, 0));          // a Sunday morning
    const QDateTime sat(QDate(2025, 12, 27), QTime(0, 0));
    const QDateTime wed(QDate(2026, 9, 16), QTime(23, 59, 59));
    auto named = [](const char *name, const char *pattern, const QDateTime &m, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(pattern) << m << QString::fromUtf8(expected);
    };
    auto row = [&](const char *pattern, const QDateTime &m, const char *expected) {
        named(pattern, pattern, m, expected);
    };
    row("dd/mm/yyyy", thu, "05/03/2026");
    row("dd/mmm/yyyy", thu, "05/mar/2026");
    row("dd-mmm-yyyy", thu, "05-mar-2026");
    // A three-letter year prints all four digits.
    row("dd/mmm/yyy", thu, "05/mar/2026");
    row("mmmm", thu, "marzo");
    row("MMMM, YYYY", thu, "marzo, 2026");
    row("yyyy  mmm  dd", thu, "2026  mar  05");
    // Pattern letters ignore case: DD, MMM and YYYY act like their lowercase forms.
    row("DD MMM YYYY", thu, "05 mar 2026");
    row("dd mmmm  yyyy", thu, "05 marzo  2026");
    row("MMMM  dd/yyyy", thu, "marzo  05/2026");
    // Quoted words are copied as they stand.
    row("dd \"de\" MMMM yyyy", thu, "05 de marzo 2026");
    row("MMMM\"-\"d\"-\"yyyy", thu, "marzo-5-2026");
    row(" mmmm \"De\" yyyy", thu, " marzo De 2026");
    row("YYYYMMDD", thu, "20260305");
    row("d", thu, "5");
    row("m", thu, "3");
    row("yy", thu, "26");
    row("ddd", thu, "jue");
    row("dddd", thu, "jueves");
    // Five d's give the short date, six the written long date.
    row("ddddd", thu, "05/03/2026");
    row("dddddd", thu, "jueves, 5 de marzo de 2026");
    row("hh:nn:ss", thu, "14:07:09");
    // m or mm right after an hour means minutes, as nn does elsewhere.
    named("m after h means minutes", "hh:mm", thu, "14:07");
    // am/pm switches to a 12-hour clock and prints the lowercase marker.
    row("h:nn am/pm", thu, "2:07 pm");
    row("hh:nn:ss.zzz", thu, "14:07:09.045");
    row("dddd dd mmmm", sun, "domingo 04 enero");
    row("ddd dd-mmm-yy", sat, "sáb 27-dic-25");
    row("dddd d mmm", wed, "miércoles 16 sep");
    row("mmmm yyyy hh:nn", wed, "septiembre 2026 23:59");
    // c gives the short date and the time, but leaves out the time when it is exactly midnight.
    row("c", sun, "04/01/2026 09:05:00");
    named("c at midnight", "c", sat, "27/12/2025");
}

void TstFormat::dates()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    QCOMPARE(Fmt::formatDateTime(pattern, moment), expected);
    // For every pattern, formatDate must agree with formatDateTime at midnight of the same day.
    QCOMPARE(Fmt::formatDate(pattern, moment.date()),
             Fmt::formatDateTime(pattern, QDateTime(moment.date(), QTime(0, 0))));
}

void TstFormat::invalidDate()
{
    // An invalid date formats to an empty string.
    QCOMPARE(Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), QDate()), QString());
    // A month number out of range gives an empty name; true as the second argument asks for the
    // short name.
    QCOMPARE(Fmt::monthName(13), QString());
    QCOMPARE(Fmt::monthName(9, true), QStringLiteral("sep"));
    QCOMPARE(Fmt::dayName(3), QStringLiteral("miércoles"));
}

void TstFormat::rounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("round2");
    QTest::addColumn<double>("pesos");
    QTest::addColumn<double>("trunc");

    // Round2 rounds halves of the written value to the even cent: 2.675 to 2.68, 2.665 to 2.66,
    // 1.005 to 1.00, 1.015 to 1.02.
    QTest::newRow("2.675 is a written half") << 2.675 << 2.68 << 3.0 << 2.0;
    QTest::newRow("2.665 half to even") << 2.665 << 2.66 << 3.0 << 2.0;
    QTest::newRow("1.005 half to even") << 1.005 << 1.0 << 1.0 << 1.0;
    QTest::newRow("1.015 half to even") << 1.015 << 1.02 << 1.0 << 1.0;
    QTest::newRow("0.125") << 0.125 << 0.12 << 0.0 << 0.0;
    QTest::newRow("0.135") << 0.135 << 0.14 << 0.0 << 0.0;
    QTest::newRow("just below a half") << 2.67499 << 2.67 << 3.0 << 2.0;
    // Anything past the half goes up, whatever the parity.
    QTest::newRow("just above a half") << 2.6650001 << 2.67 << 3.0 << 2.0;
    QTest::newRow("negative half") << -2.675 << -2.68 << -3.0 << -2.0;
    // RoundPesos rounds to whole pesos with halves to even (2.5 to 2, 3.5 to 4, -2.5 to -2); Trunc
    // drops the fraction toward zero, so -2.7 gives -2.
    QTest::newRow("2.5 pesos to even") << 2.5 << 2.5 << 2.0 << 2.0;
    QTest::newRow("3.5 pesos to even") << 3.5 << 3.5 << 4.0 << 3.0;
    QTest::newRow("-2.5 pesos to even") << -2.5 << -2.5 << -2.0 << -2.0;
    QTest::newRow("-2.7") << -2.7 << -2.7 << -3.0 << -2.0;
    // As a double, 0.1 + 0.2 is a little above 0.3, yet Round2 returns exactly 0.3.
    QTest::newRow("sum with binary noise") << (0.1 + 0.2) << 0.3 << 0.0 << 0.0;
    // As a double, 1.15 * 100 lands just below 115: Round2 and RoundPesos return 115, while Trunc
    // gives 114.
    QTest::newRow("product with binary noise") << (1.15 * 100) << 115.0 << 115.0 << 114.0;
    QTest::newRow("above a thousand million") << 1234567890.125 << 1234567890.12 << 1234567890.0 << 1234567890.0;
    QTest::newRow("above a thousand million odd") << 1234567890.135 << 1234567890.14 << 1234567890.0
                                                 << 1234567890.0;
    QTest::newRow("pesos half even") << 1396000.5 << 1396000.5 << 1396000.0 << 1396000.0;
    QTest::newRow("pesos half odd") << 1396001.5 << 1396001.5 << 1396002.0 << 1396001.0;
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0 << 0.0;
    // 1e20 is already whole, and all three return it unchanged.
    QTest::newRow("huge") << 1e20 << 1e20 << 1e20 << 1e20;
}

void TstFormat::rounding()
{
    QFETCH(double, x);
    QFETCH(double, round2);
    QFETCH(double, pesos);
    QFETCH(double, trunc);
    // Exact comparisons: the results must be the very doubles of the decimal values.
    QVERIFY2(Fmt::Round2(x) == round2, qPrintable(QString::number(Fmt::Round2(x), 'g', 17)));
    QVERIFY2(Fmt::RoundPesos(x) == pesos, qPrintable(QString::number(Fmt::RoundPesos(x), 'g', 17)));
    QVERIFY2(Fmt::Trunc(x) == trunc, qPrintable(QString::number(Fmt::Trunc(x), 'g', 17)));
}

void TstFormat::sameAmount_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("binary noise") << (0.1 + 0.2) << 0.3 << true;
    // 100.004 rounds to 100.00, so it equals 100.0.
    QTest::newRow("below a cent") << 100.004 << 100.0 << true;
    QTest::newRow("a cent apart") << 1.0 << 1.01 << false;
    // Amounts are compared after rounding to cents with halves to even: 100.005 becomes 100.00 and
    // differs from 100.01, while 100.015 becomes 100.02 and matches.
    QTest::newRow("half to even down") << 100.005 << 100.01 << false;
    QTest::newRow("half to even up") << 100.015 << 100.02 << true;
    // -0.001 rounds to zero and equals 0.0 despite its sign.
    QTest::newRow("negative zero") << -0.001 << 0.0 << true;
    QTest::newRow("signs") << -5.0 << 5.0 << false;
    QTest::newRow("large sums") << (1234567890.10 + 0.20) << 1234567890.30 << true;
}

void TstFormat::sameAmount()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, same);
    QCOMPARE(Fmt::sameAmount(a, b), same);
    // Both argument orders are checked, so the comparison must be symmetric.
    QCOMPARE(Fmt::sameAmount(b, a), same);
}


void TstFormat::typedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "1500" << false << true << 1500.0;
    // A point followed by three digits is a thousands separator, so 1.500 is 1500.
    QTest::newRow("thousands point") << "1.500" << false << true << 1500.0;
    QTest::newRow("thousands and comma") << "1.500,50" << false << true << 1500.5;
    QTest::newRow("millions") << "12.345.678,09" << false << true << 12345678.09;
    QTest::newRow("comma decimal") << "1500,5" << false << true << 1500.5;
    // A single point followed by one or two digits is read as a decimal point, as typed on a
    // numeric keypad.
    QTest::newRow("keypad point") << "1500.50" << false << true << 1500.5;
    QTest::newRow("keypad one decimal") << "0.5" << false << true << 0.5;
    // Surrounding blanks and a peso sign are ignored.
    QTest::newRow("peso sign and blanks") << "  $ 2.000  " << false << true << 2000.0;
    QTest::newRow("zero") << "0" << false << true << 0.0;
    // Fifteen whole digits pass, and so do thirteen with two cents; sixteen whole digits fail, and
    // so does fifteen with a cent.
    QTest::newRow("fifteen digits") << "999.999.999.999.999" << false << true << 999999999999999.0;
    QTest::newRow("fifteen with cents") << "9.999.999.999.999,99" << false << true << 9999999999999.99;
    // A minus is accepted only when the second argument allows negatives.
    QTest::newRow("negative allowed") << "-1.500,25" << true << true << -1500.25;
    QTest::newRow("negative refused") << "-1500" << false << false << 0.0;
    QTest::newRow("empty") << "" << false << false << 0.0;
    QTest::newRow("letters") << "15OO" << false << false << 0.0;
    QTest::newRow("letters after") << "1500abc" << false << false << 0.0;
    // inf, nan and exponent notation are refused, though a plain floating-point conversion would
    // accept them.
    QTest::newRow("inf") << "inf" << false << false << 0.0;
    QTest::newRow("nan") << "nan" << false << false << 0.0;
    QTest::newRow("exponent") << "1e5" << false << false << 0.0;
    QTest::newRow("sixteen digits") << "1234567890123456" << false << false << 0.0;
    QTest::newRow("fifteen and a cent") << "999.999.999.999.999,01" << false << false << 0.0;
    // After a comma, at most two decimals are accepted.
    QTest::newRow("three decimals") << "1,505" << false << false << 0.0;
    // Every group after a thousands point must have exactly three digits.
    QTest::newRow("bad grouping") << "1.50.0" << false << false << 0.0;
    QTest::newRow("two commas") << "1,5,0" << false << false << 0.0;
    // A comma followed by a point is refused, since the comma is the decimal mark.
    QTest::newRow("comma then point") << "1,500.50" << false << false << 0.0;
    QTest::newRow("bare comma") << ",5" << false << false << 0.0;
    // Only ASCII digits count; digits of other scripts are refused.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << false << false << 0.0;
}

void TstFormat::typedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(bool, negative);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const Fmt::Parsed p = Fmt::parseAmount(typed, negative);
    QCOMPARE(p.ok, ok);
    // The test requires value 0 and a non-empty error for every refused input, and an empty error
    // for every accepted one.
    if (ok) {
        QCOMPARE(p.value, value);
        QVERIFY(p.error.isEmpty());
    } else {
        QCOMPARE(p.value, 0.0);
        QVERIFY(!p.error.isEmpty());
    }
}

void TstFormat::typedIntegers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "42" << true << 42.0;
    QTest::newRow("grouped") << "1.500" << true << 1500.0;
    // The 32-bit signed maximum is accepted, and one more fails.
    QTest::newRow("integer max") << "2147483647" << true << 2147483647.0;
    QTest::newRow("past integer max") << "2147483648" << false << 0.0;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0.0;
    // A minus, a decimal comma, letters and blank input are all refused.
    QTest::newRow("negative") << "-1" << false << 0.0;
    QTest::newRow("decimal") << "12,5" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("empty") << " " << false << 0.0;
}

void TstFormat::typedIntegers()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const Fmt::Parsed p = Fmt::parseInteger(typed);
    QCOMPARE(p.ok, ok);
    QCOMPARE(p.value, value);
    // The error is empty exactly when the parse succeeded.
    QCOMPARE(p.error.isEmpty(), ok);
}

QTEST_APPLESS_MAIN(TstFormat)
#include "tst_format.moc"
