#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// Sale invoices: the invoice types of a company, numbering, lines and totals,
// the change protection of an invoice dated before the day it was recorded,
// and the booking of an invoice (its voucher and its receivable). No windows
// here: the invoice window, corvela-cli and the tests call this.
//
// Every function that writes runs one transaction and gives a Resultado: ok,
// or one Spanish sentence in `mensaje`, with nothing written.
namespace Facturas {

// --- Messages (the system's own texts) -----------------------------------
extern const QString kSoloAdministrador;   // "Para Cambiar La Factura debe ser Administrador"
extern const QString kNoAsignado;          // "No Asignado": name of a customer not in TERCEROS
extern const QString kContado;             // "CONTADO"
extern const QString kCredito;             // "CREDITO"
extern const QString kOcupado;             // another user kept the type's rows busy
extern const QString kTipoNoExiste;        // the invoice type is not one of the company's
extern const QString kFacturaNoExiste;     // no invoice of that company, type and number
extern const QString kSinLineas;           // an invoice without lines is not booked
extern const QString kClienteNoExiste;     // the customer's NIT is not in TERCEROS
extern const QString kTotalNegativo;       // deductions go past the invoice's value
// A booked invoice whose receivable has payments is not changed (%1 its number).
extern const QString kContabilizadaConAbonos;
// A booked invoice whose change could not be booked (%1 its number, %2 why).
extern const QString kContabilizadaNoSeCambia;
extern const QString kSinVehiculos;        // trip sheets to detail but no vehicles database
extern const QString kCumplidosNoCuadran;  // %1 the sheets, %2 the lines with a plate

// Advance rows of the booking: the advance received is applied to the customer.
inline const QString kCuentaAnticipo = QStringLiteral("280505");
inline const QString kCuentaClientesAnticipo = QStringLiteral("130505");

// One invoice type: a FORMULARIOIMPUTACION row with TIPO "C", texts trimmed.
struct TipoFactura
{
    QString compania;
    int item = 0;
    QString descripcion;
    QString tipoComprobante;   // key of its invoices and voucher type of their booking
    QString cuentaDb;          // receivable
    QString cuentaCr;          // income
    QString cuentaDbp;         // income of lines whose third party is the company itself
    QString cuentaIva;
    double porcentajeIva = 0;
    QString cuentaRtf;
    double porcentajeCree = 0;
    QString serieFac;
    QString resolucion;
};

// The company's invoice types by ITEM.
QVector<TipoFactura> tiposFactura(const QSqlDatabase &db, const QString &compania);
// The type whose voucher code is `tipoComprobante`.
std::optional<TipoFactura> tipoFactura(const QSqlDatabase &db, const QString &compania, const QString &tipoComprobante);

// --- Rules of a line and of the totals -------------------------------------
// The line total as stored: quantity x unit value to two decimals.
double totalLinea(double cantidad, double valorUnidad);
// The total the grid shows while the line is typed: to whole pesos.
double totalEnPantalla(double cantidad, double valorUnidad);
// The VAT of a line: rate x total / 100 to whole pesos when the line carries VAT.
double ivaLinea(bool conIva, double porcentaje, double total);
// The CREE amount of "Calcula Y Causar ": rate x subtotal / 100 to whole pesos.
double valorCree(double porcentaje, double subtotal);

struct Linea
{
    int item = 0;               // 0: the next of the invoice
    QString centroCosto;
    QString cuenta;             // empty: the type's income account
    double cantidad = 0;
    double valorUnidad = 0;
    bool iva = false;
    double porcentajeIva = 0;
    double nit = 0;             // third party of the line (0: none)
    QString placa;
    QString detalle;
    // Worked out from the above (totalLinea, ivaLinea).
    double valorTotal = 0;
    double valorIva = 0;
};

// A line's quantity and unit value are never negative: empty, or the
// refusal naming the line as `nombre` ("Línea 3", "Fila 7").
QString lineaNegativa(const Linea &l, const QString &nombre);

struct Factura
{
    QString compania;
    QString tipo;               // the type's voucher code
    int consecutivo = 0;        // taken when the invoice is created
    double nit = 0;             // customer
    QString direccionF, telefonoF, codigoCiudadF, emailF;
    QString direccionI, telefonoI, codigoCiudadI;
    int diaFactura = 0;         // days of credit
    QDate fecha;
    QDateTime fechaGrabacion;
    QString moneda = QStringLiteral("1");
    double tasa = 1;            // above 1: a foreign-currency invoice
    QString detalle;            // observations; null: the company's billing resolution
    double valorRetFte = 0;
    double valorRetIva = 0;
    double valorRetIca = 0;
    double anticipo = 0;        // VALOR6
    double cree = 0;            // VALOR11 (not part of the total)
    double descuento = 0;       // VALOR21
    QString status;
    QVector<Linea> lineas;
    // Totals (calcularTotales).
    double ivaBase = 0;
    double valorIva = 0;
    double subtotal = 0;
    double total = 0;
    double ivaPorcentaje = 0;
    QString cuentaCr, cuentaDb, cuentaIva;
};

// Works out each line's total and VAT and the invoice's totals:
// VAT base and VAT over the lines with VAT, subtotal over all lines, and
// total = subtotal + VAT - (withholdings + advance + discount).
void calcularTotales(Factura &f);

// Due date: the invoice date plus the days of credit.
QDate vencimiento(const QDate &fecha, int diasCredito);
// "CONTADO" up to one day of credit, "CREDITO" from two on.
QString formaPago(int diasCredito);

// An invoice dated on another day than the one it was recorded on may only
// be changed by "Administrador", "TESORERA" or "ADMIN": empty when the change
// may go on, else kSoloAdministrador.
QString protegeCambio(const QDate &fechaFactura, const QDateTime &fechaGrabacion, const QString &nombreUsuario);

struct Resultado
{
    bool ok = false;
    QString mensaje;     // the refusal, one Spanish sentence
    int numero = 0;      // the invoice number
    double total = 0;    // the invoice's TOTAL
    int lineas = 0;      // voucher lines written (booking)
    int cxc = 0;         // CXC.CONSECUTIVO of the receivable (booking)
    double valorCxc = 0; // its VALOR (booking)
    explicit operator bool() const { return ok; }
};

class Facturador
{
public:
    Facturador(QSqlDatabase db, int codigoUsuario);

    // A new invoice with its lines: the number is the highest of the company
    // and type plus one (1 for the first), taken inside the transaction that
    // writes it while the type's turn is held; accounts and VAT rate from the
    // type, customer address from TERCEROS, city from the company.
    Resultado crear(const Factura &f);

    // The invoice window's "insert": a new invoice of the type dated `fecha`,
    // numbered as crear() does, with the placeholder customer 1, the type's
    // accounts and rate, the company's billing resolution as observations and
    // its city as billing city; no lines yet.
    Resultado nueva(const QString &compania, const QString &tipo, const QDate &fecha);

    // Changes of an existing invoice as the invoice window makes them, each
    // in one transaction that also works the invoice's totals out again.
    // A booked invoice (its voucher or its receivable exists) is booked
    // again in that same transaction, as contabilizar() does, with
    // `opcionesAlCambiar` and the CREE it carries; when its receivable has
    // payments (kContabilizadaConAbonos), its period is closed or the
    // changed invoice could not be booked (kContabilizadaNoSeCambia),
    // nothing changes.
    // An invoice dated on another day than the one it was recorded on is
    // changed only by the privileged users (protegeCambio with the name of
    // the signed-in user): else kSoloAdministrador and nothing changes.
    // The header (customer, addresses, date, credit days, currency, rate,
    // withholdings, advance, discount, observations) of f's company, type and number.
    Resultado guardarEncabezado(const Factura &f, const QString &nombreUsuario);
    // The customer: NIT, and the addresses, phone and e-mail of TERCEROS.
    Resultado asignarCliente(const QString &compania, const QString &tipo, int numero, double nit,
                             const QString &nombreUsuario);
    // A new line (item 0: the highest of the invoice plus one; empty account:
    // the type's income account) or the line with that item rewritten.
    // Resultado::lineas = the item.
    Resultado guardarLinea(const QString &compania, const QString &tipo, int numero, const Linea &linea,
                           const QString &nombreUsuario);
    Resultado borrarLinea(const QString &compania, const QString &tipo, int numero, int item,
                          const QString &nombreUsuario);
    // New lines added together in one transaction: all of them or none.
    // Resultado::lineas = the lines added.
    Resultado agregarLineas(const QString &compania, const QString &tipo, int numero, const QVector<Linea> &lineas,
                            const QString &nombreUsuario);

    // What the invoice's booking left in the database.
    struct Contabilizacion
    {
        bool comprobante = false;       // its voucher (rows with document "FV-" + number)
        bool cuentaPorCobrar = false;   // its receivable
        bool abonada = false;           // the receivable has payments applied
        int cxc = 0;                    // CXC.CONSECUTIVO of the receivable
        bool completa() const { return comprobante && cuentaPorCobrar; }
    };
    Contabilizacion contabilizacion(const QString &compania, const QString &tipo, int numero) const;

    // The stored invoice with its lines by ITEM.
    std::optional<Factura> leer(const QString &compania, const QString &tipo, int numero) const;

    // Books the invoice of this company, type and number: its voucher (type
    // = the invoice type, number = the invoice number) and its receivable
    // replace the previous ones in one transaction; nothing is half-written.
    // The period of the invoice date must be open, the customer a third
    // party, every account a posting account of the chart, and a voucher
    // already holding the number an earlier booking of this invoice (its
    // rows carry the document "FV-" + number). The receivable is the
    // company's CXC row of this type and document: a rebooking keeps its
    // number; a new one takes the invoice number when free, else the
    // company's highest plus one. A receivable with payments applied is not
    // replaced. An invoice changed by another user while it is being booked
    // is read again and booked as it then stands. With `causarCree` the
    // CREE amount is worked out and its two rows written.
    Resultado contabilizar(const QString &compania, const QString &tipo, int numero, bool causarCree = false);

    // How a booking is written, as the invoice window's boxes ask.
    struct Opciones
    {
        bool causarCree = false;          // "Calcula Y Causar "
        // "Detallar Cumplidos": the lines that carry a plate are booked as
        // one income row per trip sheet of the invoice in `vehiculos` (the
        // customer's sheets holding the invoice number, by sheet number) on
        // the trip-revenue account of the vehicles database, each with the
        // sheet number as its document and the plate as plate and cost
        // centre. The sheets must add up to those lines.
        bool detallarCumplidos = false;
        QSqlDatabase vehiculos;
    };
    Resultado contabilizar(const QString &compania, const QString &tipo, int numero, const Opciones &opciones);

    // A new invoice booked at once: invoice, lines, voucher and receivable
    // in one transaction, or nothing. Everything contabilizar() checks
    // (period, total above zero, accounts, customer, a free voucher number)
    // is checked before the first write.
    Resultado crearYContabilizar(const Factura &f, const Opciones &opciones);

    // How changes of a booked invoice book it again (see above).
    Opciones opcionesAlCambiar;

    // Between deleting the previous booking and writing the new one (tests).
    std::function<void()> antesDeEscribir;
    // crearYContabilizar(): after the invoice and its lines, before the
    // receivable and the commit (tests).
    std::function<void()> antesDeConfirmar;

private:
    Resultado contabilizarUnaVez(const QString &compania, const QString &tipo, int numero, const Opciones &opciones);
    int tomarNumero(const QString &compania, const QString &tipo);
    // The highest invoice number of the company and type plus one, without the turn.
    int tomarNumeroSinTurno(const QString &compania, const QString &tipo) const;
    // A new invoice with the type's accounts, the customer's address and the
    // company's defaults, its totals worked out; empty, or the refusal.
    QString completar(Factura &f) const;
    // Inside a transaction: the invoice and its lines (items 1, 2, ...) as number `numero`.
    void insertarFactura(const Factura &f, int numero);
    // One change of the invoice: `escribir` makes it inside the transaction
    // and returns Resultado::lineas. See "Changes of an existing invoice".
    Resultado cambiar(const QString &compania, const QString &tipo, int numero, const QDate &fecha,
                      const QString &nombreUsuario, const std::function<int()> &escribir, const QString &siFalla);
    // A line with its account, total and VAT worked out.
    Linea preparar(const QString &compania, const QString &tipo, const Linea &l) const;
    // Inside a transaction: the line rewritten (item > 0) or added; its item.
    int escribirLinea(const QString &compania, const QString &tipo, int numero, const Linea &l);
    // Inside a transaction: the invoice row locked, the change protection
    // checked against `fecha` (null: the stored invoice date).
    void protegerCambio(const QString &compania, const QString &tipo, int numero, const QDate &fecha,
                        const QString &nombreUsuario);
    // Inside a transaction: lines' totals and the invoice's totals stored again.
    double recalcular(const QString &compania, const QString &tipo, int numero);

    QSqlDatabase m_db;
    int m_usuario;
};

} // namespace Facturas
