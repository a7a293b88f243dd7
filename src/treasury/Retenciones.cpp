/*
 * Turns the withholding concepts of a purchase into voucher lines and the amount kept from the
 * supplier, with no database access.
 */
#include "Retenciones.h"

#include "Format.h"

namespace Retenciones {

Resultado aplicar(const QVector<Concepto> &conceptos, double base, double iva, const QString &detalle, bool notaCredito)
{
    Resultado r;
    const QChar credito = notaCredito ? QLatin1Char('D') : QLatin1Char('C');
    const QChar debito = notaCredito ? QLatin1Char('C') : QLatin1Char('D');
    for (const Concepto &c : conceptos) {
        // The minimum must be strictly below the base: a concept with monto 1000 is skipped for a
        // base of exactly 1000.
        if (!(c.monto < base))
            continue;
        const bool sobreIva = c.codigo.trimmed().startsWith(QLatin1Char('I'), Qt::CaseInsensitive);
        const double sobre = sobreIva ? iva : base;
        // For example, 2.5 % of a base of 1,000,000 gives 25000.
        const double valor = Fmt::RoundPesos(c.porcentaje * sobre / 100);
        if (valor == 0)
            continue;
        const QString texto = detalle + (sobreIva ? QStringLiteral(" Ret Iva. ") : QStringLiteral(" Ret. "))
                              + Fmt::formatFloat(QStringLiteral("###.###."), c.porcentaje) + QStringLiteral("% Sobre ")
                              + Fmt::formatFloat(QStringLiteral("###,###.00"), sobre) + QLatin1Char(' ') + c.descripcion;
        VoucherLine retenido;
        retenido.cuenta = c.cuenta;
        retenido.tipo = credito;
        retenido.valor = valor;
        retenido.detalle = texto;
        r.lineas.append(retenido);
        r.total += valor;
        // The assumed debit mirrors the credit with the same amount and detail, so the voucher
        // stays balanced and nothing is kept from the supplier's payment.
        if (!c.cuentaAsumida.trimmed().isEmpty()) {
            VoucherLine asumido = retenido;
            asumido.cuenta = c.cuentaAsumida;
            asumido.tipo = debito;
            r.lineas.append(asumido);
            r.total -= valor;
        }
    }
    return r;
}

} // namespace Retenciones
