#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// Payables (CXP) and their payment authorisations (SOLICITUDCHEQUE): the
// rules of the authorisation window, without the window.

// One CXP row as it is stored (texts trimmed).
struct CuentaPorPagar
{
    int consecutivo = 0;
    QString compania;
    QString numeroDocumento;
    int numeroCuotas = 0;
    double valor = 0;
    double valorCuota = 0;
    double saldo = 0;
    double iva = 0;
    double descuento = 0;
    double retenciones = 0;
    QString pagado;   // "S" paid, "N" pending
    QString causado;
    QDateTime fecha;
    QDateTime fechaPago;
    QDateTime fechaVencimiento;
    QString codigoTipoDocumento;
    double nitAutorizacion = 0;
    double nit = 0;
    QString cuentaCausada;
    QString codigoCentroCosto;
    QString codigoProducto;
    QString detalle;
    QString nc;       // "S" credit note
    QString placa;
};

// What "Abonar" receives from the payment window (or the command line).
struct SolicitudPago
{
    QString compania;
    int cxp = 0;                 // the payable's CONSECUTIVO
    double valor = 0;            // the amount to authorise
    QString textoValor;          // the amount as typed, for the log; empty: the amount with two decimals
    double beneficiario = 0;     // NIT1, the cheque's payee; 0: the payable's NIT
    QString concepto;            // empty: the payable's DETALLE (always the DETALLE for a credit note)
    QString cuentaBancaria;      // the fund to pay from; empty: none chosen yet
    bool dispersion = false;     // paid by electronic transfer: STATUS "D"
};

// The payable an authorisation is asked for by its document (the command line).
struct DocumentoPorPagar
{
    QString compania;
    double nit = 0;
    QString cuenta;
    QString documento;
};

// A new payable ("Crear Cuenta Por Pagar").
struct NuevaCuentaPorPagar
{
    QString compania;
    int consecutivo = 0;         // 0: the next of the company's payables
    double nit = 0;
    QString documento;
    QDateTime vencimiento;       // FECHA, FECHAPAGO and FECHAVENCIMIENTO
    QString cuenta;              // CUENTACAUSADA
    QString tipoDocumento;       // CODIGOTIPODOCUMENTO
    QString detalle;
    double valor = 0;
};

// One instalment paid on a payable (CXPABONOS).
struct AbonoCxp
{
    int numero = 0;
    double valor = 0;
    QDateTime fecha;
    int solicitudCheque = 0;
    QString empresa;             // CODIGOEMPRESAINTER
};

// One ledger line of a payable, as the review ("Cartera Cxp") lists it.
struct LineaCxp
{
    QDateTime fecha;
    QString tipoComprobante;
    int numeroComprobante = 0;
    QString documento;
    QString detalle;
    double debito = 0;
    double credito = 0;
    double nit = 0;
    QString nombre;              // the third party's RAZONSOCIAL
};

// What the review ("Cartera Cxp") lets the user change on a payable.
struct CambiosCxp
{
    double nit = 0;
    QString documento;           // NUMERODOCUMENTO
    QString cuenta;              // CUENTACAUSADA
    QString pagado;              // "S" or "N"
};

// What an authorisation (or the creation of a payable) came to.
struct ResultadoCxp
{
    bool ok = false;
    QString mensaje;             // the refusal, as the user reads it
    QString causa;               // the database's own words, when the database refused
    int numero = 0;              // the authorisation's CONSECUTIVO
    int cxp = 0;                 // the payable's CONSECUTIVO
    double valor = 0;            // the amount authorised
    double pendiente = 0;        // what is still left to authorise on the payable
    bool pagada = false;         // the authorisation covered the whole pending balance
    bool creada = false;         // the payable was created by this call
    explicit operator bool() const { return ok; }
};

class CuentasPorPagar
{
public:
    static const QString kNegativo;          // "El Valor Autorizado es negativo"
    static const QString kMayorAlSaldo;      // "El Valor Digitado es mayor al Saldo Pendiente"
    static const QString kErrorTransaccion;  // "Error en la transacccion Anterior"
    static const QString kOcupado;           // another user kept the rows for too long

    CuentasPorPagar(QSqlDatabase db, int codigoUsuario);

    std::optional<CuentaPorPagar> leer(const QString &compania, int consecutivo) const;
    // The first payable (lowest CONSECUTIVO) of the company for this third
    // party, payable account and document.
    std::optional<int> buscar(const DocumentoPorPagar &d) const;

    // Credits minus debits of the company's ledger lines on the payable's
    // account, document and third party (lines of a NIT that is not a third
    // party do not count). 0 for a payable that does not exist.
    double saldoContable(const QString &compania, int consecutivo) const;
    double saldoContable(const DocumentoPorPagar &d) const;
    // The lines that balance is made of, by date, document, side and item.
    QVector<LineaCxp> lineasContables(const QString &compania, int consecutivo) const;

    // Refreshes the payable from the ledger: a credit balance makes it pending
    // (VALORCUOTA = SALDO = balance, PAGADO "N"); none makes it paid
    // (VALORCUOTA = balance, SALDO 0, PAGADO "S"). Returns the balance; no
    // payable, no change. One transaction.
    double refrescar(const QString &compania, int consecutivo);
    // The "Saldo" of the review: only a credit balance is written back (the
    // payable becomes pending); otherwise nothing changes.
    double refrescarSiHaySaldo(const QString &compania, int consecutivo);

    // What may still be authorised: SALDO (never more than the ledger shows)
    // minus the authorisations not yet paid.
    double pendiente(const QString &compania, int consecutivo) const;

    // "Abonar": writes the authorisation, and marks the payable paid when it
    // takes the whole pending balance, in one transaction.
    ResultadoCxp autorizar(const SolicitudPago &s);
    // The command line: the payable of the document (created when missing,
    // refreshed from the ledger) gets the authorisation; one transaction.
    // s.compania and s.cxp are taken from the document.
    ResultadoCxp autorizarDocumento(const DocumentoPorPagar &d, SolicitudPago s);
    // "<< &Cancelar" of the payment window: only the log row.
    void cancelar(const SolicitudPago &s);

    // "Crear Cuenta Por Pagar". Returns the payable's number in cxp.
    ResultadoCxp crear(const NuevaCuentaPorPagar &n);

    // The review's changes, written together: the NIT must be a third party,
    // the document and the account may not be empty, PAGADO is "S" or "N".
    ResultadoCxp guardarCambios(const QString &compania, int consecutivo, const CambiosCxp &c);

    // "ABONOS": the payable's instalments by number; "Borra Abono".
    QVector<AbonoCxp> abonos(const QString &compania, int consecutivo) const;
    bool borrarAbono(const QString &compania, int consecutivo, int numeroAbono);

    // For tests of two users at once: called at the start of every attempt
    // inside its transaction, and once the rows are locked and checked, just
    // before the authorisation is written.
    std::function<void()> alEmpezar;
    std::function<void()> antesDeEscribir;

private:
    struct Rechazo
    {
        QString mensaje;
    };
    template <typename F>
    ResultadoCxp enTransaccion(F &&trabajo);
    void bloquearCompania(const QString &compania);
    int siguienteConsecutivoCxp(const QString &compania) const;
    double escribirRefresco(const QString &compania, int consecutivo, bool soloConSaldo);
    void insertarCxp(const NuevaCuentaPorPagar &n, int consecutivo);
    bool esTercero(double nit) const;
    void abonar(const SolicitudPago &s, ResultadoCxp &r);

    QSqlDatabase m_db;
    int m_usuario;
};
