#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>

// The printed side of the branches' monthly expense plan: the plan of
// payment types ("PLAN INFORME MENSUAL") and the month's report of the
// expenses per payment type ("INFORME MENSUAL DE CUENTAS").
namespace RendicionReport {

// The company's payment types by ITEM, with the company's name, NIT and year.
std::unique_ptr<Rpt::RecordSource> fuentePlan(const QSqlDatabase &db, const QString &compania);
Rpt::Report definicionPlan();
// Writes the plan to a file (.pdf, .txt, .html, .png). False with a Spanish
// message when the company has no payment types or the file cannot be written.
bool plan(const QSqlDatabase &db, const QString &compania, const QString &path, QString *error = nullptr);

// The payment types by operation account and ITEM, each with its expense
// rows (a type without rows comes once, with empty row columns).
std::unique_ptr<Rpt::RecordSource> fuenteInforme(const QSqlDatabase &db, const QString &compania);
// `periodo`: the month reported ("marzo 2026"), printed after "Periodo".
Rpt::Report definicionInforme(const QString &periodo);
bool informe(const QSqlDatabase &db, const QString &compania, const QString &periodo, const QString &path,
             QString *error = nullptr);

// The month of a date as the report prints it ("marzo 2026"); empty for no date.
QString periodoDe(const QDate &fecha);

} // namespace RendicionReport
