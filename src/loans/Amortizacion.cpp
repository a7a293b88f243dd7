/*
 * Computes the fund's loan figures from plain values, with no database. calcular checks the data
 * with motivoRechazo, takes the fixed instalment from valorCuota and each due date from
 * vencimiento, then walks the balance down row by row. liquidarPago, liquidarCancelacion and
 * diasMoraCuota all count days with dias360. Every money result passes through Fmt::RoundPesos or
 * Fmt::Trunc.
 */
#include "Amortizacion.h"

#include "Format.h"

#include <cmath>

namespace Amortizacion {

QString motivoRechazo(const Datos &d)
{
    // The negated test also rejects NaN, and isfinite catches positive infinity, which would pass
    // it.
    if (!(d.valor > 0) || !std::isfinite(d.valor))
        return QStringLiteral("El valor del préstamo debe ser mayor que cero");
    if (d.valor > 1e12)
        return QStringLiteral("El valor del préstamo es demasiado grande");
    if (d.cuotas < 1 || d.cuotas > 600)
        return QStringLiteral("El número de cuotas debe estar entre 1 y 600");
    if (d.interes < 0 || d.interes > 100 || !std::isfinite(d.interes))
        return QStringLiteral("El interés mensual debe estar entre 0 y 100");
    if (d.seguroMensual < 0 || d.seguroMensual > 100 || !std::isfinite(d.seguroMensual))
        return QStringLiteral("El porcentaje de seguro debe estar entre 0 y 100");
    if (!d.inicio.isValid())
        return QStringLiteral("Falta la fecha de inicio del préstamo");
    return {};
}

double valorCuota(double valor, int cuotas, double interesPct)
{
    if (cuotas < 1)
        return 0;
    const double i = interesPct / 100;
    // A zero rate would make r - 1 zero below; 1,000,000 over 12 at 0% gives 83,333.33 before
    // rounding.
    if (i == 0)
        return Fmt::RoundPesos(valor / cuotas);
    // 1,000,000 over 12 at 2.5%: r = 1.025^12 ≈ 1.34489, so 0.025 × 1.34489 / 0.34489 × 1,000,000
    // ≈ 97,487.
    double r = 1;
    for (int k = 0; k < cuotas; ++k)
        r *= 1 + i;
    return Fmt::RoundPesos(i * r / (r - 1) * valor);
}

QDate vencimiento(const QDate &inicio, int j)
{
    // Months are counted from year zero so the year carries over: a start of 31 Jan 2024 with j =
    // 1 gives February 2024, and the day clamps to 29.
    const int meses = inicio.year() * 12 + (inicio.month() - 1) + j;
    const int ano = meses / 12, mes = meses % 12 + 1;
    const QDate primero(ano, mes, 1);
    return QDate(ano, mes, std::min(inicio.day(), primero.daysInMonth()));
}

QVector<Cuota> calcular(const Datos &d)
{
    QVector<Cuota> filas;
    if (!motivoRechazo(d).isEmpty())
        return filas;
    const double i = d.interes / 100;
    const double a = valorCuota(d.valor, d.cuotas, d.interes);
    double saldo = d.valor;
    filas.reserve(d.cuotas);
    for (int j = 1; j <= d.cuotas; ++j) {
        Cuota c;
        c.cuota = j;
        c.vencimiento = vencimiento(d.inicio, j);
        c.interes = Fmt::RoundPesos(i * saldo);
        // The last instalment takes the whole remaining balance, so rounding drift leaves no
        // residue and the final saldo is zero.
        c.capital = j == d.cuotas ? saldo : a - c.interes;
        c.saldo = saldo - c.capital;
        // Taken before saldo is reduced, so insurance runs on each instalment's opening balance.
        c.seguro = Fmt::RoundPesos(saldo * d.seguroMensual / 100);
        saldo -= c.capital;
        filas.append(c);
    }
    return filas;
}

int numeroCausacion(const QDate &vencimiento, int numeroPrestamo)
{
    if (numeroPrestamo < 1 || numeroPrestamo > kMaxNumeroPrestamo || !vencimiento.isValid())
        return 0;
    return (vencimiento.year() % 100) * 10000000 + vencimiento.month() * 100000 + numeroPrestamo;
}

int dias360(const QDate &b, const QDate &a)
{
    // Day 31 is not folded to 30: 31 Jan to 1 Feb gives 61 - 61 + 1 = 1.
    return (a.year() * 360 + a.month() * 30 + a.day()) - (b.year() * 360 + b.month() * 30 + b.day()) + 1;
}

Pago liquidarPago(const DatosPago &d)
{
    Pago p;
    p.dias = std::max(30, dias360(d.primeraPendiente, d.fechaProceso));
    p.seguro = Fmt::RoundPesos(d.porcentajeSeguro * d.saldoCapital / 100);
    if (p.dias > 30) {
        // Late interest applies only to days past 30, charged on the capital of the whole months
        // elapsed, capped at the balance.
        const double meses = Fmt::Trunc(p.dias / 30.0);
        const double vencido = std::min(d.capitalPrimera * meses, d.saldoCapital);
        p.mora = Fmt::Trunc((p.dias - 30) * d.interesMora * vencido / 100 / 30);
    }
    p.intereses = Fmt::Trunc(p.dias * d.interes * d.saldoCapital / 100 / 30);
    p.minimo = p.seguro + p.mora + p.intereses;
    p.capital = d.pago - p.minimo;
    // Checked in order: a non-positive payment, one below the minimum, then one over the balance
    // by more than half a cent.
    if (!(d.pago > 0))
        p.rechazo = QStringLiteral("El valor del pago debe ser mayor que cero");
    else if (p.capital < 0)
        // The insurance and both interests come first: a smaller payment
        // would leave the voucher unbalanced.
        p.rechazo = QStringLiteral("El Valor del Pago Debe Ser :") + Fmt::formatFloat(QStringLiteral("###,###.00"), p.minimo);
    else if (p.capital > d.saldoCapital + 0.005)
        p.rechazo = QStringLiteral("El pago supera lo que se debe: saldo de capital %1 más intereses y seguro %2")
                        .arg(Fmt::formatFloat(QStringLiteral("###,###.00"), d.saldoCapital),
                             Fmt::formatFloat(QStringLiteral("###,###.00"), p.minimo));
    return p;
}

QVector<int> cuotasCubiertas(const QVector<double> &capitales, double pago, double *resto)
{
    QVector<int> marcadas;
    double r = pago;
    for (int k = 0; k < capitales.size(); ++k) {
        // The test is strictly below, and a misfit does not stop the loop: capitals {100, 300, 50}
        // with a payment of 200 mark 0 and 2, leaving 50.
        if (capitales.at(k) < r) {
            marcadas.append(k);
            r -= capitales.at(k);
        }
    }
    if (resto)
        *resto = r;
    return marcadas;
}

Cancelacion liquidarCancelacion(const QDate &fechaProceso, const QDate &primeraPendiente, double saldoCapital,
                                double interes)
{
    Cancelacion c;
    c.dias = dias360(primeraPendiente, fechaProceso);
    // There is no 30-day minimum here. An earlier date is rejected with zero days, so total is
    // just the capital balance.
    if (fechaProceso < primeraPendiente) {
        c.rechazo = QStringLiteral("La fecha del pago total (%1) es anterior a la cuota pendiente (%2)")
                        .arg(fechaProceso.toString(QStringLiteral("dd/MM/yyyy")),
                             primeraPendiente.toString(QStringLiteral("dd/MM/yyyy")));
        c.dias = 0;
    }
    c.intereses = Fmt::Trunc(c.dias * interes * saldoCapital / 100 / 30);
    c.total = saldoCapital + c.intereses;
    return c;
}

int diasMoraCuota(const QDate &vencimiento, const QDate &fechaProceso)
{
    const int dm = dias360(vencimiento, fechaProceso);
    // Both ends count, so the due date itself gives 1; counts of 1 and 2 yield no late days.
    return dm < 3 ? 0 : dm;
}

double valorMoraCuota(double capital, double interesMora, int diasMora)
{
    if (interesMora > 0 && diasMora > 0)
        return Fmt::Trunc(interesMora * capital / 100 / 30 * diasMora);
    return 0;
}

int numeroCargoProducidos(const QDate &fecha)
{
    // The month fills the two digits before the final 1: January 2024 gives 2024011 and December
    // gives 2024121.
    return fecha.year() * 1000 + fecha.month() * 10 + 1;
}

} // namespace Amortizacion
