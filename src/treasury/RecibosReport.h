#pragma once
#include "RecordSource.h"
#include "Report.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <memory>

// The prints of the cash receipts: one receipt as its voucher ("Informe de
// comprobantes": the lines with their local and foreign amounts, totals with
// "Ok!" or "(Revisar!)", the signature boxes) and the list of receipts of a
// voucher type in a date range ("Reporte Rc"). Also the read-only look-ups
// the receipt windows show: the stored receipts and a receivable document
// with its ledger movements.
namespace RecibosReport {

// A stored receipt (RC).
struct Guardado
{
    QString compania;
    QString caja;
    QString tipo;               // voucher type of the receipt
    int numero = 0;
    QDate fecha;
    double nit = 0;
    double valor = 0;
    QString detalle;
};

// The receipts of the box with this number (one per voucher type); only
// the given type when `tipo` is not empty, of any box when `caja` is empty.
QVector<Guardado> buscar(const QSqlDatabase &db, const QString &compania, const QString &caja, int numero,
                         const QString &tipo = {});

struct Seleccion
{
    QString compania;
    QString caja;               // empty: the receipt of the type and number, whatever its box
    QString tipo;
    int numero = 0;
};

// The receipt's voucher lines with everything the bands print: company,
// period, type, third party of the first line, the receipt's box and detail,
// each line's debit or credit (TIPO 'D' debit, anything else credit) in
// local and foreign currency, and the totals with "Ok!" when the local
// debits and credits agree at 2 decimals, "(Revisar!)" otherwise.
std::unique_ptr<Rpt::RecordSource> fuenteRecibo(const QSqlDatabase &db, const Seleccion &s);
Rpt::Report definicionRecibo(const QSqlDatabase &db, const Seleccion &s);
// Why the receipt cannot be printed: "Recibo no Existe", or a voided receipt
// (no voucher lines left); empty when it can.
QString sinImpresion(const QSqlDatabase &db, const Seleccion &s);
// Writes the receipt to a file (.pdf, .txt, .html) through the output-file
// rule. False with a Spanish message when the receipt or its voucher lines do
// not exist, or the file cannot be written.
bool imprimirRecibo(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error = nullptr);

// "Reporte Rc": per voucher number, date, document, account and third party,
// the debits of the type's vouchers dated from `desde` to `hasta` (both days
// included), ordered by number, with the "TOTAL".
struct Rango
{
    QString compania;
    QString tipo;
    QDate desde;
    QDate hasta;
};
std::unique_ptr<Rpt::RecordSource> fuenteListado(const QSqlDatabase &db, const Rango &r);
Rpt::Report definicionListado(const QSqlDatabase &db, const Rango &r);
bool imprimirListado(const QSqlDatabase &db, const Rango &r, const QString &path, QString *error = nullptr);

// "Cartera Cxc": a receivable document by its CONSECUTIVO and the ledger
// movements of its account and document number.
struct FacturaCxc
{
    bool existe = false;
    int consecutivo = 0;
    QString documento;
    double nit = 0;
    QString cliente;
    QString cuenta;
    QDate fecha;
    QDate vencimiento;
    double valor = 0;
    double aPagar = 0;
    QString status;
    QString detalle;
};
FacturaCxc facturaCxc(const QSqlDatabase &db, const QString &compania, int consecutivo);
// "Factura No Existe " followed by the number.
QString facturaNoExiste(int consecutivo);

struct Movimiento
{
    QString tipo;               // voucher type
    int numero = 0;
    QDate fecha;
    QString detalle;
    double debito = 0;
    double credito = 0;
};
QVector<Movimiento> movimientosFactura(const QSqlDatabase &db, const QString &compania, const FacturaCxc &f);

} // namespace RecibosReport
