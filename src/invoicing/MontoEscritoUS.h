#pragma once
#include <QString>

// The amount of an invoice in words. The routine of the amounts in words
// (MontoEscrito.h) writes pesos in Spanish and dollars in English; this is
// the form the invoice layouts call, with the currency code: "D" (dollars)
// reads "ONE THOUSAND TWO HUNDRED THIRTY - FOUR    DOLLARS AND 50/100",
// "TWENTY - ONE    DOLLARS.". The runs of blanks belong to the text. Any
// other code throws std::invalid_argument, as do a negative or non-finite
// amount; an amount past 999 999 999 999.99 throws std::out_of_range.
QString MontoEscritoUS(const QString &moneda, double amount);

// The words printed under an invoice's total: English dollars when
// `enDolares`, else Spanish pesos (MontoEscrito).
QString montoEnLetrasFactura(double total, bool enDolares);
