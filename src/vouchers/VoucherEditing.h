#pragma once
#include "VoucherWriter.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// What the chart says about an account while a line is entered.
struct CuentaVoucher
{
    QString cuenta;
    QString descripcion;
    bool existe = false;
    bool movimiento = false;
    bool recibeTercero = false;
    bool recibeCentroCosto = false;
    bool administraVehiculos = false;
    bool administraIva = false;
    bool recibeTasaCambio = false;
    QString tipoAuxiliar;   // 'A' payables, 'B' receivables by document

    bool porDocumento() const { return tipoAuxiliar == QLatin1String("A") || tipoAuxiliar == QLatin1String("B"); }
    // Lines of the account take base and VAT or rate and foreign amount.
    bool pideOtrosDatos() const { return administraIva || recibeTasaCambio; }
};

// A vehicle of the vehicles database.
struct VehiculoVoucher
{
    QString placa;
    int numero = 0;          // NUMEROVEHICULO, the internal number
    double tenedor = 0;      // TENEDORDOCUMENTO, the holder's NIT
};

// One line as the editor shows it: the amount on the side the user typed.
struct LineaEdicion
{
    int item = 0;            // 0: not stored yet
    QString cuenta;
    QString placa;
    QString detalle;
    double nit = 0;
    QString documento;
    QString documento1;
    QString centroCosto;
    double debito = 0;
    double credito = 0;
    QChar tipo = QLatin1Char('D');
    double valor = 0;
    double tasa = 0;
    double valorOtraMoneda = 0;
    double baseIva = 0;
    double valorIva = 0;
    int numeroVh = 0;
    QDateTime fechaVencimiento;
    QDateTime fechaGrabacion;
    QString movimientoCierre;
    QString codigoMoneda;

    VoucherLine comoLineaComprobante() const;
    static LineaEdicion desde(const VoucherLine &l);
};

// The rules of the voucher editor, without its window: opening a voucher
// (creating its header), the defaults of a new line, saving a line in its
// fixed order of checks, deleting, totals and the balance rule, the date
// change and the open-document cancellation. Every write goes through
// VoucherWriter; modifications and deletions are logged with EscribeLog.
class VoucherEditing
{
public:
    enum class Columna { Cuenta, Placa, Detalle, Nit, Documento, CentroCosto, Debito, Credito };

    static const QString kCorregirTercero;       // "Corregir Documento Identificacion"
    static const QString kSinValor;              // a line with no positive amount
    static const QString kCuentaInvalida;        // "Entre Cuenta Valida"
    static const QString kCuentaNoMovimiento;    // "Cuenta No es de Movimiento"
    static const QString kDescuadrado;           // "Comprobante Descuadrado en: "
    static const QString kSinCentroCostos;       // "Sin Centro de Costos"
    static const QString kSinVehiculos;          // no vehicles database

    struct Resultado
    {
        bool ok = false;
        QString mensaje;                 // empty: refused without a message
        Columna foco = Columna::Cuenta;  // where the cursor goes on refusal
        int item = 0;                    // the stored line's item
        explicit operator bool() const { return ok; }
    };

    struct Totales
    {
        double debitos = 0;
        double creditos = 0;
        double diferencia = 0;   // rounded to 2 decimals
    };

    VoucherEditing(QSqlDatabase db, QSqlDatabase vehiculos, int usuario, const QString &compania,
                   const QString &tipo, int numero);

    // Locates the header; when there is none inserts it with `fecha`. Reads
    // the lines. Returns true when the voucher already existed.
    bool abrir(const QDateTime &fecha);
    void recargar();

    QString compania() const { return m_compania; }
    QString tipo() const { return m_tipo; }
    int numero() const { return m_numero; }
    QDateTime fecha() const { return m_fecha; }
    QString descripcion() const { return m_descripcion; }
    const QVector<LineaEdicion> &lineas() const { return m_lineas; }

    // A new line: the remembered account, detail, amount, foreign amount,
    // cost centre, document and third party; due date = voucher date;
    // debit and credit empty.
    LineaEdicion nuevaLinea() const;
    int siguienteItem() const;

    // "Otros Datos" on save for accounts with VAT or exchange rate (the
    // window opens its dialog; left empty nothing is asked). Not while a
    // spreadsheet import runs.
    std::function<void(LineaEdicion &, const CuentaVoucher &)> otrosDatos;
    bool importando = false;

    // Saves the line in this order: side of the amount (both sides keep the
    // credit; neither side positive is refused), "Otros Datos", the plate in
    // the vehicles database, the third party, remembering the values for
    // the next line, the write of the line with the header's totals (one
    // transaction), the log of a modification.
    Resultado guardarLinea(LineaEdicion &linea);
    // The checks of saving that need no window, in that order: the account
    // (in the chart, a posting account) and the side of the amount (sets
    // tipo and valor); then, after "Otros Datos", the plate and the third party.
    Resultado revisarCuentaYLado(LineaEdicion &linea) const;
    Resultado revisarPlacaYTercero(const LineaEdicion &linea) const;
    bool eliminarLinea(int item);

    Totales totales() const;
    Totales refrescarTotales();   // recomputes and rewrites VALORDB/VALORCR; throws Db::DbError
    // Empty when the editor may close; otherwise "Comprobante Descuadrado en: " + difference.
    QString mensajeCierre() const;
    // The same for a difference of debits minus credits (compared at 2 decimals).
    static QString mensajeDescuadre(double diferencia);

    // Moves the voucher to another date when the period lock allows it;
    // returns the lock's answer ("OK" when moved).
    QString cambiarFecha(const QDate &nueva);
    void cambiarVencimiento(int item, const QDate &fecha);
    void guardarDescripcion(const QString &texto);
    // "Para Todo El Comprobante": every line gets this third party and plate.
    int paraTodoElComprobante(double nit, const QString &placa);

    // Look-ups for the grid.
    CuentaVoucher cuenta(const QString &codigo) const;
    // Why an account cannot take lines ("Entre Cuenta Valida", "Cuenta No es
    // de Movimiento") or an empty text.
    QString validarCuenta(const QString &codigo) const;
    bool existeTercero(double nit) const;
    QString nombreTercero(double nit) const;
    QString nombreCentroCosto(const QString &codigo) const;
    std::optional<VehiculoVoucher> vehiculo(const QString &placa) const;
    QString tipoComprobanteTipo() const;   // TIPOCOMPROBANTE.TIPO ('X' IFRS-only...)

    // The vehicle picker's choice on a line: plate, holder as third party
    // (remembered too), internal number as document and NUMEROVH.
    void aplicarVehiculo(LineaEdicion &linea, const VehiculoVoucher &v);

    // Cancelling an open document with balance `saldo` (debit minus credit):
    // a credit of the balance when it is positive or zero, otherwise a debit.
    static void cancelarDocumento(LineaEdicion &linea, const QString &documento, double saldo);
    // The same for a foreign-currency document: the foreign amount cancels
    // SALDOOM and the rate is balance / foreign balance (0 when the foreign
    // balance is 0).
    static void cancelarDocumentoOm(LineaEdicion &linea, const QString &documento, double saldo, double saldoOm);

    // "Modifica Movimiento " / "Borrando Movimiento " + the line's key fields joined by "-".
    QString textoLog(const QString &accion, const LineaEdicion &l) const;

    VoucherWriter &writer() { return m_writer; }

private:
    struct Memoria
    {
        QString cuenta, detalle, centroCosto, documento;
        double valor = 0, valorOtraMoneda = 0, nit = 0;
    };

    QSqlDatabase m_db;
    QSqlDatabase m_vehiculos;
    int m_usuario;
    QString m_compania;
    QString m_tipo;
    int m_numero;
    QDateTime m_fecha;
    QString m_descripcion;
    QVector<LineaEdicion> m_lineas;
    Memoria m_memoria;
    VoucherWriter m_writer;
    mutable QHash<QString, CuentaVoucher> m_cuentas;
};
