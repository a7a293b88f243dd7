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

// A NIT as every window and printout shows it: thousands points and its
// check digit, "860.512.734-5". Empty for 0.
QString nitConDigito(double nit);
// The same with the check digit stored for it (a third party's or company's
// DV); the computed one where none is stored.
QString nitConDv(double nit, const QString &dv);

// A NIT typed where the invoices show it that way: "860512734",
// "860.512.734" or "860.512.734-5" (a check digit given must be the NIT's).
// Refusals and results as validarNit.
bool leerNitConDigito(const QString &text, QString *message, double *nit = nullptr);
