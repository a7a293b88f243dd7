#pragma once
#include "Amortizacion.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include <stdexcept>

// A refusal of the loans' logic, in Spanish for the user; nothing was written.
struct PrestamoError : std::runtime_error
{
    explicit PrestamoError(const QString &m) : std::runtime_error(m.toStdString()), mensaje(m) {}
    QString mensaje;
};

// Loans to the members of the fund: creation with its schedule and the
// payment order of the treasury, payments, pay-off, the month-end charge to
// vehicle income, deletion, and the fund's members.
class Prestamos
{
public:
    // The first row of PRESTAMOSCUENTAS. Link types by index: A, P, F, G, O.
    struct Parametros
    {
        QString compania;
        QString comprobanteCausacionP, comprobanteCausacionI, comprobantePago;
        QString cuentaCapital[5], cuentaInteresD[5], cuentaInteresC[5];
        QString cuentaProducidoPago, cuentaMora;
        double interesMora = 0;
        bool existe = false;
    };
    static int indiceVinculo(QChar vinculo);   // -1 when unknown

    struct Solicitud
    {
        QString tipoPrestamo = QStringLiteral("2");   // "1" current interest, "2" fixed instalments
        double nit = 0;
        QChar vinculo = QLatin1Char('F');
        QString placa;
        QDate fechaDesembolso;
        QDate fecha;               // start of the repayment commitment
        double valor = 0;
        int cuotas = 0;
        double interes = 0;        // per cent per month
        double porcentajeSeguro = 0;   // per cent per year
        QString cuentaBancaria;    // the bank account of the payment order (may be empty)
    };
    struct Creado
    {
        int numero = 0;
        int ordenPago = 0;
        QVector<Amortizacion::Cuota> cuotas;
    };

    struct Resultado
    {
        int comprobante = 0;       // voucher number
        QString tipo;
        Amortizacion::Pago pago;   // payments
        Amortizacion::Cancelacion cancelacion;   // pay-offs
        QVector<int> cuotasMarcadas;   // instalment numbers
        double total = 0;          // debit = credit of the voucher
        int lineas = 0;
    };

    Prestamos(QSqlDatabase db, int codigoUsuario);

    Parametros parametros() const;
    void guardarParametros(const Parametros &p);

    // The loan and, for fixed instalments, its schedule, the accrual counters
    // and the payment order, in one transaction; everything is checked first.
    Creado crear(const Solicitud &s);
    // Deletes a loan whose payment order has not been paid out, with its
    // instalments, its accrual lines and that pending order.
    void eliminar(int numero);

    // Capital repaid: credits on the loan's account with its number as document.
    double capitalPagado(int numero) const;
    double saldoCapital(int numero) const;

    // A payment of any amount (fixed-instalment loans) received in the cash
    // box `caja` (CAJAS.CODIGOCAJA). One voucher, the instalments covered
    // marked paid, the loan's last payment date moved; one transaction.
    Resultado pagar(int numero, const QDate &fecha, double valor, const QString &caja);
    // The pay-off of the whole loan on `fecha`.
    Resultado cancelar(int numero, const QDate &fecha, const QString &caja);
    // The month-end charge of the instalments due on `fecha` to vehicle income.
    Resultado cargarAProducidos(const QDate &fecha);
    static const QString kMesContabilizado;

    // What a payment of `valor` on `fecha` would be, without writing (the
    // "Liquida" of the payment window); the refusal, if any, in rechazo.
    Amortizacion::Pago liquidar(int numero, const QDate &fecha, double valor) const;
    Amortizacion::Cancelacion liquidarTotal(int numero, const QDate &fecha) const;

    struct CuotaGuardada
    {
        int cuota = 0;
        QDate vencimiento;
        double capital = 0, intereses = 0;
        int comprobante = 0;
        QString status;
    };
    QVector<CuotaGuardada> cuotas(int numero) const;
    // "Marcamos la Cuota como Paga ?": one pending instalment marked paid.
    void marcarCuotaPagada(int numero, int cuota);

    // The capital payments received ("Pagos Realizados"): credits on the
    // loan's account with its number as document, by date.
    struct PagoRecibido
    {
        QString tipo;
        int numero = 0;
        QDate fecha;
        double valor = 0;
    };
    QVector<PagoRecibido> pagosRealizados(int numero) const;

    // The fund's members (TERCEROS.AFILIADOFONDO "A" member, "R" withdrawn).
    static void afiliar(QSqlDatabase db, double nit, const QDate &fecha);
    static void retirar(QSqlDatabase db, double nit, const QDate &fecha);

    // The withdrawal of a member: a voucher of the first type described
    // "RETIRO ASO..." with four rows (one debit, three credits, each written
    // even at 0) and the payable of the third row, in one transaction.
    struct Retiro
    {
        double nit = 0;
        QDate fecha;
        QString cuentas[4] = {QStringLiteral("310505"), QStringLiteral("166035"), QStringLiteral("241595"),
                              QStringLiteral("419090")};
        double valores[4] = {0, 0, 0, 0};   // "Debito", then the three "Credito"
    };
    struct RetiroHecho
    {
        QString compania, tipo;
        int comprobante = 0;
        int cxp = 0;
    };
    QString tipoRetiro(const QString &compania) const;
    RetiroHecho retirarAsociado(const Retiro &r);

    // The test hook between the voucher and the rest of a payment.
    std::function<void()> antesDeMarcar;

private:
    struct Prestamo
    {
        int numero = 0;
        double nit = 0;
        QString placa, tipo, status, cuenta, cuentaIntD;
        double valor = 0, interes = 0, seguro = 0;
        QString nombre;
    };
    Prestamo leer(int numero) const;
    Amortizacion::DatosPago datosPago(const Prestamo &p, const Parametros &par, const QDate &fecha, double valor) const;
    QString cuentaCaja(const QString &caja) const;
    // The next number of the payment vouchers of the month: yyyyMM and the
    // month's counter, skipping numbers that already hold a voucher.
    int proximoNumeroPago(const Parametros &p, const QDate &fecha, int *contador) const;
    void guardarContador(const QString &cia, const QString &tipo, const QString &vigencia, int valor);
    QSqlDatabase m_db;
    int m_usuario;
};
