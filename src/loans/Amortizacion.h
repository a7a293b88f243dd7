#pragma once
#include <QDate>
#include <QString>
#include <QVector>

// The arithmetic of the loans to the fund's members, with no database: the
// fixed-instalment schedule, due dates, the accrual number reserved for each
// instalment, the 30/360 day count and the split of a payment.
namespace Amortizacion {

struct Cuota
{
    int cuota = 0;
    QDate vencimiento;
    double capital = 0;   // VALOR of the work table
    double interes = 0;
    double saldo = 0;     // balance after the instalment
    double seguro = 0;    // on the balance before the instalment
    double valorPago() const { return capital + interes + seguro; }
};

struct Datos
{
    double valor = 0;          // amount lent
    int cuotas = 0;            // monthly instalments
    double interes = 0;        // per cent per month
    double seguroMensual = 0;  // per cent per month on the balance
    QDate inicio;              // the first due date is one month after it
};

// Why the data cannot give a schedule, or an empty text.
QString motivoRechazo(const Datos &d);

// The fixed instalment: round(i * r / (r - 1) * P) with r = (1 + i)^n taken
// as a product of n factors; with a rate of 0, the capital divided evenly.
double valorCuota(double valor, int cuotas, double interesPct);

// The due date of instalment j: j months after the start, on the start's day
// or the month's last day when that day does not exist.
QDate vencimiento(const QDate &inicio, int j);

// The whole schedule (empty when motivoRechazo() is not empty).
QVector<Cuota> calcular(const Datos &d);

// The largest loan number whose accrual numbers fit their column.
constexpr int kMaxNumeroPrestamo = 99999;
// yy MM and the loan number in five digits: March 2024, loan 123 -> 240300123.
// 0 when the loan number does not fit.
int numeroCausacion(const QDate &vencimiento, int numeroPrestamo);

// Days from b to a counted 30/360 with both ends (the 10th to the 10th of the next month: 31).
int dias360(const QDate &b, const QDate &a);

// A payment of any amount on a fixed-instalment loan.
struct DatosPago
{
    QDate fechaProceso;         // d
    QDate primeraPendiente;     // due date of the first pending instalment
    double saldoCapital = 0;
    double capitalPrimera = 0;  // capital of the first pending instalment
    double interes = 0;         // per cent per month
    double interesMora = 0;     // late rate, per cent per month
    double porcentajeSeguro = 0;   // per cent per month on the balance
    double pago = 0;            // P
};

struct Pago
{
    int dias = 0;               // DiasaLiquidar (at least 30)
    double seguro = 0;          // ValorSeguro
    double mora = 0;            // InteresesMora
    double intereses = 0;       // AbonaIntereses
    double capital = 0;         // what goes to the loan's capital
    double minimo = 0;          // insurance + late interest + interest
    QString rechazo;            // empty when the payment can be posted
};

Pago liquidarPago(const DatosPago &d);

// Marks instalments in order whose capital is below what is left of the
// payment; returns the indexes marked, and in *resto what was not applied.
QVector<int> cuotasCubiertas(const QVector<double> &capitales, double pago, double *resto = nullptr);

// The pay-off: interest from the first pending due date to d, no minimum.
struct Cancelacion
{
    int dias = 0;
    double intereses = 0;
    double total = 0;
    QString rechazo;
};
Cancelacion liquidarCancelacion(const QDate &fechaProceso, const QDate &primeraPendiente, double saldoCapital,
                                double interes);

// Late interest of one pending instalment (the list of the payment windows).
int diasMoraCuota(const QDate &vencimiento, const QDate &fechaProceso);
double valorMoraCuota(double capital, double interesMora, int diasMora);

// The number of the month-end charge to vehicle income: June 2024 -> 2024061.
int numeroCargoProducidos(const QDate &fecha);

} // namespace Amortizacion
