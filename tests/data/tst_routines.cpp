/*
 * Pins down the behaviour of the shared routines: the NIT check digit in its string and double
 * forms, NIT validation and display, amounts written in Spanish and English words, the
 * closed-period check and the present-value formula. Most slots are data-driven: a _data slot
 * defines named rows, and the matching slot fetches one row and makes a single comparison, so a
 * new case needs only a new row. The cli slots run the same routines through the command-line tool
 * and check its exit status, standard output and standard error.
 */
#include "DigitoVerificacion.h"
#include "MontoEscrito.h"
#include "ValidaPeriodo.h"
#include "ValorPresente.h"

#include <QProcess>
#include "CliRunner.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <stdexcept>

// Every expectation below was worked out by hand from the written rules
// (weights and modulo 11; the group words and the order in which the parts
// and their blanks are appended), not by running the code.
class TstRoutines : public QObject
{
    Q_OBJECT
private slots:
    void digito_data();
    void digito();
    void digitoRefusals_data();
    void digitoRefusals();
    void digitoFromStoredNit();
    void validarNit_data();
    void validarNit();
    void nitMostrado_data();
    void nitMostrado();

    void montoEscrito_data();
    void montoEscrito();
    void montoEscritoRefusals();
    void montoEscritoUS_data();
    void montoEscritoUS();

    void validaPeriodo_data();
    void validaPeriodo();

    void valorPresente_data();
    void valorPresente();

    void cli_data();
    void cli();
    void cliRefusals_data();
    void cliRefusals();
};

// The rows follow one rule: weights 3, 7, 13 and so on, up to 71 for the fifteenth digit, are
// applied from the last digit leftward and the sum is taken mod 11; remainders 0 and 1 are
// returned as they are, and any other remainder r gives 11 - r.
void TstRoutines::digito_data()
{
    QTest::addColumn<QString>("nit");
    QTest::addColumn<int>("dv");
    // 6*3+5*7+4*13+3*17+2*19+1*23+0*29+0*37+8*41 = 545; 545 mod 11 = 6; 11-6 = 5.
    QTest::newRow("800123456") << "800123456" << 5;
    // DigitoVerificacion accepts the points and gives the same digit, though validarNit refuses
    // them.
    QTest::newRow("con puntos") << "800.123.456" << 5;
    QTest::newRow("cero: suma 0") << "0" << 0;
    // 5*3 + 1*7 = 22, a multiple of 11.
    QTest::newRow("suma múltiplo de 11") << "15" << 0;
    // 4*3 = 12, remainder 1.
    QTest::newRow("residuo 1") << "4" << 1;
    // 1*3 + 1*7 = 10: 11 - 10.
    QTest::newRow("11") << "11" << 1;
    // 1*3 = 3: 11 - 3.
    QTest::newRow("1") << "1" << 8;
    // 9*13 = 117; 117 mod 11 = 7: 11 - 7.
    QTest::newRow("900") << "900" << 4;
    // 9 * (sum of the fifteen weights 529) = 4761; 4761 mod 11 = 9: 11 - 9.
    QTest::newRow("quince nueves") << "999999999999999" << 2;
    // Only the fifteenth weight: 71 mod 11 = 5: 11 - 5.
    QTest::newRow("uno y catorce ceros") << "100000000000000" << 6;
}

void TstRoutines::digito()
{
    QFETCH(QString, nit);
    QFETCH(int, dv);
    QCOMPARE(DigitoVerificacion(nit), dv);
}

// A character that is not a digit raises invalid_argument, while more than 15 digits raises
// out_of_range, so callers can tell a bad character from a number that is too long.
void TstRoutines::digitoRefusals_data()
{
    QTest::addColumn<QString>("nit");
    QTest::addColumn<bool>("tooLong");
    QTest::newRow("letra") << "80012a456" << false;
    // A dash followed by the check digit is refused as well.
    QTest::newRow("guion") << "800123456-5" << false;
    QTest::newRow("dieciséis dígitos") << "1234567890123456" << true;
}

void TstRoutines::digitoRefusals()
{
    QFETCH(QString, nit);
    QFETCH(bool, tooLong);
    if (tooLong)
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, DigitoVerificacion(nit));
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DigitoVerificacion(nit));
}

void TstRoutines::digitoFromStoredNit()
{
    // The double overload agrees with the string form: 800123456 gives 5 in both.
    QCOMPARE(DigitoVerificacion(800123456.0), 5);
    // Fifteen nines, the longest NIT accepted, is still held exactly in a double.
    QCOMPARE(DigitoVerificacion(999999999999999.0), 2);
}

void TstRoutines::validarNit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("nit");
    // Surrounding blanks are trimmed before the NIT is parsed.
    QTest::newRow("bueno") << "800123456" << true << "" << 800123456.0;
    QTest::newRow("blancos alrededor") << " 52000123 " << true << "" << 52000123.0;
    QTest::newRow("quince dígitos") << "999999999999999" << true << "" << 999999999999999.0;
    // Blanks alone count as a missing NIT.
    QTest::newRow("vacío") << "  " << false << "Falta el NIT" << 0.0;
    QTest::newRow("letra") << "80012a456" << false << "El NIT solo puede tener dígitos: 'a' no es un dígito" << 0.0;
    QTest::newRow("puntos") << "800.123.456" << false << "El NIT solo puede tener dígitos: '.' no es un dígito" << 0.0;
    QTest::newRow("negativo") << "-5" << false << "El NIT solo puede tener dígitos: '-' no es un dígito" << 0.0;
    QTest::newRow("dieciséis") << "1234567890123456" << false
                               << "El NIT 1234567890123456 tiene 16 dígitos; el máximo es 15" << 0.0;
}

void TstRoutines::validarNit()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(double, nit);
    // Preset so that the comparison below proves validarNit writes the message on success too,
    // setting it to empty.
    QString got = QStringLiteral("sin tocar");
    double value = 0;
    QCOMPARE(::validarNit(text, &got, &value), ok);
    QCOMPARE(got, message);
    // The parsed value is compared only on success; failing rows leave it unchecked.
    if (ok)
        QCOMPARE(value, nit);
}

// One form of a NIT on every screen and printout: thousands points and the
// check digit, the stored one where the row keeps it.
void TstRoutines::nitMostrado_data()
{
    QTest::addColumn<double>("nit");
    QTest::addColumn<QString>("dv");
    QTest::addColumn<QString>("esperado");
    // 860512734 reversed is 4,3,7,2,1,5,0,6,8; with weights 3 to 41 the sum is 842, 842 mod 11 is
    // 6, and 11 - 6 gives 5.
    QTest::newRow("dígito calculado") << 860512734.0 << "" << "860.512.734-5";
    QTest::newRow("dígito guardado") << 860512734.0 << "5" << "860.512.734-5";
    // Computed, 900123456 would give 8 (586 mod 11 = 3, then 11 - 3), so the 3 here can come only
    // from the stored digit, trimmed.
    QTest::newRow("guardado con blancos") << 900123456.0 << " 3 " << "900.123.456-3";   // the stored digit wins
    // A shorter number is still grouped: 52677771 sums to 776, remainder 6, digit 5.
    QTest::newRow("cédula corta") << 52677771.0 << "" << "52.677.771-5";
    // 9*3 + 9*7 + 9*13 = 207, remainder 9, digit 2; no point is placed below a thousand.
    QTest::newRow("menos de mil") << 999.0 << "" << "999-2";
    // A zero NIT shows nothing, even when a stored digit is given.
    QTest::newRow("sin NIT") << 0.0 << "3" << "";
}

void TstRoutines::nitMostrado()
{
    QFETCH(double, nit);
    QFETCH(QString, dv);
    QFETCH(QString, esperado);
    QCOMPARE(nitConDv(nit, dv), esperado);
    // nitConDigito takes no stored digit, so it is checked only on rows that have none.
    if (dv.isEmpty())
        QCOMPARE(nitConDigito(nit), esperado);
}

void TstRoutines::montoEscrito_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    // The examples given with the routine.
    QTest::newRow("0") << 0.0 << " PESOS  M/CTE";
    QTest::newRow("1000") << 1000.0 << "MIL  PESOS  M/CTE";
    QTest::newRow("2000") << 2000.0 << "DOS MIL  PESOS  M/CTE";
    QTest::newRow("1000000") << 1000000.0 << "UN  MILLON  DE  PESOS  M/CTE";
    QTest::newRow("2500000") << 2500000.0 << "DOS  MILLONES QUINIENTOS MIL  PESOS  M/CTE";
    QTest::newRow("21") << 21.0 << "VEINTE Y UN   PESOS  M/CTE";
    QTest::newRow("116") << 116.0 << "CIENTO DIEZ Y SEIS   PESOS  M/CTE";
    QTest::newRow("2005000000") << 2005000000.0 << "DOS MIL CINCO  MILLONES  DE  PESOS  M/CTE";
    QTest::newRow("1000000500") << 1000000500.0 << "MIL MILLONES QUINIENTOS   PESOS  M/CTE";
    // Cents are written as digits after CON: .5 becomes 50.
    QTest::newRow("1234.5") << 1234.5 << "MIL DOSCIENTOS TREINTA Y CUATRO   PESOS CON 50 M/CTE";
    QTest::newRow("1000000000") << 1000000000.0 << "MIL MILLONES  PESOS  M/CTE";

    // Group boundaries: G(n) + " " + " PESOS " + " M/CTE" for the units alone.
    QTest::newRow("1") << 1.0 << "UN   PESOS  M/CTE";
    QTest::newRow("10") << 10.0 << "DIEZ   PESOS  M/CTE";
    QTest::newRow("15") << 15.0 << "QUINCE   PESOS  M/CTE";
    QTest::newRow("16") << 16.0 << "DIEZ Y SEIS   PESOS  M/CTE";
    QTest::newRow("20") << 20.0 << "VEINTE   PESOS  M/CTE";
    QTest::newRow("99") << 99.0 << "NOVENTA Y NUEVE   PESOS  M/CTE";
    QTest::newRow("100") << 100.0 << "CIEN   PESOS  M/CTE";
    QTest::newRow("101") << 101.0 << "CIENTO UN   PESOS  M/CTE";
    QTest::newRow("110") << 110.0 << "CIENTO DIEZ   PESOS  M/CTE";
    QTest::newRow("200") << 200.0 << "DOSCIENTOS   PESOS  M/CTE";
    QTest::newRow("999") << 999.0 << "NOVECIENTOS NOVENTA Y NUEVE   PESOS  M/CTE";
    // "MIL " after G(0) for one thousand, then the units.
    QTest::newRow("1001") << 1001.0 << "MIL UN   PESOS  M/CTE";
    // The twenty-one group words come before MIL unchanged.
    QTest::newRow("21000") << 21000.0 << "VEINTE Y UN MIL  PESOS  M/CTE";
    QTest::newRow("999999") << 999999.0
                            << "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE   PESOS  M/CTE";
    // Millions: G(M) + " MILLON" + ("ES " | " "), " DE " only when nothing follows.
    QTest::newRow("1000001") << 1000001.0 << "UN  MILLON UN   PESOS  M/CTE";
    QTest::newRow("2000000") << 2000000.0 << "DOS  MILLONES  DE  PESOS  M/CTE";
    QTest::newRow("999999999") << 999999999.0
                               << "NOVECIENTOS NOVENTA Y NUEVE  MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
                                  "NOVECIENTOS NOVENTA Y NUEVE   PESOS  M/CTE";
    // Thousands of millions: "MILLONES " only when M is 0.
    QTest::newRow("1001000000") << 1001000000.0 << "MIL UN  MILLON  DE  PESOS  M/CTE";
    QTest::newRow("3000001001.25") << 3000001001.25 << "TRES MIL MILLONES MIL UN   PESOS CON 25 M/CTE";
    QTest::newRow("999999999999") << 999999999999.0
                                  << "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE  MILLONES "
                                     "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE   PESOS  M/CTE";

    // Cents: plain number, no leading zero; the amount is rounded to 2
    // decimals (halves to even) before it is split.
    QTest::newRow("5 centavos") << 0.05 << " PESOS CON 5 M/CTE";
    QTest::newRow("100.00 sin centavos") << 100.00 << "CIEN   PESOS  M/CTE";
    // 12.996 rounds to 13.00 first, so the cents vanish and the peso count rises by one.
    QTest::newRow("12.996 son trece") << 12.996 << "TRECE   PESOS  M/CTE";
    QTest::newRow("0.999 es uno") << 0.999 << "UN   PESOS  M/CTE";
    // 0.125 and 0.135 are decimal halves of a cent; the ties go to the even cent, 12 and 14.
    QTest::newRow("0.125 empate al par") << 0.125 << " PESOS CON 12 M/CTE";
    QTest::newRow("0.135 empate al par") << 0.135 << " PESOS CON 14 M/CTE";
    // The double nearest 2.675 lies slightly below it, so expecting 68 means the rounding works on
    // the decimal value, with the tie going to the even 8.
    QTest::newRow("2.675 decimal") << 2.675 << "DOS   PESOS CON 68 M/CTE";
    QTest::newRow("0.29") << 0.29 << " PESOS CON 29 M/CTE";
    // 99.995 rounds to 100.00, which then reads CIEN with no cents.
    QTest::newRow("99.995 sube al peso") << 99.995 << "CIEN   PESOS  M/CTE";
}

void TstRoutines::montoEscrito()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(MontoEscrito(amount), words);
}

void TstRoutines::montoEscritoRefusals()
{
    // Negative and NaN amounts are invalid arguments; amounts of 1e12 and above are out of range.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MontoEscrito(-1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MontoEscrito(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, MontoEscrito(1e12));
    // 999999999999.996 rounds to 1000000000000.00, so the range check applies after rounding.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, MontoEscrito(999999999999.996));
}

void TstRoutines::montoEscritoUS_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    // In the US form cents follow AND as 50/100, and whole amounts end with DOLLARS and a period.
    QTest::newRow("1234.5") << 1234.5 << "ONE THOUSAND TWO HUNDRED THIRTY - FOUR    DOLLARS AND 50/100";
    QTest::newRow("2001000") << 2001000.0 << "TWO  MILLIONS ONE THOUSAND   DOLLARS.";
    QTest::newRow("5000000") << 5000000.0 << "FIVE  MILLIONS    DOLLARS.";
    QTest::newRow("1000000000") << 1000000000.0 << "THOUSAND MILLION   DOLLARS.";
    QTest::newRow("1000000500") << 1000000500.0 << "THOUSAND MILLION FIVE HUNDRED    DOLLARS.";
    QTest::newRow("118") << 118.0 << "ONE HUNDRED EIGTHTEEN    DOLLARS.";
    QTest::newRow("21") << 21.0 << "TWENTY - ONE    DOLLARS.";
    // Own cases: 100 has no special word, 0 is only the currency.
    QTest::newRow("100") << 100.0 << "ONE HUNDRED    DOLLARS.";
    // Zero gives only the currency word, with its leading blanks.
    QTest::newRow("0") << 0.0 << "  DOLLARS.";
    QTest::newRow("800.07") << 800.07 << "EIGH HUNDRED    DOLLARS AND 7/100";
    QTest::newRow("12.996") << 12.996 << "THIRTEEN    DOLLARS.";
}

void TstRoutines::montoEscritoUS()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(MontoEscritoUS(amount), words);
}

void TstRoutines::validaPeriodo_data()
{
    QTest::addColumn<QString>("ano");
    QTest::addColumn<int>("closedMonth");   // 0: none
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("result");
    static const char *const names[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    // For each month m, closing m refuses a date on the 28th of m and names the month. Closing the
    // next month (December wraps to January) leaves the 1st of m open, so only the flagged month
    // is refused.
    for (int m = 1; m <= 12; ++m) {
        QTest::addRow("%s cerrado", names[m - 1])
            << "2025" << m << QDate(2025, m, 28) << QString::fromLatin1(names[m - 1]) + " Ya Cerrado ..........";
        QTest::addRow("%s abierto", names[m - 1]) << "2025" << (m % 12) + 1 << QDate(2025, m, 1) << "OK";
    }
    QTest::newRow("todo abierto") << "2025" << 0 << QDate(2025, 6, 30) << "OK";
    // A date outside the company year is refused as a closed year, whatever the monthly flags say.
    QTest::newRow("otro año") << "2025" << 0 << QDate(2024, 12, 31) << "Año Ya Cerrado ..........";
    QTest::newRow("otro año con el mes cerrado") << "2025" << 3 << QDate(2026, 3, 1) << "Año Ya Cerrado ..........";
    // An empty year refuses every date.
    QTest::newRow("año vacío") << "" << 0 << QDate(2025, 6, 30) << "Año Ya Cerrado ..........";
    // Blanks around the year are ignored.
    QTest::newRow("año con blancos") << "2025 " << 0 << QDate(2025, 1, 1) << "OK";
}

void TstRoutines::validaPeriodo()
{
    QFETCH(QString, ano);
    QFETCH(int, closedMonth);
    QFETCH(QDate, date);
    QFETCH(QString, result);
    PeriodoCompania p;
    p.ano = ano;
    // Only the tested month is flagged S and the other eleven are N; closedMonth 0 leaves all
    // twelve N.
    for (int i = 0; i < 12; ++i)
        p.cierres[i] = (i + 1 == closedMonth) ? QStringLiteral("S") : QStringLiteral("N");
    QCOMPARE(ValidaPeriodo(date, p), result);
}

void TstRoutines::valorPresente_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("result");
    // ValorPresente divides the amount by factor to the power n: 121 / 1.1^2 = 100 and 80 / 2^3 =
    // 10; an n of 0 or below acts as 1, so 10 / 2 = 5.
    QTest::newRow("dos periodos") << 2 << 1.1 << 121.0 << 100.0;
    QTest::newRow("tres periodos") << 3 << 2.0 << 80.0 << 10.0;
    QTest::newRow("cero cuenta como uno") << 0 << 2.0 << 10.0 << 5.0;
    QTest::newRow("negativo cuenta como uno") << -3 << 2.0 << 10.0 << 5.0;
}

void TstRoutines::valorPresente()
{
    QFETCH(int, n);
    QFETCH(double, factor);
    QFETCH(double, amount);
    QFETCH(double, result);
    // The 1e-9 tolerance absorbs the floating error of 1.1 squared; on failure the message prints
    // 17 significant digits.
    QVERIFY2(std::fabs(ValorPresente(n, factor, amount) - result) < 1e-9,
             qPrintable(QString::number(ValorPresente(n, factor, amount), 'g', 17)));
}

namespace {

using Run = CliRun;

// Runs the command-line tool with the given arguments and returns its status, standard output and
// standard error.
Run runCli(const QStringList &args) { return runCorvelaCli(args); }

} // namespace

void TstRoutines::cli_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::newRow("digito") << QStringList{"rutina", "digito", "800123456"} << "5\n";
    QTest::newRow("digito cero") << QStringList{"rutina", "digito", "15"} << "0\n";
    QTest::newRow("monto 0") << QStringList{"rutina", "monto-escrito", "0"} << " PESOS  M/CTE\n";
    QTest::newRow("monto 1234.5") << QStringList{"rutina", "monto-escrito", "1234.5"}
                                  << "MIL DOSCIENTOS TREINTA Y CUATRO   PESOS CON 50 M/CTE\n";
    // The command line accepts a comma as the decimal separator.
    QTest::newRow("monto con coma") << QStringList{"rutina", "monto-escrito", "1234,5"}
                                    << "MIL DOSCIENTOS TREINTA Y CUATRO   PESOS CON 50 M/CTE\n";
    QTest::newRow("monto 12.996") << QStringList{"rutina", "monto-escrito", "12.996"} << "TRECE   PESOS  M/CTE\n";
    QTest::newRow("monto millón") << QStringList{"rutina", "monto-escrito", "1000000"}
                                  << "UN  MILLON  DE  PESOS  M/CTE\n";
    QTest::newRow("us 21") << QStringList{"rutina", "monto-escrito-us", "21"} << "TWENTY - ONE    DOLLARS.\n";
}

void TstRoutines::cli()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    const Run r = runCli(args);
    // Success means status 0, exactly the expected line on standard output and nothing on standard
    // error.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, QString());
}

// Each refusal is matched by a fragment of its message, which leaves the rest of the wording free
// to change.
void TstRoutines::cliRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("letra en el nit") << QStringList{"rutina", "digito", "80012a456"} << "'a' no es un dígito";
    QTest::newRow("nit largo") << QStringList{"rutina", "digito", "1234567890123456"} << "el máximo es 15";
    QTest::newRow("valor no numérico") << QStringList{"rutina", "monto-escrito", "mil"} << "no es un número";
    QTest::newRow("valor negativo") << QStringList{"rutina", "monto-escrito", "-5"} << "es negativo";
    QTest::newRow("valor enorme") << QStringList{"rutina", "monto-escrito", "1000000000000"} << "menor que un billón";
    QTest::newRow("rutina desconocida") << QStringList{"rutina", "raiz", "4"} << "Rutina desconocida: raiz";
    // A routine name given without its value is refused too.
    QTest::newRow("sin valor") << QStringList{"rutina", "digito"} << "Falta el valor";
}

void TstRoutines::cliRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = runCli(args);
    // A refusal exits non-zero, prints nothing to standard output and writes exactly one line to
    // standard error.
    QVERIFY(r.status != 0);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
}

// Entry point without a GUI application object.
QTEST_GUILESS_MAIN(TstRoutines)
#include "tst_routines.moc"
