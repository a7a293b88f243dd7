#pragma once
#include "BalanceReports.h"
#include "Comparativos.h"

namespace Xlsx {
class Sheet;
}

// The printed and spreadsheet forms of the comparisons of snapshots: the
// comparative balance (two snapshots, their difference and the shares of
// each class) and the half-yearly and yearly balances (one column a month).
// Amounts "#,##0.00" and percentages "#,##0.0000" in the comparison; whole
// pesos "#,##0." in the month columns.
namespace Comparativos {

inline const QString kTituloComparativo = QStringLiteral("C O M P A R A T I V O S");

// "Saldos" or "Movimiento", with the level: "Saldos - Nivel 4".
QString subtitulo(bool movimiento, int nivel);

// Throw BalanceError as comparar() and meses().
BalanceReports::Informe informe(const QSqlDatabase &db, const Opciones &o);
BalanceReports::Informe informeMeses(const QSqlDatabase &db, const OpcionesMeses &o);

// Rows 1-5: company, NIT, title, the snapshots compared ("[2015-03] VERSUS
// [2015-02]") or the year, and the subtitle; row 6 the column titles; the
// accounts from row 7.
void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const Opciones &o);
void llenarHojaMeses(Xlsx::Sheet &hoja, const QSqlDatabase &db, const OpcionesMeses &o);
inline constexpr int kFilaTitulos = 6;

} // namespace Comparativos
