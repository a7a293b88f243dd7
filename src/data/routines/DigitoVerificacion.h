#pragma once
#include <QString>

// Check digit of a Colombian NIT (modulo 11 with the tax authority's weights).
// The NIT comes as its digits; thousands separators and blanks are skipped.
// Any other character throws std::invalid_argument; more than 15 digits
// throws std::out_of_range (callers refuse such NITs first, see validarNit).
int DigitoVerificacion(const QString &nit);
int DigitoVerificacion(double nit);

// The most digits a NIT may have (the length of the weight table).
inline constexpr int kMaxDigitosNit = 15;

// What callers check before taking a typed NIT: not empty, digits only (blanks
// around it are ignored), at most 15 digits. On refusal returns false and puts
// a Spanish message into *message; on success the NIT as a whole number goes
// into *nit when asked.
bool validarNit(const QString &text, QString *message, double *nit = nullptr);
