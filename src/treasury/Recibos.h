#pragma once
#include "Cartera.h"
#include "Schema.h"
#include "VoucherWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Cash receipts: money received from a customer into a cash box, settling
// open receivable documents (each with its own withholdings and discounts)
// and free income lines (concepts), recorded as one voucher whose number is
// the receipt number. The core below takes its open items through a
// threshold, so the receipts of the receivables table use it too.
namespace Recibos {

// One open document on the receipt being prepared. The work list lives in
// memory: a long detail is kept whole (it is cut only where it is stored).
struct Item
{
    QString cuenta;
    double nit = 0;
    QString placa = QStringLiteral("DOC");
    QString documento;
    QString detalle;
    QDate fecha;
    QDate fechaVencimiento;
    double saldo = 0;
    double paga = 0;            // amount settled by this receipt ("A Pagar")
    double retencion = 0;
    double ica = 0;
    double reteIca = 0;         // shown and kept, never posted
    double reteIva = 0;
    double valorCree = 0;
    double impuesto[3] = {0, 0, 0};   // discounts 1..3
    QString codigoMoneda = QStringLiteral("1");
    double tasaCambio = 0;
    QString nombreCuenta;       // "Cuenta Indeterminada" when not in the chart
};

// One income concept on the receipt (always a credit).
struct Concepto
{
    QString codigo;
    QString descripcion;
    QString cuenta;
    double valor = 0;
    QString documento;
};

struct Caja
{
    QString codigo;
    QString descripcion;
    QString cuenta;
    bool existe = false;
};

// The receipt accounts of the company.
struct Cuentas
{
    QString retencion, ica, reteIva, cree;
    QString impuesto[3];
    QString etiqueta[3];        // short labels of the discounts
    QString difCambioDb;        // exchange loss (CTAPDIFERNCIA)
    QString difCambioCr;        // exchange gain (CTAPDIFERNCIACR)
    QString proveedores;        // prompt-payment discounts (CTAPROVEEDORES), kept for the company
};

struct Recibo
{
    QString compania;
    QString caja;
    QString tipo;               // voucher type (TIPOCOMPROBANTE TIPO '1')
    double nit = 0;
    QDate fecha;
    QVector<Item> items;        // the assigned documents, in order
    QVector<Concepto> conceptos;
    QString placa;              // vehicle plate chosen, empty for none
    QString centroCosto;        // of the concept lines
    double tasa = 0;            // exchange rate of the receipt (foreign items)
    // 0: the next voucher number, taken when posting (what a window shows
    // before is a forecast). A number already used is refused unless
    // `reemplazar` says to write the receipt in its place: only for the
    // receipt the caller loaded, never for the number another user took.
    int numero = 0;
    bool reemplazar = false;
};

struct Resultado
{
    bool ok = false;
    QString mensaje;
    QStringList avisos;         // accounts replaced by the nearest chart account
    int numero = 0;             // receipt = voucher number
    double valor = 0;
    double nit = 0;             // the customer (anular: of the receipt voided)
    int lineasAnuladas = 0;     // anular: voucher lines taken out
    QVector<VoucherLine> lineas;
    explicit operator bool() const { return ok; }
};

inline const QString kSinCartera = QStringLiteral("No Tiene Cartera pendiente");
inline const QString kSinPagos = QStringLiteral("No Tiene Pagos Cargados");
inline const QString kVacio = QStringLiteral("El recibo no cancela documentos ni lleva conceptos; no se contabiliza");
inline const QString kNoExiste = QStringLiteral("Recibo no Existe");
inline const QString kAnulado = QStringLiteral("Recibo Anulado");
inline const QString kOcupado = QStringLiteral(
    "Otro usuario está grabando recibos de caja en este momento; intente de nuevo");

// Column widths of what a receipt stores.
constexpr int kAnchoDocumento = 10;
constexpr int kAnchoPlaca = 6;
constexpr int kAnchoCajaDescripcion = 40;

// r2: rounded to 2 decimals, halves to the even neighbour.
double r2(double v);

// The open documents of the customer up to `corte` (accounts kept by
// document, 'B', except those kept by vehicle plate, ADMINISTRAVEHICULOS 'S'),
// as the work list offers them: the paying amount starts at the balance.
// `umbral` decides what is still owed (Umbral::reciboCaja(): a balance of
// exactly 1 is not offered).
QVector<Item> pendientes(const QSqlDatabase &db, const QString &compania, double nit, const QDate &corte,
                         const Cartera::Umbral &umbral = Cartera::Umbral::reciboCaja());

// The open items of the customer when a vehicle is chosen: the documents
// above (no account kept by vehicle among them) and the documents of the
// accounts kept by vehicle carrying this plate, each with the plate as its
// reference; a plate's document is offered while anything is owed on it (a
// balance above 0).
QVector<Item> pendientesVehiculo(const QSqlDatabase &db, const QString &compania, double nit, const QString &placa,
                                 const QDate &corte);

// "Can Doc. <doc> De <d MMM yyyy>   Por Valor $<paga> " for each item.
QString detalleRecibo(const QVector<Item> &items);
// Sum of the amounts paid plus the concepts.
double valorRecibo(const Recibo &r);

Caja leerCaja(const QSqlDatabase &db, const QString &codigo);
// Where the money of a box is deposited ("Consignado En"): the company's bank
// account whose ledger account is the box's; empty when there is none.
struct Consignacion
{
    QString banco;              // NIT of the bank, as text (RC.BANCO)
    QString cuentaBancaria;     // RC.CUENTABANCARIA
};
Consignacion consignacion(const QSqlDatabase &db, const QString &compania, const QString &cuentaCaja);
Cuentas leerCuentas(const QSqlDatabase &db, const QString &compania);
// Saves the receipt accounts of the company. An account that is not in the
// chart is refused ("La Cuenta No esta Creada [..]"), an empty one is kept
// empty; the labels are cut to their 8 characters. Returns the refusal,
// empty when saved.
QString guardarCuentas(const QSqlDatabase &db, const QString &compania, const Cuentas &c);
// The concept catalogue (RCCONCEPTO), every amount 0.
QVector<Concepto> conceptos(const QSqlDatabase &db);

// --- Catalogues -------------------------------------------------------------
// Saves a cash box (new or changed). Refusals: an empty or too long code, an
// account not in the chart. Returns the refusal, empty when saved.
QString guardarCaja(const QSqlDatabase &db, const Caja &c, const QString &responsable = {});
// Saves a receipt concept; an empty code takes the highest numeric code plus
// one (two users adding at once get two codes). Refusals as for the boxes.
// Returns the refusal, empty when saved; `codigo` gets the code used.
QString guardarConcepto(const QSqlDatabase &db, Concepto &c);

// The voucher lines of the receipt with number `numero` (no database):
// per item its settlement credit, exchange difference (brought back to the
// booking rate on the receivable, its counterpart on the exchange gain or
// loss account), withholdings and discounts; the concept credits; and the cash line for the difference
// ("Ingreso En " debit, or "Faltan Por " credit when withholdings exceed
// what was paid). "Rete Ica" gives no line.
QVector<VoucherLine> lineas(const Recibo &r, const Caja &caja, const Cuentas &c, int numero);

// The refusal when the lines do not balance at 2 decimals, empty otherwise.
QString descuadre(const QVector<VoucherLine> &lineas);

// The refusal of a voucher type that is not a receipt type of the company
// (TIPOCOMPROBANTE.TIPO '1'), empty when it is one.
QString tipoNoEsRecibo(const QSqlDatabase &db, const QString &compania, const QString &tipo);

// Whatever settles documents of a customer takes the customer's turn inside
// its transaction (its TERCEROS row, the company's row when it has none):
// balances read after it are the ones every other settlement left.
void bloquearCliente(const QSqlDatabase &db, const QString &compania, double nit);

// The ledger balance (debits - credits, whole journal) of a document on an
// account, local and foreign; `placa` non-empty counts only that vehicle's
// lines; `sinTipo`/`sinNumero` leave one voucher's lines out.
struct SaldoLibro
{
    double local = 0;
    double otraMoneda = 0;
};
SaldoLibro saldoLibro(const QSqlDatabase &db, const QString &compania, const QString &cuenta, double nit,
                      const QString &documento, const QString &placa = {}, const QString &sinTipo = {},
                      int sinNumero = 0);

// Called inside every posting transaction before the customer's turn is
// taken, for tests that let another user settle a document in between.
extern std::function<void()> antesDelTurnoCliente;

// Posts the receipt: the receipt row (RC, with its voucher type), the voucher,
// COMPANIA.CSRECIBOSCAJA and the period counter, in one transaction: a
// failure anywhere leaves none of them. The number is taken under the voucher
// type's lock, so two users posting at once get two numbers. A document
// named twice is refused, and so is a document of an account kept by
// vehicle without its plate; inside the transaction, after the customer's turn,
// each document's balance is read again (without this receipt's lines) and a
// document that another receipt settled meanwhile, so that it no longer owes
// what this one pays, refuses the receipt, naming it.
// `antesDeConfirmar` runs last inside the transaction (tests make it fail).
Resultado registrar(const QSqlDatabase &db, int usuario, const Recibo &r,
                    const std::function<void()> &antesDeConfirmar = {});

// What voiding leaves open: a document with 0.50 or more still owed ("G");
// less counts as paid ("P"). Balances are rounded to 2 decimals first.
inline const Cartera::Umbral kReaperturaAnulacion{0.49, true};

// Voids a receipt: its voucher lines go (the header stays), the row keeps
// VALOR 0 and DETALLE "Anulado", and the customer's CXC documents are
// recomputed from the ledger ("G" while `reapertura` counts the balance
// as owed, "P" otherwise; the receivables-table receipts pass their own).
// `ademas` runs inside the transaction with the receipt's customer.
// One transaction. Returns kAnulado or the refusal (kNoExiste, or the
// period lock of the receipt's date).
Resultado anular(const QSqlDatabase &db, const QString &compania, const QString &caja, const QString &tipo,
                 int numero, const Cartera::Umbral &reapertura = kReaperturaAnulacion,
                 const std::function<void(double nit)> &ademas = {});

// The recompute of the customer's CXC rows from the ledger, inside the
// caller's transaction; returns the rows updated.
int recalcularCxc(const QSqlDatabase &db, double nit, const Cartera::Umbral &reapertura = kReaperturaAnulacion);

// --- Receipts whose lines are built by another program -----------------------
// registrar() with the voucher lines and the receipt row's amounts given by
// the caller instead of the items and concepts: same checks (box, customer,
// type, period, accounts resolved, the voucher balancing), same transaction.
struct Posteo
{
    // The voucher lines for the receipt number given ("RC-" + number).
    std::function<QVector<VoucherLine>(int numero)> lineas;
    double valor = 0;             // RC.VALOR
    double valorOtraMoneda = 0;   // RC.VALOROTRAMONEDA
    QString detalle;              // RC.DETALLE
    // Runs inside the voucher's transaction, after the receipt row, with the number taken.
    std::function<void(int numero)> ademas;
};
Resultado registrarCon(const QSqlDatabase &db, int usuario, const Recibo &r, const Posteo &p,
                       const std::function<void()> &antesDeConfirmar = {});

} // namespace Recibos

// RC, CAJAS and RCCONCEPTO.
void registerRecibosSchema(Db::SchemaRegistry &r);
