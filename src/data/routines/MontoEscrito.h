#pragma once
#include <QString>

// An amount in pesos written in Spanish words for cheques, receipts and
// invoices: "MIL DOSCIENTOS TREINTA Y CUATRO   PESOS CON 50 M/CTE". The runs
// of blanks between the parts belong to the text; print it unchanged.
// The amount is first rounded to 2 decimals (halves to even), so 12.996
// reads as thirteen pesos. Amounts from 0 up to 999 999 999 999.99; a
// negative or non-finite amount throws std::invalid_argument, a larger one
// std::out_of_range.
QString MontoEscrito(double amount);

// The same in English, for dollar invoices: "ONE THOUSAND TWO HUNDRED
// THIRTY - FOUR    DOLLARS AND 50/100", "TWENTY - ONE    DOLLARS.".
QString MontoEscritoUS(double amount);

// The words of a group from 0 to 999, each followed by one blank ("" for 0).
QString palabrasGrupo(int n);
QString palabrasGrupoUS(int n);
