#pragma once
#include "BalanceReports.h"
#include "Presupuesto.h"

namespace Xlsx {
class Sheet;
}

// The printed budget: its execution to a month and the initial budget.
namespace PresupuestoReport {

// "Enero" .. "Diciembre" as the execution report names its months ("Nobiembre").
QString mesInforme(int mes);

// "Informe": the execution of the company's budget of its year up to month
// `periodo` (1 .. 12). Throws PresupuestoError (company, period).
BalanceReports::Informe ejecucion(const QSqlDatabase &db, const QString &compania, const QString &vigencia, int periodo);
// The same figures laid out in a sheet (one row per budget row, the totals below).
void llenarHojaEjecucion(Xlsx::Sheet &hoja, const QSqlDatabase &db, const QString &compania, const QString &vigencia,
                         int periodo);

// "Imprimir": the initial budget grouped by account.
BalanceReports::Informe inicial(const QSqlDatabase &db, const QString &compania, const QString &vigencia);

} // namespace PresupuestoReport
