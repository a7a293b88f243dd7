#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// The tax authority's exogenous format 1647 (income received on behalf of
// third parties): one row per customer invoiced in the period, or, for a
// customer whose trip sheets were invoiced, one row per vehicle plate with
// the vehicle's holder. Written to a workbook: the 22 headings in row 1,
// the rows from row 3 on.
namespace Formato1647 {

// The 22 headings, columns 1 to 22.
QStringList encabezados();

struct Resultado
{
    QVector<QVariantList> filas;   // 22 values each (empty QVariant: blank cell)
    QStringList avisos;            // e.g. a vehicles database that is not connected
};

// The rows for the invoices dated from `desde` to `hasta` (whole days) of
// every company and type. `vehiculos` and `externos` are the main and the
// external vehicles databases; one that is not open adds no plate rows and
// leaves a notice in `avisos` (holders are looked up in the main one).
Resultado filas(const QSqlDatabase &db, const QDate &desde, const QDate &hasta, const QSqlDatabase &vehiculos,
                const QSqlDatabase &externos);

// Writes the rows to an .xlsx workbook through the output-file rule (a
// temporary file renamed when complete). False with a Spanish reason.
bool escribir(const Resultado &r, const QString &path, QString *error = nullptr);

} // namespace Formato1647
