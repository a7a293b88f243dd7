#pragma once
#include "Recibos.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Receipts of the receivables table: the customer's CXC rows are first
// brought up to date from the ledger, the documents paid are chosen from
// them, late-payment interest is collected through fixed memorandum and
// income accounts, and a foreign document is settled at its booking rate with
// the exchange difference on the company's accounts. The voucher type is the
// company's TIPRECIBOSCAJA; posting goes through the receipt core (Recibos).
namespace RecibosY {

// Late-payment interest: owed (memorandum, debit balance), its counterpart
// when collected, and the income it becomes.
inline const QString kCuentaInteres = QStringLiteral("83959501");
inline const QString kCuentaInteresContra = QStringLiteral("86010201");
inline const QString kCuentaInteresIngreso = QStringLiteral("42100501");
inline const QString kCuentaCreditoInicial = QStringLiteral("2");

inline const QString kSinValor = QStringLiteral("Ingrese el valor del Recibo de Caja");
inline const QString kSinValorOtraMoneda = QStringLiteral("Ingrese el valor otra Moneda del Recibo de Caja");
inline const QString kOcupado = QStringLiteral(
    "Otro usuario está actualizando la cartera de este cliente en este momento; intente de nuevo");

// One CXC row of the customer.
struct Documento
{
    int consecutivo = 0;
    QString documento;
    double nit = 0;
    QString cuenta;               // CUENTACAUSADA
    QString detalle;
    QDate fecha;
    QString moneda = QStringLiteral("1");
    double valor = 0;
    double apagar = 0;            // amount settled by this receipt, in the document's currency
    double retencion = 0;
    double ica = 0;
    double reteIva = 0;
    double valorNd = 0;           // prompt-payment discount
    double valorNc = 0;
    double tasaCambio = 0;        // booking rate of a foreign document
    double saldo = 0;             // ledger balance, local
    double saldoOtraMoneda = 0;   // ledger balance, foreign

    bool extranjera() const { return moneda.trimmed() != QLatin1String("1"); }
    // What the customer hands over for it: APAGAR less withholdings and discount.
    double valorConsignado() const;
    // What the document's lines settle: x of the posting; no line when x <= 0.
    double neto() const;
    // The balance in the document's currency.
    double saldoDocumento() const { return extranjera() ? saldoOtraMoneda : saldo; }
};

struct Refresco
{
    int abiertos = 0;   // documents left pending ("G")
    int nuevos = 0;     // CXC rows created from the ledger
};

// Brings the customer's CXC rows up to date from the ledger up to `corte`
// (the day included), in one transaction: every row is marked paid ("P"),
// then each ledger document whose balance is above 5 (foreign balance when
// positive, local otherwise) is reopened ("G", APAGAR = VALOR = balance),
// its row created when it has none. A document with exactly 5 left stays
// paid. Another user never sees the rows half-way. Throws Db::DbError.
Refresco refrescar(const QSqlDatabase &db, const QString &compania, double nit, const QDate &corte);

// The customer's pending rows ("G"), with their ledger balances.
QVector<Documento> pendientes(const QSqlDatabase &db, const QString &compania, double nit);
// pendientes() as they would be after refrescar() up to `corte`, without
// writing anything (a row the refresh would create has a number of its own
// only when posting: registrar() with `refrescar` finds it by its document).
QVector<Documento> pendientesAlDia(const QSqlDatabase &db, const QString &compania, double nit, const QDate &corte);

// Late-payment interest owed by the customer: debits - credits on 83959501.
double interes(const QSqlDatabase &db, const QString &compania, double nit);

// The company's receipt voucher type (TIPRECIBOSCAJA), empty when unset.
QString tipoRecibo(const QSqlDatabase &db, const QString &compania);

struct Recibo
{
    QString compania;
    QString caja;
    double nit = 0;
    QDate fecha;
    double valor = 0;             // RC.VALOR: money received, local
    double valorOtraMoneda = 0;   // RC.VALOROTRAMONEDA
    // Late-payment interest collected; the memorandum account's balance may be
    // a credit (negative): then nothing is collected and no line is written.
    double interes = 0;
    QString cuentaCredito = kCuentaCreditoInicial;   // the credit when no document is paid
    QVector<Documento> documentos;                   // assigned, in order
    int numero = 0;               // 0: the next number, taken when posting
    bool reemplazar = false;      // only for the receipt the caller loaded
    // The customer's rows are brought up to date (refrescar() up to the
    // receipt's date) inside the posting, before the documents are settled,
    // so a refused receipt leaves them as they were; the documents then come
    // from pendientesAlDia() and are found by account and document.
    bool refrescar = false;
};

// RC.TASA, the rate of the receipt's foreign money: r2(value / foreign
// value), the value being what pays the foreign documents (RC.VALOR less the
// interest and what the local documents take, when there are any); 0 with no
// foreign value. The foreign withholdings and discounts are valued at it.
double tasa(const Recibo &r);

// The refusal of assigning `d` to the receipt (empty: it may be assigned).
QString puedeAsignar(const Recibo &r, const Documento &d);
// The sum of APAGAR of the assigned documents ("abono").
double abono(const Recibo &r);
// RC.DETALLE: "Can Doc. ... Por Valor $" + each document's valorConsignado().
QString detalle(const Recibo &r);

// The receipt accounts of the company and the prompt-payment discount's (CTAPROVEEDORES).
struct Cuentas : Recibos::Cuentas
{
    QString proveedores;
};
Cuentas leerCuentas(const QSqlDatabase &db, const QString &compania);

// The voucher lines, in this order: the three interest lines when the
// interest is above 0; per document with neto() > 0 its settlement credit
// (a foreign one at its booking rate) and the withholding and discount
// debits (a foreign one at tasa()); the cash debit (RC.VALOR); with no
// document, the credit on "Cuenta Credito" for the value less the interest;
// with a foreign document among them, the exchange difference: whatever the
// foreign money was worth above or below its booking, i.e. what the other
// lines leave unbalanced (debit CTAPDIFERNCIA, credit CTAPDIFERNCIACR).
// A receipt of local documents only need not balance: see registrar().
QVector<VoucherLine> lineas(const Recibo &r, const Recibos::Caja &caja, const Cuentas &c, int numero);

// Posts the receipt through the receipt core: refused before anything is
// written when the voucher would not balance (the message shows the
// difference), a value is missing, or a document is no longer pending.
// A document named twice is refused.
// In the same transaction as the voucher and the receipt row, each paid
// document gets RC = number and its edits; a document left with 5 or less
// becomes "P". Writing over a receipt (`reemplazar`) takes its documents off
// it (RC 0), each left open or paid as the ledger now says.
Recibos::Resultado registrar(const QSqlDatabase &db, int usuario, const Recibo &r,
                             const std::function<void()> &antesDeConfirmar = {});

// Voids a receipt of the receivables table (the company's TIPRECIBOSCAJA):
// as Recibos::anular (a document with 0.50 or more owed is reopened, "G");
// its documents leave the receipt (RC 0). Returns Recibos::kAnulado or the
// refusal.
Recibos::Resultado anular(const QSqlDatabase &db, const QString &compania, const QString &caja, int numero);

// --- The main form's settings ----------------------------------------------
inline const QString kNumeroInvalido = QStringLiteral("Ingrese Un Número Valido");
// Stores COMPANIA.CSRECIBOSCAJA typed by the user; the refusal (kNumeroInvalido
// for anything but a whole number 0 or more), empty when stored.
QString fijarConsecutivo(const QSqlDatabase &db, const QString &compania, const QString &texto);
// The last receipt number (COMPANIA.CSRECIBOSCAJA).
int consecutivo(const QSqlDatabase &db, const QString &compania);

// "Parmetros Recibos de caja": CTARETENCION, CTAICA, CTARETEIVA,
// CTAPROVEEDORES, CTAPDIFERNCIA, CTAPDIFERNCIACR, in that order.
QStringList camposCuentas();
QStringList leerParametros(const QSqlDatabase &db, const QString &compania);
// Stores them in one transaction; an account not in the chart is refused
// ("La Cuenta No esta Creada [...]"), an empty one is stored empty.
// Returns the refusal, empty when stored.
QString guardarParametros(const QSqlDatabase &db, const QString &compania, const QStringList &cuentas);

} // namespace RecibosY
