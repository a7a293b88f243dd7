#include "DigitoVerificacion.h"

#include "Format.h"

#include <cmath>
#include <stdexcept>

namespace {

// The tax authority's weights, applied from the rightmost digit on.
constexpr int kWeights[] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
constexpr int kMaxDigits = int(sizeof kWeights / sizeof kWeights[0]);

bool isSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c.isSpace();
}

} // namespace

// Thousands separators and blanks are skipped; any other character that is
// not a digit is refused (std::invalid_argument), and so is a NIT longer than
// the weight table (std::out_of_range): the caller must not print a check
// digit for it.
int DigitoVerificacion(const QString &nit)
{
    int sum = 0;
    int position = 0;
    for (qsizetype i = nit.size() - 1; i >= 0; --i) {
        const QChar c = nit.at(i);
        if (isSeparator(c))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw std::invalid_argument(
                QStringLiteral("'%1' no es un dígito del NIT %2").arg(c).arg(nit).toStdString());
        if (position >= kMaxDigits)
            throw std::out_of_range(
                QStringLiteral("El NIT %1 tiene más de %2 dígitos").arg(nit).arg(kMaxDigits).toStdString());
        sum += (c.unicode() - '0') * kWeights[position++];
    }
    const int r = sum % 11;
    return r <= 1 ? r : 11 - r;
}

// A stored NIT is a whole number kept in a double: its digits are the number
// written without decimals.
int DigitoVerificacion(double nit)
{
    if (!std::isfinite(nit))
        throw std::invalid_argument("NIT no numérico");
    return DigitoVerificacion(QString::number(std::fabs(std::round(nit)), 'f', 0));
}

bool validarNit(const QString &text, QString *message, double *nit)
{
    const QString digits = text.trimmed();
    auto refuse = [message](const QString &m) {
        if (message)
            *message = m;
        return false;
    };
    if (digits.isEmpty())
        return refuse(QStringLiteral("Falta el NIT"));
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return refuse(QStringLiteral("El NIT solo puede tener dígitos: '%1' no es un dígito").arg(c));
    }
    if (digits.size() > kMaxDigitosNit)
        return refuse(QStringLiteral("El NIT %1 tiene %2 dígitos; el máximo es %3")
                          .arg(digits).arg(digits.size()).arg(kMaxDigitosNit));
    if (nit)
        *nit = digits.toDouble();
    if (message)
        message->clear();
    return true;
}

QString nitConDigito(double nit)
{
    if (nit <= 0)
        return {};
    return Fmt::formatFloat(QStringLiteral("###,###."), nit) + QLatin1Char('-') + QString::number(DigitoVerificacion(nit));
}

QString nitConDv(double nit, const QString &dv)
{
    if (dv.trimmed().isEmpty() || nit <= 0)
        return nitConDigito(nit);
    return Fmt::formatFloat(QStringLiteral("###,###."), nit) + QLatin1Char('-') + dv.trimmed();
}

bool leerNitConDigito(const QString &text, QString *message, double *nit)
{
    QString t = text.trimmed();
    QString digito;
    const int guion = t.lastIndexOf(QLatin1Char('-'));
    if (guion > 0) {
        digito = t.mid(guion + 1).trimmed();
        t = t.left(guion).trimmed();
    }
    // Thousands points only between groups of three digits.
    if (t.contains(QLatin1Char('.'))) {
        const QStringList grupos = t.split(QLatin1Char('.'));
        bool bien = !grupos.first().isEmpty() && grupos.first().size() <= 3;
        for (int i = 1; i < grupos.size(); ++i)
            bien = bien && grupos.at(i).size() == 3;
        if (!bien) {
            if (message)
                *message = QStringLiteral("El NIT %1 tiene los puntos de miles mal puestos").arg(text.trimmed());
            return false;
        }
        t.remove(QLatin1Char('.'));
    }
    double n = 0;
    if (!validarNit(t, message, &n))
        return false;
    if (guion > 0 && digito != QString::number(DigitoVerificacion(n))) {
        if (message)
            *message = QStringLiteral("El dígito de verificación del NIT %1 es %2, no %3")
                           .arg(t)
                           .arg(DigitoVerificacion(n))
                           .arg(digito);
        return false;
    }
    if (nit)
        *nit = n;
    return true;
}
