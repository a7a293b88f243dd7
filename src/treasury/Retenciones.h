#pragma once
#include "VoucherWriter.h"

#include <QString>
#include <QVector>

// The withholding rule of every purchase document (payment documents, the
// batch of documents to be booked, the cash disbursement, and later loans,
// associates and the take-over): which withholding concepts apply to a base
// and the voucher lines they give. No database here: the caller reads the
// concepts of its payment type.
namespace Retenciones {

// One withholding concept as it applies (CONCEPTO, or the third party's own
// rate and account for a "K" concept).
struct Concepto
{
    QString codigo;            // first letter "I": withheld on the VAT
    QString descripcion;
    double monto = 0;          // minimum base: applies when monto < base
    double porcentaje = 0;     // rate in percent
    QString cuenta;            // withholding payable, credited
    QString cuentaAsumida;     // CUENTACR when filled and in the chart: assumed by the company
};

struct Resultado
{
    QVector<VoucherLine> lineas;
    double total = 0;          // what is kept from the supplier's payment
};

// Each concept in order: it applies when its minimum is below the base B;
// its amount is the rate of B (of the VAT for "I" concepts) rounded to whole
// pesos, halves to even. A credit on its account with the detail
// "<detalle> Ret. <rate>% Sobre <base> <description>" (" Ret Iva. " for "I"
// concepts); an assumed concept adds a debit of the same amount and detail
// on its CUENTACR and keeps nothing from the supplier. A credit note swaps
// the sides. A concept whose amount rounds to 0 gives no line.
Resultado aplicar(const QVector<Concepto> &conceptos, double base, double iva, const QString &detalle,
                  bool notaCredito);

} // namespace Retenciones
