#pragma once
#include "BalanceReports.h"
#include "Gs1Barcode.h"
#include "Inmuebles.h"

#include <array>

// The printed property invoice (one page per contract, four payment slips
// with their GS1-128 symbols and the bank stub) and the stand-alone receipt.
namespace InmueblesReport {

// The four slip codes of an invoice or receipt. Throws Inmuebles::Error
// when one does not fit (a location number that is not 13 digits...).
std::array<PaymentSlipCode, 4> codigos(const QString &codBar, double arrendatario, const std::array<double, 4> &valores,
                                       const std::array<QDate, 4> &fechas);

struct Pagina
{
    int contrato = 0;
    int factura = 0;
    std::array<PaymentSlipCode, 4> codigo;
};

// The invoices of the billable contracts numbered desde..hasta, billed on
// `fecha` with the concept text. `paginas` (optional) gets each page's codes.
BalanceReports::Informe facturas(const QSqlDatabase &db, const QDate &fecha, const QString &concepto, int desde,
                                 int hasta, QVector<Pagina> *paginas = nullptr);

// The receipt of one contract with a previous balance, four dates and a message.
BalanceReports::Informe recibo(const QSqlDatabase &db, int contrato, double saldo, const std::array<QDate, 4> &fechas,
                               const QString &mensaje, Pagina *pagina = nullptr);

// "INMUEBLES POR VENCIMIENTO DE CONTRATOS" as of `hoy`.
BalanceReports::Informe vencimientos(const QSqlDatabase &db, const QDate &hoy);

} // namespace InmueblesReport
