#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>

// Egresses: paying one beneficiary from one bank account with the pending
// payment authorisations (SOLICITUDCHEQUE), the cheque number of the account,
// the egress voucher and the EGRESOS row; voiding an egress; the daily list
// and the cheque query; and egresses for disbursement vouchers entered in the
// ledger. No windows here: the egress windows and corvela-cli call this.
namespace Egresos {

// "El Tipo de Comprobante No esta Definido (Perametros Generales / Crear Compañia / Consecutivos)"
extern const QString kTipoNoDefinido;
extern const QString kNadaAsignado;     // "No asignado ningun pago al Egreso"
extern const QString kEgresoEnCero;     // "No ha asignado Ningun pago el Egreso Esta en Cero (0)"
extern const QString kYaGenerado;       // "Egreso Ya Generado"
extern const QString kEgresoNoExiste;   // "Egreso No existe"
extern const QString kYaAnulado;        // "Comprobante ya Anulado"
extern const QString kNoSentado;        // "Comprobante no sentado en contabilidad"
extern const QString kSolicitudNoExiste;   // "Solicitud No existe"
extern const QString kChequeNoExiste;   // "Cheque no existe!"
extern const QString kValorEgreso;      // an egress's value must be 1 or more
extern const QString kSolicitudPagada;  // an authorisation already on an egress
extern const QString kSolicitudNoCambia;   // the same, when changing its data
extern const QString kNitNoTercero;     // "Nit no Existe en Terceros"
extern const QString kCuentaNoExiste;   // a bank account the company does not have

// One payment authorisation as the egress reads it.
struct Solicitud
{
    int consecutivo = 0;
    double nit = 0;      // third party whose payable is paid
    double nit1 = 0;     // beneficiary of the cheque
    double valor = 0;
    QString concepto;
    QString status;      // "N", "D" pending; "S" paid
    QString cuenta;      // "N": the suppliers' account 220505
    int egreso = 0;
    QString documento;
    QString centroCosto;
    QString producto;
    int cxp = 0;
    bool notaCredito = false;
    QString cuentaBancaria;
    QString placa;
};

struct Pedido
{
    QString compania;
    QString tipo;                 // a disbursement voucher type (TIPO "2")
    double beneficiario = 0;      // NIT1 of the authorisations
    QString cuentaBancaria;
    QVector<int> solicitudes;     // empty: every pending one of the beneficiary and bank account
    int numero = 0;               // 0: the highest voucher number of the type plus one
    QDate fechaEgreso;            // the voucher's date
    QDate fechaCheque;            // invalid: the egress date
    double descuento = 0;         // prompt-payment discount
    QString cuentaDescuento = QStringLiteral("41750201");
    QString detalleDescuento = QStringLiteral("Descuento Pronto Pago");
};

struct Resultado
{
    bool ok = false;
    QString mensaje;        // the refusal, one Spanish line
    int numero = 0;         // egress (and voucher) number
    int cheque = 0;
    double valor = 0;       // EGRESOS.VALOR
    bool dispersion = false;
    int lineas = 0;
    explicit operator bool() const { return ok; }
};

enum class Orden { Egresos, Cuenta };

struct FilaRelacion
{
    int numero = 0;
    QString cuentaBancaria;
    QString cuentaContable;   // "Cta. Puc"
    double nit = 0;
    QString beneficiario;
    double valor = 0;
    QDate fechaCheque;
    int cheque = 0;
};

struct Relacion
{
    QVector<FilaRelacion> filas;
    double total = 0;          // "Total Egresos"
    double tresPorMil = 0;     // "3 x1000"
};

struct Cheque
{
    bool encontrado = false;
    QString mensaje;           // kChequeNoExiste when not found
    int numero = 0;
    double nit = 0;
    QString beneficiario;
    QDate fechaCheque;
    double valor = 0;
    int cheque = 0;
};

// A line on an "11" account of a disbursement voucher that has no egress yet.
struct LineaSinEgreso
{
    QString tipo;
    int numero = 0;
    QDate fecha;
    int item = 0;
    double valor = 0;
    QString cuenta;
    double nit = 0;
};

class Generador
{
public:
    Generador(QSqlDatabase db, int usuario);

    // The authorisations an egress of this beneficiary and bank account pays
    // by default: every pending one ("N" or "D"), by consecutive.
    QVector<Solicitud> pendientes(const QString &compania, double beneficiario, const QString &cuentaBancaria) const;

    // Posts the egress in one transaction: the voucher, the cheque number
    // (the bank account's next), the EGRESOS row, the authorisations marked
    // paid, an instalment per authorisation, the company's last egress
    // number. A refusal writes nothing. Only a database failure throws.
    Resultado girar(const Pedido &p);

    // Voids the egress: reversal lines inside its voucher, value 0, and the
    // instalments it paid back to 0 with their payables reopened. One
    // transaction. Only a database failure throws.
    Resultado anular(const QString &compania, const QString &tipo, int numero);

    Relacion relacion(const QString &compania, const QDate &desde, const QDate &hasta, Orden orden) const;
    Cheque consultaCheque(const QString &compania, const QString &cuentaBancaria, int cheque) const;

    // The lines an egress for a ledger voucher can be made from: of every
    // voucher of a disbursement type (TIPO "2") whose number has no egress.
    QVector<LineaSinEgreso> comprobantesSinEgreso(const QString &compania) const;

    // An egress for a disbursement voucher entered in the ledger: its line
    // `item` (on an "11" account) moves to the bank account's ledger account
    // with the next cheque number as document, the EGRESOS row is written and
    // the bank account's cheque counter advances. One transaction.
    Resultado desdeComprobante(const QString &compania, const QString &tipo, int numero, int item,
                               const QString &cuentaBancaria);

    // The number the next egress of the type would take: the highest voucher
    // number of that type plus one (girar takes it again under its lock).
    int siguienteNumero(const QString &compania, const QString &tipo) const;

    // "Nùmero Egreso Anterior": the egress last posted (COMPANIA.CSEGRESOS);
    // while the company has none recorded there (egresses made from ledger
    // vouchers only), the highest egress number of the company; 0 when none.
    int ultimoEgreso(const QString &compania) const;

    // Deletes a pending authorisation (main list, double click). An
    // authorisation already on an egress is refused. One transaction.
    Resultado borrarSolicitud(const QString &compania, int consecutivo);

    // "Cambio de Banco": another third party, beneficiary, concept or bank
    // account for a pending authorisation. Both NITs must be third parties
    // and the bank account the company's. One transaction.
    Resultado cambiarSolicitud(const QString &compania, int consecutivo, double nit, double nit1,
                               const QString &concepto, const QString &cuentaBancaria);

    // Program 55's corrections. The next cheque of a bank account becomes
    // `siguiente` (CHEQUEFINAL = siguiente - 1). " &Modifica Egreso" deletes an
    // egress row so that its voucher is listed again for a new cheque; an
    // egress that paid authorisations is refused (it is voided instead: its
    // payables must be reopened). One transaction each.
    Resultado siguienteCheque(const QString &compania, const QString &cuentaBancaria, int siguiente);
    // Without a type the number must belong to one egress of the company.
    Resultado modificarEgreso(const QString &compania, int numero, const QString &tipo = {});

    // The printing of a disbursement voucher from the voucher browser hands
    // over to the cheque reprint, which needs the voucher's EGRESOS row with
    // a value. `necesitaValor` tells whether the user must be asked for it:
    // no row yet, or a row whose value is 0 on a voucher that was never
    // voided (a voided egress keeps its 0). `fijarValor` stores the value
    // typed: into the row, or into a new row built from the voucher's bank
    // line (the first line on a bank account's ledger account, else the first
    // line): bank account, dates, third party, cheque number = its document
    // (1 when that is not a number). One transaction.
    bool necesitaValor(const QString &compania, const QString &tipo, int numero) const;
    Resultado fijarValor(const QString &compania, const QString &tipo, int numero, double valor);

    // For tests: runs inside the posting transaction before the bank account
    // and the authorisations are locked (another user may commit meanwhile).
    std::function<void()> antesDeBloquear;

private:
    static QDate fechaDelComprobante(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero);

    QSqlDatabase m_db;
    int m_usuario;
};

} // namespace Egresos
