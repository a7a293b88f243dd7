#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>

// The invoice list ("Relacion Facturas"): the invoices of one invoice type,
// every company, dated from one day to another, with their customer, value
// before VAT, VAT, withholdings, advance and discount, and total, and their
// sums: each row and the sums read value before VAT + VAT - withholdings -
// advance and discount = total.
namespace InformeFacturacion {

struct Filtro
{
    QString compania;      // whose logo and name head the list
    QString tipo;          // the invoice type's voucher code
    QDate desde, hasta;    // whole days
    QString nit;           // "Por Un Nit": the NIT as typed; empty: every customer
};

// The records (ordered by number); empty with a Spanish refusal in *error
// when the NIT typed is not a NIT or the dates are reversed.
std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const Filtro &f, QString *error);
Rpt::Report reporte();
// The list to a file (.pdf, .txt, .html) through the output-file rule.
bool imprimir(const QSqlDatabase &db, const Filtro &f, const QString &path, QString *error = nullptr);

} // namespace InformeFacturacion
