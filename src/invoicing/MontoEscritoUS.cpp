/*
 * Guards the English amount routine behind a currency-code check and chooses English dollar words
 * or Spanish peso words for an invoice total.
 */
#include "MontoEscritoUS.h"

#include "MontoEscrito.h"

#include <stdexcept>

QString MontoEscritoUS(const QString &moneda, double amount)
{
    if (moneda.trimmed() != QLatin1String("D"))
        throw std::invalid_argument("MontoEscritoUS: only dollars (code D) have English words");
    return MontoEscritoUS(amount);
}

QString montoEnLetrasFactura(double total, bool enDolares)
{
    return enDolares ? MontoEscritoUS(QStringLiteral("D"), total) : MontoEscrito(total);
}
