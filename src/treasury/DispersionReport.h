#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// The printed side of the dispersion of funds: the list of payments per
// paying account ("2. Listado $") and the egress vouchers of a dispersion
// voucher, one page per beneficiary ("5 Comprobantes Egresos").
namespace DispersionReport {

// "RELACION PAGOS POR DISPERCIÒN": the company's authorisations numbered
// from `desde` to `hasta` (any state), by paying account and NIT. Each
// record carries SIGNO, the value with credit notes negative.
std::unique_ptr<Rpt::RecordSource> fuenteListado(const QSqlDatabase &db, const QString &compania, int desde,
                                                 int hasta);
Rpt::Report definicionListado();
// Writes the list to a file (.pdf, .txt, .html, .png). False with a Spanish
// message when nothing is in the range or the file cannot be written.
bool listado(const QSqlDatabase &db, const QString &compania, int desde, int hasta, const QString &path,
             QString *error = nullptr);

// The lines of the voucher (type, number) by NIT and item, with the
// beneficiary's name and the paying bank account.
std::unique_ptr<Rpt::RecordSource> fuenteEgresos(const QSqlDatabase &db, const QString &compania,
                                                 const QString &tipo, int numero);
Rpt::Report definicionEgresos();
bool egresos(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, const QString &path,
             QString *error = nullptr);

} // namespace DispersionReport
