#pragma once
#include "RecibosReport.h"
#include "RecordSource.h"
#include "Report.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// The printed receipt of the receivables-table receipts ("Informe de
// comprobantes"): the same print as the general cash receipt, for the
// company's receipt type (TIPRECIBOSCAJA) and one receipt number.
namespace RecibosYReport {

RecibosReport::Seleccion seleccion(const QSqlDatabase &db, const QString &compania, int numero);
Rpt::Report definicion(const QSqlDatabase &db, const QString &compania, int numero);
std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const QString &compania, int numero);
// To a file (.pdf, .txt, .html, .png); false with a Spanish message, also
// when there is no such receipt.
bool imprimir(const QSqlDatabase &db, const QString &compania, int numero, const QString &path,
              QString *error = nullptr);

} // namespace RecibosYReport
