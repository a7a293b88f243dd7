#pragma once
#include "Retenciones.h"
#include "VoucherWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// Payment documents booked as payables: the imputation form (payment types,
// their withholding concepts and fixed distribution), the account resolver,
// the payable numbering, the payment document and the equivalent document,
// the batch sheet of documents to be booked, and the direct cash
// disbursement. No windows here: the payment windows, corvela-cli and the
// tests call this.
//
// Conventions of this file:
// - Every function that writes runs one transaction (the voucher, the
//   payable, its distribution and the marks that belong with them) and gives
//   a Resultado: ok, or one Spanish sentence in `mensaje`; nothing is written
//   on a refusal. Only an unexpected database failure throws Db::DbError.
// - A writer that loses a lock to another user starts again a few times and
//   then refuses with kOcupado.
// - Account-resolution notices ("La Cuenta No esta Creada [...") come back
//   in Resultado::avisos: a window shows them, the command line prints them.
namespace Pagos {

// --- Messages (the system's own texts) -----------------------------------
extern const QString kRetencionExiste;     // "Ya  existe Retencion" (two blanks)
extern const QString kFacturaExiste;       // "Factura del Cliente Existe"
extern const QString kNoExisteTercero;     // "No Existe Tercero"
extern const QString kCuentaNoExiste;      // "Cuenta No existe"
extern const QString kCentroNoExiste;      // "Centro de Costos No existe"
extern const QString kProcesoTerminado;    // "Proceso Terminado"
extern const QString kTerceroNoCreado;     // "Tercero No Creado" (name of an unknown NIT in the sheet)
extern const QString kProveedorNoRegistrado;   // "No Registrador" (equivalent document, unknown supplier)
extern const QString kCiudadNoRegistrada;  // "No Registrada"
extern const QString kNumeroFueraDeRango;  // a payable number beyond the INTEGER range
extern const QString kSinTipoCxp;          // the company has no payables voucher type (TIPUENTASXPAGAR)
extern const QString kTipoPagoNoExiste;    // the payment type is not on the company's form
extern const QString kConceptoNoExiste;    // a CONCEPTO code that does not exist
extern const QString kOcupado;             // another user kept the rows busy: try again
extern const QString kCancelado;           // the user answered No to a question

// "Numero de Comprobante Ya Existe [" + numero + "] Borramos y Continuamos con ese comprobante ?"
QString preguntaComprobanteExiste(int numero);

// What a writing call came to.
struct Resultado
{
    bool ok = false;
    QString mensaje;          // the refusal, one Spanish sentence
    QStringList avisos;       // account-resolution notices, in order
    int numero = 0;           // what was written: payable number, ITEM, CONSECUTIVO, egress number
    QString tipoComprobante;  // voucher type written (empty: no voucher)
    int lineas = 0;           // voucher lines written
    double saldo = 0;         // payable SALDO (supplier line), or EGRESOS.VALOR for a cash disbursement
    double retenciones = 0;   // T: what was kept from the supplier
    int cheque = 0;           // cash disbursement: the cheque number used
    int consecutivo = 0;      // equivalent document: its FACTURAEQUIVALENTE.CONSECUTIVO
    explicit operator bool() const { return ok; }
};

// =========================================================================
// 1. Imputation form
// =========================================================================

// One payment type (FORMULARIOIMPUTACION), texts trimmed.
struct TipoPago
{
    QString compania;
    int item = 0;                       // 0 on a new type: MAX(ITEM) of the company + 1
    QString tipo = QStringLiteral("D"); // the payment document offers "D"
    QString descripcion;                // "Tipo De Pago?"
    QString cuentaDb;                   // expense ("Cuenta Debito"); may be a non-posting account
    QString cuentaIva;                  // 16 % VAT
    QString cuentaRtf;                  // 10 % VAT
    QString cuentaIca;                  // 5 % VAT
    QString cuentaCr;                   // supplier (payable) account
    double porcentajeIva = 0;
    double porcentajeRte = 0;
    double porcentajeIca = 0;
    QString tipoComprobante;
    QString resolucionFacturacion;
    QString serieFac;
    double porcentajeCree = 0;
    QString cuentaDbp;
};

// One concept attached to a payment type (FORMULARIOIMPUTACIONC).
struct ConceptoTipo
{
    QString codigo;        // CODIGOCONCEPTO
    QString descripcion;
};

// One fixed distribution row (FORMULARIOIMPUTACIONDSTBCION).
struct FilaDistribucion
{
    int consecutivo = 0;   // 0 on a new row: the next of the type
    double porcentaje = 0; // PORCENTAJERTE: percent up to 100, a fixed amount from 101 on
    QString centroCosto;
    QString placa;
    int numeroInterno = 0;
    double nit = 0;
};

// Payment types of the company by ITEM; `tipo` filters (e.g. "D"), empty: all.
QVector<TipoPago> tiposPago(const QSqlDatabase &db, const QString &compania, const QString &tipo = {});
std::optional<TipoPago> tipoPago(const QSqlDatabase &db, const QString &compania, int item,
                                 const QString &tipo = QStringLiteral("D"));

// A new payment type: ITEM = MAX(ITEM) of the company + 1, taken under the
// company's lock. Resultado::numero = the ITEM.
Resultado nuevoTipoPago(const QSqlDatabase &db, const TipoPago &t);
// Rewrites the fields of an existing type (key: company, item, tipo).
Resultado guardarTipoPago(const QSqlDatabase &db, const TipoPago &t);
// Deletes the type with its concepts and distribution rows.
Resultado borrarTipoPago(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo);

// "<<": attaches a CONCEPTO to the type; "Ya  existe Retencion" when it is
// already there, kConceptoNoExiste for an unknown code.
Resultado agregarConcepto(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo,
                          const QString &codigoConcepto);
// "Borrar": detaches it.
Resultado quitarConcepto(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo,
                         const QString &codigoConcepto);
// The concepts attached, by CODIGOCONCEPTO.
QVector<ConceptoTipo> conceptosDelTipo(const QSqlDatabase &db, const QString &compania, int item,
                                       const QString &tipo);
// The same, ready for Retenciones::aplicar: CONCEPTO's MONTO, PORCENTAJE,
// CUENTA, and CUENTACR as the assumed account only when it is filled AND in
// the chart; by CODIGOCONCEPTO (a stable order). Unknown codes are skipped.
QVector<Retenciones::Concepto> conceptos(const QSqlDatabase &db, const QString &compania, int item,
                                         const QString &tipo);

// Distribution rows of the type, by CONSECUTIVO.
QVector<FilaDistribucion> distribucionDelTipo(const QSqlDatabase &db, const QString &compania, int item,
                                              const QString &tipo);
// Adds (consecutivo 0: the next) or rewrites one row. Resultado::numero = CONSECUTIVO.
Resultado guardarFilaDistribucion(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo,
                                  const FilaDistribucion &f);
Resultado borrarFilaDistribucion(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo,
                                 int consecutivo);

// =========================================================================
// 2. Accounts (shared with receipts and loans)
// =========================================================================

// "La Cuenta No esta Creada [" + pedida + "] Se Cambio Por " + usada
QString avisoCuentaCambiada(const QString &pedida, const QString &usada);

struct CuentaResuelta
{
    bool ok = false;       // false: no chart account at or after it (mensaje = kCuentaNoExiste)
    QString cuenta;        // the account to post on
    QString aviso;         // empty when the account was in the chart
    QString mensaje;
};

// The account as it will be posted: itself when it is in PLANUNICOCUENTAS,
// otherwise the nearest following chart account, with the notice.
CuentaResuelta resolverCuenta(const QSqlDatabase &db, const QString &cuenta);
bool cuentaExiste(const QSqlDatabase &db, const QString &cuenta);
// MOVIMIENTO "S" of the nearest chart row at or after the account.
bool esCuentaMovimiento(const QSqlDatabase &db, const QString &cuenta);
// ADMINISTRAIVA "S": the expense account handles VAT itself.
bool administraIva(const QSqlDatabase &db, const QString &cuenta);
// RECIBECENTROCOSTO "S": its lines need a cost centre.
bool recibeCentroCosto(const QSqlDatabase &db, const QString &cuenta);
bool centroCostoExiste(const QSqlDatabase &db, const QString &centro);

struct CuentaPlan
{
    QString cuenta;
    QString descripcion;
};
// "Seleccione Cuenta De Pago": posting accounts (MOVIMIENTO "S") whose code
// starts with the prefix, by code.
QVector<CuentaPlan> cuentasMovimientoBajo(const QSqlDatabase &db, const QString &prefijo);

// =========================================================================
// 3. Payable numbering
// =========================================================================

// Pure: the counter's value written before VIGENCIA ("MMyyyy" of the date):
// 5 and December 2015 give 5122015. No value when it passes the INTEGER range.
std::optional<int> numeroConVigencia(int contador, const QDate &fecha);

// Takes the next payable number of the company for a document of `fecha`,
// INSIDE THE CALLER'S TRANSACTION (the voucher type's row and the counter row
// stay locked until it ends). COMPANIA.CSCUENTASXPAGAR = 1: highest voucher
// number of TIPUENTASXPAGAR + 1; otherwise the period counter + 1 written
// before VIGENCIA. The counter advances in both cases. A number already held
// by a CXP row or a voucher of that type is skipped (the counter moves past
// it). Throws Db::DbError::forUser with kNumeroFueraDeRango / kSinTipoCxp.
int tomarNumeroCxp(const QSqlDatabase &db, const QString &compania, const QDate &fecha);

// The number a new document would take now (shown on the form); nothing is
// written or locked; 0 when it cannot be told (no type, out of range).
int numeroCxpPrevisto(const QSqlDatabase &db, const QString &compania, const QDate &fecha);

// The company's payables voucher type (TIPUENTASXPAGAR), trimmed.
QString tipoComprobanteCxp(const QSqlDatabase &db, const QString &compania);

// =========================================================================
// 4. Payment document
// =========================================================================

// One distribution row of the payable (CXPDETALLE).
struct LineaDistribucion
{
    int item = 0;            // 1, 2, ... (renumbered when written)
    QString documento;       // the document number
    QString cuenta;          // expense account
    QString detalle;
    double valor = 0;        // = BASEIVA
    QString centroCosto;
    double nit = 0;
    QString documento1;      // plate
    double baseIva = 0;
    double valorIva = 0;
};

// A supplier invoice, collection account or equivalent document as the
// document form gathers it.
struct Documento
{
    QString compania;
    int tipoPago = 0;                 // FORMULARIOIMPUTACION.ITEM (TIPO "D")
    double nit = 0;                   // supplier (NITPROVEEDOR)
    QString numero;                   // supplier's document number (10 characters)
    QDate fecha;                      // document date: payable date, voucher date, VIGENCIA
    QDate fechaVencimiento;           // invalid: fecha
    QDate fechaRecibo;                // invalid: fecha
    double valor = 0;                 // "Valor Factura Antes de  Iva"
    double iva = 0;                   // VAT 16 %
    double iva10 = 0;                 // VAT 10 % (only when CUENTARTF is in the chart)
    double iva5 = 0;                  // VAT 5 % (only when CUENTAICA is in the chart)
    double descuento = 0;             // VALORDESCUENTO, stored
    std::optional<double> baseRetencion;   // "Monto Retención"; none: the value
    bool notaCredito = false;         // "Es Nota credito ?": every side swapped
    QString centroCosto;              // "Centro Costos?" of the first form; empty: none
    QString detalle;                  // payable detail (40 characters)
    QString cuentaGasto;              // posting account chosen under CUENTADB; empty: CUENTADB
    bool causar = true;               // "Causacion Del Documento a Contabilidad ? "
    bool aplicarRetenciones = true;   // "Aplica Retenciones ? "
    // The distribution as edited in "Distribución Del Gastos"; empty: the
    // one built from the type (distribucionInicial).
    QVector<LineaDistribucion> distribucion;
    int cxp = 0;                      // reprocessing: the payable to rebuild; 0: a new document
};

// A registered document as the supplier's list shows it (FACTURACOMPRA).
struct FacturaCompra
{
    QString compania;
    double nit = 0;
    QString numero;
    QString mes;
    QDate fecha, fechaVencimiento, fechaRecibo;
    double valor = 0, valorIva = 0, iva10 = 0, iva5 = 0, descuento = 0;
    int cxp = 0;                      // CSCUENTAXPAGAR
    bool notaCredito = false;
};

// The lines of a posting and what they add up to.
struct Asiento
{
    QVector<VoucherLine> lineas;
    double retenciones = 0;   // T
    double proveedor = 0;     // supplier line: value + VATs - T (0 when there is none)
    double debitos() const;
    double creditos() const;
    bool cuadra() const;      // debits = credits at two decimals
};

// Pure: the distribution built from the type's rows. A row of 101 or more is
// that fixed amount (VAT 0); otherwise rounded percent of the value and of
// the VAT (whole pesos, halves to even). The remainder: when the percentages
// add up to 100, the last percentage row takes what makes the rows add up to
// the document (pesos lost to rounding, fixed amounts taken out of it);
// otherwise what the rows leave undistributed becomes a last row on the
// document's cost centre and supplier (rows that pass the document are left
// as they are, and the posting refuses them). No rows: one row with the
// whole value, VAT, the document's cost centre and the supplier. Account:
// `cuenta`; detail: the payable detail + " " + the row's cost centre/plate.
QVector<LineaDistribucion> distribuir(const QVector<FilaDistribucion> &filas, const Documento &d,
                                      const QString &cuenta);

// The rate of a document's main VAT box: the payment type's PORCENTAJEIVA when
// it carries one; otherwise, when that VAT is the document's only one, the rate
// it is of the value (190.000 on 1.000.000 is 19); otherwise 16.
double tasaIva(const Documento &d, const TipoPago &tipo);

// The base a VAT of `tasa` percent stands for: the document's value when the
// VAT is that rate of the whole value (give or take a peso of rounding),
// otherwise truncate(VAT x 100 / tasa), never more than the value.
double baseIva(double iva, double tasa, double valor);

// A rate as the captions show it: "19", "16", "8,5".
QString textoTasa(double tasa);

// Pure: the voucher lines of a document in the order of the posting table:
// one expense D per distribution row (when value > 0), VAT D for each box with
// its rate's base (tasaIva, baseIva), the withholdings of `conceptos` (B = base, V = 16 % VAT)
// when d.aplicarRetenciones, and the supplier C for value + VATs - T; a credit
// note swaps every side. `tipo` carries the accounts as they will be posted
// (already resolved).
Asiento asientoDocumento(const Documento &d, const TipoPago &tipo, const QVector<LineaDistribucion> &distribucion,
                         const QVector<Retenciones::Concepto> &conceptos);

// Checks a document before anything is written: company, payables type,
// payment type, supplier, period lock of the date (ValidaPeriodo), amounts,
// and for a new one the duplicate ("Factura del Cliente Existe").
Resultado validarDocumento(const QSqlDatabase &db, const Documento &d);

// What "Distribución Del Gastos" opens with: the type's rows (or the stored
// distribution of the payable being reprocessed when `guardada`).
QVector<LineaDistribucion> distribucionInicial(const QSqlDatabase &db, const Documento &d, bool guardada = false);
// Checks an edited distribution: every account in the chart ("Cuenta No
// existe"), cost centres where the account needs one ("Centro de Costos No existe").
Resultado validarDistribucion(const QSqlDatabase &db, const QVector<LineaDistribucion> &lineas);

// The lines the posting would write (for "Contabilizacion Automatica"
// before posting); `avisos` receives the account notices.
Asiento vistaPrevia(const QSqlDatabase &db, const Documento &d, QStringList *avisos = nullptr);

// The supplier's registered documents of the company that have a payable
// (CSCUENTAXPAGAR <> 0), by date.
QVector<FacturaCompra> facturasProveedor(const QSqlDatabase &db, const QString &compania, double nit);
// The document of a payable, ready to be reprocessed (cxp set, distribution
// the stored one). The payment type is not stored with a document: tipoPago
// is the first type whose supplier account the payable was booked on (the
// form shows it and lets the user choose again). None when the payable has
// no registered document.
std::optional<Documento> documentoDeCxp(const QSqlDatabase &db, const QString &compania, int cxp);

// =========================================================================
// 5. Equivalent document
// =========================================================================

struct ItemEquivalente
{
    int item = 0;           // 1, 2, ... (renumbered when written)
    QString centroCosto;
    QString detalle;
    double cantidad = 0;
    double valorUnidad = 0;
    double valorTotal = 0;  // 0: cantidad x valorUnidad
};

struct Equivalente
{
    QString tipo;           // FACTURAEQUIVALENTE.TIPO (6 characters); empty: the payables voucher type
    int consecutivo = 0;    // 0: the next of the company and TIPO
    int diasPlazo = 0;      // payment term: due date = date + days
    QVector<ItemEquivalente> items;
    // The payable part: company, payment type, supplier, date, value, VAT,
    // base, detail... as a payment document. Its `numero` is set to the
    // consecutive; address, phones, e-mail and city come from the supplier.
    Documento documento;
};

// The supplier's data the form shows and the document copies.
struct DatosTercero
{
    bool existe = false;
    QString nombre;         // "No Registrador" when unknown
    QString direccion;
    QString telefonos;
    QString email;
    QString codigoCiudad;
    QString ciudad;         // "No Registrada" when unknown
    QString digito;         // check digit
};
DatosTercero datosTercero(const QSqlDatabase &db, double nit);

// =========================================================================
// 6. Batch sheet (PARACAUSAR)
// =========================================================================

struct FilaPlanilla
{
    int consecutivo = 0;        // 0 on a new row: the next of the company
    int itemFormulario = 0;     // payment type
    double nit = 0;
    QString nombreTercero;      // "Tercero No Creado" when unknown (read only)
    QString numeroDocumento;
    QString centroCosto;
    double valor = 0;
    double iva = 0;
    QString detalle;
    int cxp = 0;                // the payable that booked it; 0: not booked yet
};

// The company's rows, by CONSECUTIVO.
QVector<FilaPlanilla> planilla(const QSqlDatabase &db, const QString &compania);
Resultado guardarFilaPlanilla(const QSqlDatabase &db, const QString &compania, const FilaPlanilla &f);
Resultado borrarFilaPlanilla(const QSqlDatabase &db, const QString &compania, int consecutivo);

// Pure: the voucher of one sheet row. Expense D on the type's CUENTADB
// (BASEIVA/VALORIVA of the row; value + VAT when `administraIva`), a
// " Cau Iva. Doc. " D on CUENTAIVA for the VAT when it does not, the
// withholdings (B = value, V = VAT; "K" concepts already carry the third
// party's rate and account), and the supplier C for value + VAT - T.
Asiento asientoPlanilla(const FilaPlanilla &f, const TipoPago &tipo, bool administraIva,
                        const QVector<Retenciones::Concepto> &conceptos);

struct ResumenPlanilla
{
    int causadas = 0;
    int rechazadas = 0;
    QVector<int> cxps;          // payables written, in row order
    QStringList rechazos;       // "Fila N: <reason>"
    QStringList avisos;         // account notices
    QString mensaje;            // kProcesoTerminado
};

// =========================================================================
// 7. Direct cash disbursement ("Egresos de caja")
// =========================================================================

struct EgresoCaja
{
    QString compania;
    QString tipo;                 // disbursement voucher type; empty: COMPANIA.TIPEGRESOS
    QString cuentaBancaria;
    int cheque = 0;               // 0: CHEQUEFINAL + 1 of the account
    double nit = 1;               // "Nit Proveedor"
    double valor = 0;
    QString detalle;
    QString documento;
    int tipoPago = 0;             // "Tipo De Pago?" (TIPO "D"); its CUENTADB is debited
    QString cuentaGasto;          // posting account chosen under CUENTADB; empty: CUENTADB
    QString centroCosto;
    QString placa;                // "Referencia Placa"
    QDate fecha;                  // voucher and egress date; invalid: today
    QDate fechaCheque;            // "Fecha Cheque"; invalid: fecha
    bool posfechado = false;      // "Cheque Posfechado"
    bool aplicarRetenciones = true;
    std::optional<double> baseRetencion;      // "Monto Retención  :"; none: the value
    std::optional<double> baseRetencionIva;   // "Monto Retención Iva :"; none: the value
};

// Pure: D on the expense for the value; withholdings (B, V as above; " Ret Iva. "
// on the credit and " Ret. iva " on an assumed debit of an "I" concept); C on
// the bank's ledger account for value - T, due on the cheque date.
Asiento asientoEgresoCaja(const EgresoCaja &e, const QString &cuentaGasto, const QString &cuentaBanco,
                          const QVector<Retenciones::Concepto> &conceptos);

// "Numero de Egreso No. " + n: the number the next egress would take.
int egresoCajaPrevisto(const QSqlDatabase &db, const QString &compania, const QString &tipo = {});
// CHEQUESIGUE: CHEQUEFINAL + 1 of the bank account (0 when there is none).
int chequeSiguiente(const QSqlDatabase &db, const QString &compania, const QString &cuentaBancaria);

// =========================================================================
// The writers
// =========================================================================

class Causador
{
public:
    Causador(QSqlDatabase db, int usuario);

    // Registers (new) or reprocesses (d.cxp set) a payment document, in ONE
    // transaction: FACTURACOMPRA, the payable (CXP) with its number, the
    // distribution (CXPDETALLE) and, when d.causar, the voucher (company,
    // TIPUENTASXPAGAR, number = payable). CXP.SALDO = the supplier line
    // (value + VATs when no voucher). Reprocessing replaces payable,
    // distribution and voucher together: a failure keeps the old ones.
    // Resultado::numero = the payable number.
    Resultado documento(const Documento &d);

    // Saves the equivalent document (FACTURAEQUIVALENTE and its items, the
    // supplier's address, phones, e-mail and city copied; "No Existe
    // Tercero"; duplicate "Factura del Cliente Existe") and books it as a
    // payment document, in one transaction. Resultado::numero = the payable.
    Resultado equivalente(const Equivalente &e);

    // "Contabilizar" of the batch sheet: every unbooked row of the company,
    // each in its own transaction that also marks the row booked. A refused
    // row is reported and the others go on.
    ResumenPlanilla causarPlanilla(const QString &compania, const QDate &fechaCausacion);

    // ">> Imprimir" of "Egresos de caja": the voucher, the EGRESOS row
    // (VALOR = the net paid, value - T), the cheque number, CSEGRESOS and the
    // bank account's CHEQUEFINAL, in one transaction. Resultado::numero = the
    // egress number, cheque = the cheque, saldo = the net.
    Resultado egresoCaja(const EgresoCaja &e);

    // Asked when a voucher already holds the number being written (only a
    // reprocessed payable can meet one); the argument is
    // preguntaComprobanteExiste(n). No answer set: yes.
    std::function<bool(const QString &pregunta)> confirmar;

    // For tests: passed on to the voucher writer (between deleting the old
    // voucher and writing the new one).
    std::function<void()> antesDeEscribir;

private:
    QSqlDatabase m_db;
    int m_usuario;
};

// The demo's payment types, concepts, registered invoices and sheet rows.
void loadPagosDemo(QSqlDatabase db);

} // namespace Pagos
