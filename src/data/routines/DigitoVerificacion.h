#pragma once
#include <QString>

// Check digit of a Colombian NIT (modulo 11 with the tax authority's weights).
// The NIT comes as its digits; thousands separators and blanks are skipped.
// Any other character throws std::invalid_argument; more than 15 digits
// throws std::out_of_range (callers refuse such NITs first).
int DigitoVerificacion(const QString &nit);
int DigitoVerificacion(double nit);
