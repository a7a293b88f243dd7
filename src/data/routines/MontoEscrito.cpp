#include "MontoEscrito.h"

#include "Format.h"

#include <cmath>
#include <stdexcept>

namespace {

struct Parts
{
    long long billions = 0;    // B: thousands of millions
    int millions = 0;          // M
    int thousands = 0;         // K
    int units = 0;             // U
    int cents = 0;
};

constexpr double kLimit = 1e12;   // the thousands of millions are one group

// The amount is rounded to 2 decimals before it is split: without that,
// 12.996 would give 12 pesos and 100 cents.
Parts split(double amount)
{
    if (!std::isfinite(amount) || amount < 0)
        throw std::invalid_argument("El valor a escribir en letras debe ser un número no negativo");
    const double rounded = Fmt::Round2(amount);
    if (rounded >= kLimit)
        throw std::out_of_range("El valor a escribir en letras debe ser menor que un billón");
    const double whole = std::floor(rounded);
    const auto w = static_cast<long long>(whole);
    Parts p;
    p.cents = static_cast<int>(Fmt::RoundPesos((rounded - whole) * 100.0));
    p.billions = w / 1000000000LL;
    p.millions = static_cast<int>((w % 1000000000LL) / 1000000LL);
    p.thousands = static_cast<int>((w % 1000000LL) / 1000LL);
    p.units = static_cast<int>(w % 1000LL);
    return p;
}

} // namespace

QString palabrasGrupo(int n)
{
    static const char *const hundreds[] = {"", "CIENTO ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ",
                                           "QUINIENTOS ", "SEISCIENTOS ", "SETECIENTOS ", "OCHOCIENTOS ",
                                           "NOVECIENTOS "};
    static const char *const teens[] = {"DIEZ ", "ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE ",
                                        "DIEZ Y SEIS ", "DIEZ Y SIETE ", "DIEZ Y OCHO ", "DIEZ Y NUEVE "};
    static const char *const tens[] = {"", "", "VEINTE ", "TREINTA ", "CUARENTA ", "CINCUENTA ",
                                       "SESENTA ", "SETENTA ", "OCHENTA ", "NOVENTA "};
    static const char *const unitWords[] = {"", "UN ", "DOS ", "TRES ", "CUATRO ", "CINCO ",
                                            "SEIS ", "SIETE ", "OCHO ", "NUEVE "};
    if (n <= 0 || n > 999)
        return {};
    const int h = n / 100;
    const int t = (n % 100) / 10;
    const int u = n % 10;
    QString s;
    if (h == 1 && n % 100 == 0)
        s += QLatin1String("CIEN ");
    else
        s += QLatin1String(hundreds[h]);
    if (t == 1)
        return s + QLatin1String(teens[u]);
    s += QLatin1String(tens[t]);
    if (t >= 2 && u != 0)
        s += QLatin1String("Y ");
    s += QLatin1String(unitWords[u]);
    return s;
}

QString MontoEscrito(double amount)
{
    const Parts p = split(amount);
    QString t;
    if (p.billions > 0) {
        t += palabrasGrupo(p.billions == 1 ? 0 : int(p.billions)) + QLatin1String("MIL ");
        if (p.millions == 0)
            t += QLatin1String("MILLONES ");
    }
    if (p.millions > 0)
        t += palabrasGrupo(p.millions) + QLatin1String(" MILLON") + QLatin1String(p.millions > 1 ? "ES " : " ");
    if (p.thousands > 0)
        t += palabrasGrupo(p.thousands == 1 ? 0 : p.thousands) + QLatin1String("MIL ");
    if (p.units > 0)
        t += palabrasGrupo(p.units) + QLatin1String(" ");
    if (p.millions > 0 && p.thousands == 0 && p.units == 0)
        t += QLatin1String(" DE ");
    t += QLatin1String(" PESOS ");
    if (p.cents > 0)
        t += QLatin1String("CON ") + QString::number(p.cents);
    t += QLatin1String(" M/CTE");
    return t;
}

QString palabrasGrupoUS(int n)
{
    static const char *const hundreds[] = {"", "ONE HUNDRED ", "TWO HUNDRED ", "THREE HUNDRED ", "FOUR HUNDRED ",
                                           "FIVE HUNDRED ", "SIX HUNDRED ", "SEVEN HUNDRED ", "EIGH HUNDRED ",
                                           "NINE HUNDRED "};
    static const char *const teens[] = {"TEN ", "ELEVEN ", "TWELVE ", "THIRTEEN ", "FOURTEEN ", "FIFTEEN ",
                                        "SIXTEEN ", "SEVENTEEN ", "EIGTHTEEN ", "NINETEEN "};
    static const char *const tens[] = {"", "", "TWENTY ", "THIRTY ", "FOURTY ", "FIFTY ",
                                       "SIXTY ", "SEVENTY ", "EIGHTY ", "NINETY "};
    static const char *const unitWords[] = {"", "ONE ", "TWO ", "THREE ", "FOUR ", "FIVE ",
                                            "SIX ", "SEVEN ", "EIGTH ", "NINE "};
    if (n <= 0 || n > 999)
        return {};
    const int t = (n % 100) / 10;
    const int u = n % 10;
    QString s = QLatin1String(hundreds[n / 100]);
    if (t == 1)
        return s + QLatin1String(teens[u]);
    s += QLatin1String(tens[t]);
    if (t >= 2 && u != 0)
        s += QLatin1String("- ");
    s += QLatin1String(unitWords[u]);
    return s;
}

QString MontoEscritoUS(double amount)
{
    const Parts p = split(amount);
    QString t;
    if (p.billions > 0) {
        t += palabrasGrupoUS(p.billions == 1 ? 0 : int(p.billions)) + QLatin1String("THOUSAND ");
        if (p.millions == 0)
            t += QLatin1String("MILLION ");
    }
    if (p.millions > 0)
        t += palabrasGrupoUS(p.millions) + QLatin1String(" MILLION") + QLatin1String(p.millions > 1 ? "S " : " ");
    if (p.thousands > 0)
        t += (p.thousands == 1 ? QStringLiteral("ONE ") : palabrasGrupoUS(p.thousands)) + QLatin1String("THOUSAND ");
    if (p.units > 0)
        t += palabrasGrupoUS(p.units) + QLatin1String(" ");
    if (p.millions > 0 && p.thousands == 0 && p.units == 0)
        t += QLatin1String(" ");
    t += QLatin1String(" ");
    if (p.cents > 0)
        t += QLatin1String(" DOLLARS AND ") + QString::number(p.cents) + QLatin1String("/100");
    else
        t += QLatin1String(" DOLLARS.");
    return t;
}
