#pragma once
#include "RecordSource.h"
#include "Report.h"
#include "VoucherReport.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// The printed receipt of the receivables-table receipts ("Informe de
// comprobantes"): the voucher print of the company's receipt type
// (TIPRECIBOSCAJA) for one receipt number.
namespace RecibosYReport {

VoucherReport::Seleccion seleccion(const QSqlDatabase &db, const QString &compania, int numero);
Rpt::Report definicion(const QSqlDatabase &db, const QString &compania, int numero);
std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const QString &compania, int numero);
// To a file (.pdf, .txt, .html, .png); false with a Spanish message, also
// when there is no such receipt.
bool imprimir(const QSqlDatabase &db, const QString &compania, int numero, const QString &path,
              QString *error = nullptr);

} // namespace RecibosYReport
