#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// The prints of a registered purchase document: the collection account
// ("Imprime Cuenta Cobro": "CUENTA DE COBRO No. " + the payable, the company
// as debtor, the supplier as creditor, concept and value) and the equivalent
// document ("Imprime Documento Equivalente": date, company NIT, the payable's
// voucher type and number, concept and value).
namespace PagosReport {

struct Seleccion
{
    QString compania;
    int cxp = 0;          // the payable (CXP.CONSECUTIVO) of the document
};

// One record with the document's fields (company, supplier, city, value,
// detail, dates...); empty when the payable does not exist.
std::unique_ptr<Rpt::RecordSource> fuente(const QSqlDatabase &db, const Seleccion &s);

// The collection account and the equivalent document, one page each.
Rpt::Report cuentaCobro();
Rpt::Report documentoEquivalente();

// Writes the print to a file (.pdf, .txt, .html) through the output-file
// rule. False with a Spanish message when the payable does not exist or the
// file cannot be written.
bool imprimirCuentaCobro(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error = nullptr);
bool imprimirDocumentoEquivalente(const QSqlDatabase &db, const Seleccion &s, const QString &path,
                                  QString *error = nullptr);

// "Plan": the company's payment types by ITEM with their accounts and the
// codes of their withholding concepts.
std::unique_ptr<Rpt::RecordSource> fuentePlan(const QSqlDatabase &db, const QString &compania);
Rpt::Report planImputacion();
bool imprimirPlan(const QSqlDatabase &db, const QString &compania, const QString &path, QString *error = nullptr);

} // namespace PagosReport
