/*
 * Creates, edits, reads and books sales invoices kept as a header row in FACTURACIONFIJAIMP and
 * line rows in FACTURACIONFIJADIMP. Each Facturador write runs through unaTransaccion, which hands
 * the work to Db::enTurno and turns a Db::DbError into a Resultado message, so the work can run
 * again from its start. New numbers come from the highest stored number plus one, taken after
 * tomarTurno has locked the type's row. Booking builds and checks the whole voucher in
 * construirAsiento without writing anything. VoucherWriter then writes it and calls back into
 * `tambien`, where the invoice is locked, read again, compared with mismosDatos and, through
 * escribirContabilizacion, given its totals and its CXC receivable. Every edit goes through
 * cambiar: an unbooked invoice is changed directly, while a booked one is first tried in a
 * rolled-back transaction and then rewritten together with its voucher.
 */
#include "Facturas.h"

#include "Database.h"
#include "Format.h"
#include "Planillas.h"
#include "Reintento.h"
#include "UserMessage.h"
#include "ValidaPeriodo.h"
#include "VoucherWriter.h"

#include <QSet>

namespace Facturas {

// Returned by protegeCambio when a user outside its privileged set changes an invoice whose date
// differs from the day it was recorded.
const QString kSoloAdministrador = QStringLiteral("Para Cambiar La Factura debe ser Administrador");
const QString kNoAsignado = QStringLiteral("No Asignado");
const QString kContado = QStringLiteral("CONTADO");
const QString kCredito = QStringLiteral("CREDITO");
// Passed to Db::enTurno as the message shown when other writers keep holding the turn.
const QString kOcupado = QStringLiteral(
    "Otro usuario está grabando facturas de este tipo en este momento; intente de nuevo en un momento.");
const QString kTipoNoExiste = QStringLiteral("El tipo de factura no existe en la compañía");
const QString kFacturaNoExiste = QStringLiteral("La factura no existe en la compañía y el tipo seleccionados");
const QString kSinLineas = QStringLiteral("La factura no tiene líneas");
const QString kClienteNoExiste = QStringLiteral("El cliente no existe en terceros");
const QString kSinVehiculos = QStringLiteral(
    "No hay conexión con la base de vehículos: sin ella no se pueden detallar los cumplidos de la factura.");
const QString kCumplidosNoCuadran = QStringLiteral(
    "Los cumplidos de la factura suman %1 y sus líneas con placa %2: no se pueden detallar en la contabilización.");
const QString kContabilizadaConAbonos = QStringLiteral(
    "La factura %1 está contabilizada y su cuenta por cobrar ya tiene abonos: no se puede cambiar");
const QString kContabilizadaNoSeCambia = QStringLiteral(
    "La factura %1 está contabilizada y con este cambio no se podría contabilizar de nuevo: %2");
const QString kTotalNegativo = QStringLiteral(
    "El total de la factura no puede ser negativo: retenciones, anticipo y descuento no pueden pasar de su valor");

namespace {

// Midnight of a date, the form stored in FECHAFACTURACION, in the CXC dates and in the voucher
// date.
QDateTime dia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
// Document of invoice 12 is "FV-12". Voucher rows and the CXC row carry it, and contabilizacion,
// construirAsiento and escribirContabilizacion use it to find an invoice's earlier booking and
// receivable again.
QString documento(int numero) { return QStringLiteral("FV-") + QString::number(numero); }

// Marked as meant for the user, so unaTransaccion and contabilizar show the text as it is, without
// the "No se grabó..." prefix.
Db::DbError rechazo(const QString &mensaje) { return Db::DbError::forUser(mensaje, 0); }

// Writers of invoices and bookings of one company and type take turns on the
// type's voucher-type row (the row the voucher writer takes too), or on the
// company's row when the type has none.
void tomarTurno(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    // An update that changes nothing but locks the row. A second writer of the same company and
    // type waits here until the first one commits or rolls back, so the MAX(CONSECUTIVO) read that
    // follows sees the other writer's invoice.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("UPDATE TIPOCOMPROBANTE SET CODIGOTIPOCOMPROBANTE = CODIGOTIPOCOMPROBANTE "
                                          "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                           {compania, tipo});
    // No TIPOCOMPROBANTE row matched (zero rows affected), so the company row is locked instead.
    // All types of that company then share one turn.
    if (q.numRowsAffected() <= 0)
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CODIGOCOMPANIA = CODIGOCOMPANIA WHERE CODIGOCOMPANIA = ?"),
                 {compania});
}

// Reads by column name, so any query whose select list holds kColumnasTipo's columns can be passed
// in.
TipoFactura tipoDe(const QSqlQuery &q)
{
    TipoFactura t;
    t.compania = Db::text(q, QStringLiteral("CODIGOCOMPANIA"));
    t.item = q.value(QStringLiteral("ITEM")).toInt();
    t.descripcion = Db::text(q, QStringLiteral("DESCRIPCION"));
    t.tipoComprobante = Db::text(q, QStringLiteral("TIPOCOMPROBANTE"));
    t.cuentaDb = Db::text(q, QStringLiteral("CUENTADB"));
    t.cuentaCr = Db::text(q, QStringLiteral("CUENTACR"));
    t.cuentaDbp = Db::text(q, QStringLiteral("CUENTADBP"));
    t.cuentaIva = Db::text(q, QStringLiteral("CUENTAIVA"));
    t.porcentajeIva = Db::number(q, QStringLiteral("PORCENTAJEIVA"));
    t.cuentaRtf = Db::text(q, QStringLiteral("CUENTARTF"));
    t.porcentajeCree = Db::number(q, QStringLiteral("PORCENTAJECREE"));
    t.serieFac = Db::text(q, QStringLiteral("SERIEFAC"));
    t.resolucion = Db::text(q, QStringLiteral("RESOLUCIONFACTURACION"));
    return t;
}

// Ends in a WHERE clause so that callers can append " AND ..." filters and an ORDER BY. Only rows
// with TIPO 'C' of the company count as invoice types.
const QString kColumnasTipo = QStringLiteral(
    "SELECT CODIGOCOMPANIA, ITEM, DESCRIPCION, TIPOCOMPROBANTE, CUENTADB, CUENTACR, CUENTADBP, CUENTAIVA, "
    "PORCENTAJEIVA, CUENTARTF, PORCENTAJECREE, SERIEFAC, RESOLUCIONFACTURACION FROM FORMULARIOIMPUTACION "
    "WHERE CODIGOCOMPANIA = ? AND TIPO = 'C'");

// A third party from TERCEROS. `existe` false means no row for the NIT, and then the name is
// kNoAsignado.
struct Tercero
{
    bool existe = false;
    QString nombre;
    QString direccion, telefono, email;
};

// Looks up by exact NIT. Callers that need a real customer check `existe`, because a missing one
// still yields a usable name.
Tercero tercero(const QSqlDatabase &db, double nit)
{
    Tercero t;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT RAZONSOCIAL, DIRECCION, TELEFONO, EMAIL FROM TERCEROS WHERE NIT = ?"),
                           {nit});
    if (Db::next(q)) {
        t.existe = true;
        t.nombre = Db::text(q, 0);
        t.direccion = Db::text(q, 1);
        t.telefono = Db::text(q, 2);
        t.email = Db::text(q, 3);
    } else {
        t.nombre = kNoAsignado;
    }
    return t;
}

// The accounts a booking writes must be posting accounts of the chart.
QString cuentaNoValida(const QSqlDatabase &db, const QString &cuenta, const QString &uso)
{
    // Checks run in order: blank, then absent from PLANUNICOCUENTAS, then MOVIMIENTO other than
    // "S". An empty string means the account may be posted to. `uso` names the account's role in
    // the message, and the account is trimmed before lookup and display.
    if (cuenta.trimmed().isEmpty())
        return QStringLiteral("Falta la cuenta de %1: revise las cuentas contables del tipo de factura").arg(uso);
    const QVariant mov = Db::scalar(db, QStringLiteral("SELECT MOVIMIENTO FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                                    {cuenta.trimmed()});
    // Db::scalar gives an invalid QVariant when no row matched, which marks an account missing
    // from the chart.
    if (!mov.isValid())
        return QStringLiteral("La cuenta %1 (%2) no existe en el plan de cuentas").arg(cuenta.trimmed(), uso);
    if (Db::valueText(mov) != QLatin1String("S"))
        return QStringLiteral("La cuenta %1 (%2) no es una cuenta de movimiento").arg(cuenta.trimmed(), uso);
    return {};
}

struct Compania
{
    double nit = 0;
    QString ctaReteIva, ctaReteIca, ctaCree, ctaCreeAsumida;
    QString resolucion, codigoCiudad;
};

// nullopt when the company code has no COMPANIA row. completar goes on without it, but nueva and
// construirAsiento refuse.
std::optional<Compania> compania(const QSqlDatabase &db, const QString &codigo)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT NIT, CTARETEIVA, CTARETEICA, CTACREE, CTACREEASUMIDA, "
                                          "RESOLUCIONFACTURACION, CODIGOCIUDAD FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                           {codigo});
    if (!Db::next(q))
        return std::nullopt;
    Compania c;
    c.nit = Db::number(q, 0);
    c.ctaReteIva = Db::text(q, 1);
    c.ctaReteIca = Db::text(q, 2);
    c.ctaCree = Db::text(q, 3);
    c.ctaCreeAsumida = Db::text(q, 4);
    c.resolucion = Db::text(q, 5);
    c.codigoCiudad = Db::text(q, 6);
    return c;
}

// An empty string is stored as a typed null QString, so the column gets NULL rather than ''.
// Callers apply it after left(n), so text cut to the column size is still treated the same way.
QVariant nulo(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

} // namespace

// --- Types ------------------------------------------------------------------

QVector<TipoFactura> tiposFactura(const QSqlDatabase &db, const QString &compania)
{
    QVector<TipoFactura> r;
    // Ordered by ITEM, the order the types are offered in.
    QSqlQuery q = Db::exec(db, kColumnasTipo + QStringLiteral(" ORDER BY ITEM"), {compania});
    while (Db::next(q))
        r.append(tipoDe(q));
    return r;
}

// When several type rows share TIPOCOMPROBANTE, the one with the lowest ITEM wins.
std::optional<TipoFactura> tipoFactura(const QSqlDatabase &db, const QString &compania, const QString &tipoComprobante)
{
    QSqlQuery q = Db::exec(db, kColumnasTipo + QStringLiteral(" AND TIPOCOMPROBANTE = ? ORDER BY ITEM"),
                           {compania, tipoComprobante});
    if (!Db::next(q))
        return std::nullopt;
    return tipoDe(q);
}

// --- Rules --------------------------------------------------------------------

double totalLinea(double cantidad, double valorUnidad) { return Fmt::Round2(cantidad * valorUnidad); }
// Same product, rounded with Fmt::RoundPesos instead of Round2, for display.
double totalEnPantalla(double cantidad, double valorUnidad) { return Fmt::RoundPesos(cantidad * valorUnidad); }

// Zero when the line is not taxed. With porcentaje 19 and total 1000, this gives 19 × 1000 / 100 =
// 190, which RoundPesos then rounds.
double ivaLinea(bool conIva, double porcentaje, double total)
{
    return conIva ? Fmt::RoundPesos(porcentaje * total / 100.0) : 0.0;
}

// CREE is a percentage of the subtotal, rounded with RoundPesos. It is booked only when asked for,
// and calcularTotales never subtracts it from the total.
double valorCree(double porcentaje, double subtotal) { return Fmt::RoundPesos(porcentaje * subtotal / 100.0); }

// Quantity is checked before unit value, so only the first problem is reported. Zero passes.
// Values are shown with up to four decimals. An empty string means the line is acceptable.
QString lineaNegativa(const Linea &l, const QString &nombre)
{
    const QString mascara = QStringLiteral("#,##0.####");
    if (l.cantidad < 0)
        return QStringLiteral("%1: la cantidad no puede ser negativa (%2)").arg(nombre, Fmt::formatFloat(mascara, l.cantidad));
    if (l.valorUnidad < 0)
        return QStringLiteral("%1: el valor unidad no puede ser negativo (%2)")
            .arg(nombre, Fmt::formatFloat(mascara, l.valorUnidad));
    return {};
}

namespace {

// The first negative line of `lineas` (named by its item, else by its place).
QString lineasNegativas(const QVector<Linea> &lineas)
{
    for (int i = 0; i < lineas.size(); ++i) {
        const Linea &l = lineas.at(i);
        // A stored line is named by its ITEM. A line not yet saved (item 0) is named by its
        // 1-based position, so the third new line shows as "Línea 3".
        const QString m = lineaNegativa(l, QStringLiteral("Línea %1").arg(l.item > 0 ? l.item : i + 1));
        if (!m.isEmpty())
            return m;
    }
    return {};
}

} // namespace

// Recomputes every line's total and IVA from quantity and unit value, then the header sums. Only
// taxed lines enter the IVA base. Each sum is rounded once at the end, not per addition. Example:
// a taxed 1000 line at 19% and an untaxed 500 line, with 25 withheld at source, give subtotal
// 1500, ivaBase 1000, valorIva 190 and total 1500 + 190 − 25 = 1665.
void calcularTotales(Factura &f)
{
    f.ivaBase = f.valorIva = f.subtotal = 0;
    for (Linea &l : f.lineas) {
        l.valorTotal = totalLinea(l.cantidad, l.valorUnidad);
        l.valorIva = ivaLinea(l.iva, l.porcentajeIva, l.valorTotal);
        if (l.iva) {
            f.ivaBase += l.valorTotal;
            f.valorIva += l.valorIva;
        }
        f.subtotal += l.valorTotal;
    }
    f.ivaBase = Fmt::Round2(f.ivaBase);
    f.valorIva = Fmt::Round2(f.valorIva);
    f.subtotal = Fmt::Round2(f.subtotal);
    // Withholdings, advance and discount lower the total. CREE does not, so the result can go
    // below zero, a case construirAsiento refuses.
    f.total = Fmt::Round2(f.subtotal + f.valorIva
                          - (f.valorRetFte + f.valorRetIva + f.anticipo + f.descuento + f.valorRetIca));
}

// Zero days means the invoice is due on its own date.
QDate vencimiento(const QDate &fecha, int diasCredito) { return fecha.addDays(diasCredito); }

// Only more than one day of credit counts as credit, so 0 and 1 both print CONTADO.
QString formaPago(int diasCredito) { return diasCredito > 1 ? kCredito : kContado; }

// A change is free when the invoice was never recorded (invalid fechaGrabacion) or its date equals
// the recording day. Otherwise only the listed user names pass. They are compared after trimming
// and with exact case, so "admin" does not pass. Example: an invoice dated the 3rd, recorded on
// the 5th and changed by any other user gets kSoloAdministrador.
QString protegeCambio(const QDate &fechaFactura, const QDateTime &fechaGrabacion, const QString &nombreUsuario)
{
    if (!fechaGrabacion.isValid() || fechaFactura == fechaGrabacion.date())
        return {};
    static const QSet<QString> privilegiados = {QStringLiteral("Administrador"), QStringLiteral("TESORERA"),
                                                QStringLiteral("ADMIN")};
    return privilegiados.contains(nombreUsuario.trimmed()) ? QString() : kSoloAdministrador;
}

// --- Writing --------------------------------------------------------------------

Facturador::Facturador(QSqlDatabase db, int codigoUsuario) : m_db(std::move(db)), m_usuario(codigoUsuario) {}

namespace {

template <typename F>
Resultado unaTransaccion(F &&trabajo, const QString &siFalla)
{
    try {
        return Db::enTurno(std::forward<F>(trabajo), kOcupado, 5, true);
    } catch (const Db::DbError &e) {
        Resultado r;
        // A refusal meant for the user keeps its own text. Any other database failure gets the
        // caller's prefix, such as "No se grabó la factura: ", before Db::userMessage.
        r.mensaje = e.isForUser() ? e.message() : siFalla + Db::userMessage(e);
        return r;
    }
}

} // namespace

// Fills in and checks an invoice before it is first written. The checks come in a fixed order, and
// the first failure's message is returned: type exists, customer exists, at least one line, no
// negative line. The company is optional here: without it, the city and the resolution text simply
// stay unset. On success, totals are recomputed and an empty string is returned.
QString Facturador::completar(Factura &f) const
{
    const std::optional<TipoFactura> tipo = tipoFactura(m_db, f.compania, f.tipo);
    if (!tipo)
        return kTipoNoExiste;
    const std::optional<Compania> cia = compania(m_db, f.compania);
    const Tercero cliente = tercero(m_db, f.nit);
    if (!cliente.existe)
        return kClienteNoExiste;
    if (f.lineas.isEmpty())
        return kSinLineas;
    if (const QString m = lineasNegativas(f.lineas); !m.isEmpty())
        return m;
    f.cuentaCr = tipo->cuentaCr;
    f.cuentaDb = tipo->cuentaDb;
    f.cuentaIva = tipo->cuentaIva;
    f.ivaPorcentaje = tipo->porcentajeIva;
    // A line without its own account gets the type's income account, the one stored with the line.
    for (Linea &l : f.lineas)
        if (l.cuenta.trimmed().isEmpty())
            l.cuenta = tipo->cuentaCr;
    // The billing address falls back to the invoice address and then to the customer's. The
    // invoice address is filled after it, so both end up set whenever the customer has one.
    if (f.direccionF.isEmpty())
        f.direccionF = f.direccionI.isEmpty() ? cliente.direccion : f.direccionI;
    if (f.direccionI.isEmpty())
        f.direccionI = cliente.direccion;
    if (f.telefonoF.isEmpty())
        f.telefonoF = cliente.telefono;
    if (f.telefonoI.isEmpty())
        f.telefonoI = cliente.telefono;
    if (f.emailF.isEmpty())
        f.emailF = cliente.email;
    if (f.codigoCiudadF.isEmpty() && cia)
        f.codigoCiudadF = cia->codigoCiudad;
    // Only a null detalle takes the company's resolution text. An empty but non-null detalle stays
    // empty.
    if (f.detalle.isNull() && cia)
        f.detalle = cia->resolucion;
    if (!f.fechaGrabacion.isValid())
        f.fechaGrabacion = QDateTime::currentDateTime();
    calcularTotales(f);
    return {};
}

// Works on a copy, so the caller's invoice keeps its values. Validation runs once, outside the
// transaction. A retry reuses the completed copy and only takes a new number and inserts again.
Resultado Facturador::crear(const Factura &entrada)
{
    Factura f = entrada;
    Resultado r;
    r.mensaje = completar(f);
    if (!r.mensaje.isEmpty())
        return r;
    return unaTransaccion(
        [&] {
            Db::Transaction t(m_db);
            // Takes the turn before reading the number. Without it, two users could both read the
            // same MAX and one insert would hit a duplicate key.
            const int numero = tomarNumero(f.compania, f.tipo);
            insertarFactura(f, numero);
            t.commit();
            Resultado hecho;
            hecho.ok = true;
            hecho.numero = numero;
            hecho.total = f.total;
            return hecho;
        },
        QStringLiteral("No se grabó la factura: "));
}

// Writes one header and its lines within the caller's transaction. VALOR and SUBTOTAL both take
// the subtotal. VALOR6, VALOR11 and VALOR21 hold the advance, CREE and discount, the same columns
// leer reads them from. Text is cut to the column sizes (60, 20, 5, 1, 300) before writing.
void Facturador::insertarFactura(const Factura &f, int numero)
{
    Db::exec(m_db,
             Db::insertSql(QStringLiteral("FACTURACIONFIJAIMP"),
                           {QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("TIPO"), QStringLiteral("CONSECUTIVO"),
                            QStringLiteral("NIT"), QStringLiteral("DIRECCIONI"), QStringLiteral("TELEFONOI"),
                            QStringLiteral("CODIGOCIUDADI"), QStringLiteral("DIRECCIONF"),
                            QStringLiteral("TELEFONOF"), QStringLiteral("CODIGOCIUDADF"), QStringLiteral("EMAILF"),
                            QStringLiteral("DIAFACTURA"), QStringLiteral("VALOR"), QStringLiteral("SUBTOTAL"),
                            QStringLiteral("IVABASE"), QStringLiteral("IVAPORCENTAJE"), QStringLiteral("VALORIVA"),
                            QStringLiteral("VALORRETFTE"), QStringLiteral("VALORRETIVA"),
                            QStringLiteral("VALORRETICA"), QStringLiteral("VALOR6"), QStringLiteral("VALOR11"),
                            QStringLiteral("VALOR21"), QStringLiteral("TOTAL"), QStringLiteral("CUENTACR"),
                            QStringLiteral("CUENTADB"), QStringLiteral("CUENTAIVA"), QStringLiteral("STATUS"),
                            QStringLiteral("FECHAFACTURACION"), QStringLiteral("FECHAGRABACION"),
                            QStringLiteral("MONEDA"), QStringLiteral("TASA"), QStringLiteral("DETALLE")}),
             {f.compania, f.tipo, numero, f.nit, f.direccionI.left(60), f.telefonoI.left(20),
              nulo(f.codigoCiudadI.left(5)), f.direccionF.left(60), f.telefonoF.left(20),
              nulo(f.codigoCiudadF.left(5)), f.emailF.left(60), f.diaFactura, f.subtotal, f.subtotal,
              f.ivaBase, f.ivaPorcentaje, f.valorIva, f.valorRetFte, f.valorRetIva, f.valorRetIca, f.anticipo,
              f.cree, f.descuento, f.total, nulo(f.cuentaCr), nulo(f.cuentaDb), nulo(f.cuentaIva),
              nulo(f.status.left(1)), dia(f.fecha), f.fechaGrabacion, nulo(f.moneda.left(5)), f.tasa,
              f.detalle.left(300)});
    // Prepared once and run for each line. finish is reached only when every run succeeded.
    Db::Statement linea(m_db,
                        Db::insertSql(QStringLiteral("FACTURACIONFIJADIMP"),
                                      {QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("TIPO"),
                                       QStringLiteral("CONSECUTIVO"), QStringLiteral("ITEM"),
                                       QStringLiteral("CENTROCOSTO"), QStringLiteral("CUENTA"),
                                       QStringLiteral("CANTIDAD"), QStringLiteral("VALORUNIDAD"),
                                       QStringLiteral("IVA"), QStringLiteral("PORCENTAJEIVA"),
                                       QStringLiteral("VALORIVA"), QStringLiteral("VALORTOTAL"),
                                       QStringLiteral("NIT"), QStringLiteral("PLACA"),
                                       QStringLiteral("DETALLE")}),
                        QStringLiteral("FACTURACIONFIJADIMP"));
    int item = 0;
    // Lines are numbered 1, 2, 3… in the order given, whatever their `item` says.
    // crearYContabilizar renumbers the same way beforehand so that its booking's items match.
    for (const Linea &l : f.lineas) {
        ++item;
        linea.run({f.compania, f.tipo, numero, item, nulo(l.centroCosto.left(6)), nulo(l.cuenta.left(16)),
                   l.cantidad, l.valorUnidad, l.iva ? QStringLiteral("S") : QStringLiteral("N"),
                   l.porcentajeIva, l.valorIva, l.valorTotal, l.nit, nulo(l.placa.left(6)),
                   l.detalle.left(300)});
    }
    linea.finish();
}

int Facturador::tomarNumero(const QString &compania, const QString &tipo)
{
    // Must run inside an open transaction, so that the lock taken by tomarTurno is held until the
    // insert that uses the number commits.
    tomarTurno(m_db, compania, tipo);
    return tomarNumeroSinTurno(compania, tipo);
}

int Facturador::tomarNumeroSinTurno(const QString &compania, const QString &tipo) const
{
    // MAX is NULL for a company and type without invoices, which toInt reads as 0, so the first
    // invoice is number 1.
    return Db::scalar(m_db,
                      QStringLiteral("SELECT MAX(CONSECUTIVO) FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND "
                                     "TIPO = ?"),
                      {compania, tipo})
               .toInt()
           + 1;
}

// Inserts an empty invoice header to be filled in later. Its NIT is 1, all amounts are 0, TASA is
// 1 and MONEDA is '1', and DETALLE holds the company's resolution text. The accounts and IVA rate
// are the type's. A missing type or company both give kTipoNoExiste.
Resultado Facturador::nueva(const QString &compania_, const QString &tipo_, const QDate &fecha)
{
    const std::optional<TipoFactura> tipo = tipoFactura(m_db, compania_, tipo_);
    const std::optional<Compania> cia = compania(m_db, compania_);
    if (!tipo || !cia) {
        Resultado r;
        r.mensaje = kTipoNoExiste;
        return r;
    }
    return unaTransaccion(
        [&] {
            Db::Transaction t(m_db);
            const int numero = tomarNumero(compania_, tipo_);
            Db::exec(m_db,
                     QStringLiteral("INSERT INTO FACTURACIONFIJAIMP (CODIGOCOMPANIA, TIPO, CONSECUTIVO, NIT, CUENTACR, "
                                    "CUENTADB, CUENTAIVA, IVAPORCENTAJE, FECHAFACTURACION, VALORRETFTE, VALORRETIVA, "
                                    "VALORRETICA, VALOR6, VALOR11, VALOR21, VALOR, SUBTOTAL, IVABASE, VALORIVA, TOTAL, "
                                    "DIAFACTURA, TASA, MONEDA, DETALLE, FECHAGRABACION, CODIGOCIUDADF) VALUES "
                                    "(?, ?, ?, 1, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, '1', ?, ?, ?)"),
                     {compania_, tipo_, numero, nulo(tipo->cuentaCr), nulo(tipo->cuentaDb), nulo(tipo->cuentaIva),
                      tipo->porcentajeIva, dia(fecha), cia->resolucion.left(300), QDateTime::currentDateTime(),
                      nulo(cia->codigoCiudad.left(5))});
            t.commit();
            Resultado r;
            r.ok = true;
            r.numero = numero;
            return r;
        },
        QStringLiteral("No se grabó la factura: "));
}

void Facturador::protegerCambio(const QString &compania, const QString &tipo, int numero, const QDate &fecha,
                                const QString &nombreUsuario)
{
    // WITH LOCK holds the header row until the transaction ends, so two editors of one invoice
    // take turns, and contabilizarUnaVez's lock waits for them as well.
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT FECHAFACTURACION, FECHAGRABACION FROM FACTURACIONFIJAIMP WHERE "
                                          "CODIGOCOMPANIA = ? AND TIPO = ? AND CONSECUTIVO = ? WITH LOCK"),
                           {compania, tipo, numero});
    if (!Db::next(q))
        throw rechazo(kFacturaNoExiste);
    const QDate guardada = q.value(0).toDateTime().date();
    // A null `fecha` (line edits, customer change) checks the stored date. A header save checks
    // the date being written, so moving an invoice away from its recording day also needs a
    // privileged user.
    const QString m = Facturas::protegeCambio(fecha.isNull() ? guardada : fecha, q.value(1).toDateTime(),
                                              nombreUsuario);
    if (!m.isEmpty())
        throw rechazo(m);
}

// Must run inside the caller's transaction, after the lines were written. Totals come from the
// stored lines through calcularTotales. The accounts and IVA rate are refreshed only when the type
// still exists. Retentions, advance, discount and CREE are not written here. Returns the new
// total.
double Facturador::recalcular(const QString &compania, const QString &tipo, int numero)
{
    std::optional<Factura> f = leer(compania, tipo, numero);
    if (!f)
        throw rechazo(kFacturaNoExiste);
    calcularTotales(*f);
    if (const std::optional<TipoFactura> t = tipoFactura(m_db, compania, tipo)) {
        f->cuentaCr = t->cuentaCr;
        f->cuentaDb = t->cuentaDb;
        f->cuentaIva = t->cuentaIva;
        f->ivaPorcentaje = t->porcentajeIva;
    }
    for (const Linea &l : f->lineas)
        Db::exec(m_db,
                 QStringLiteral("UPDATE FACTURACIONFIJADIMP SET VALORTOTAL = ?, VALORIVA = ? WHERE CODIGOCOMPANIA = ? "
                                "AND TIPO = ? AND CONSECUTIVO = ? AND ITEM = ?"),
                 {l.valorTotal, l.valorIva, compania, tipo, numero, l.item});
    Db::exec(m_db,
             QStringLiteral("UPDATE FACTURACIONFIJAIMP SET VALOR = ?, SUBTOTAL = ?, IVABASE = ?, VALORIVA = ?, TOTAL = ?, "
                            "IVAPORCENTAJE = ?, CUENTACR = ?, CUENTADB = ?, CUENTAIVA = ? WHERE CODIGOCOMPANIA = ? AND "
                            "TIPO = ? AND CONSECUTIVO = ?"),
             {f->subtotal, f->subtotal, f->ivaBase, f->valorIva, f->total, f->ivaPorcentaje, nulo(f->cuentaCr),
              nulo(f->cuentaDb), nulo(f->cuentaIva), compania, tipo, numero});
    return f->total;
}

Resultado Facturador::guardarEncabezado(const Factura &f, const QString &nombreUsuario)
{
    // Passes the new date to cambiar, so protegeCambio judges the date being saved. Totals are
    // rewritten afterwards by recalcular inside cambiar.
    return cambiar(
        f.compania, f.tipo, f.consecutivo, f.fecha, nombreUsuario,
        [&] {
            Db::exec(m_db,
                     QStringLiteral("UPDATE FACTURACIONFIJAIMP SET NIT = ?, DIRECCIONI = ?, TELEFONOI = ?, "
                                    "CODIGOCIUDADI = ?, DIRECCIONF = ?, TELEFONOF = ?, CODIGOCIUDADF = ?, EMAILF = ?, "
                                    "DIAFACTURA = ?, VALORRETFTE = ?, VALORRETIVA = ?, VALORRETICA = ?, VALOR6 = ?, "
                                    "VALOR11 = ?, VALOR21 = ?, FECHAFACTURACION = ?, MONEDA = ?, TASA = ?, DETALLE = ?, "
                                    "STATUS = ? WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND CONSECUTIVO = ?"),
                     {f.nit, f.direccionI.left(60), f.telefonoI.left(20), nulo(f.codigoCiudadI.left(5)),
                      f.direccionF.left(60), f.telefonoF.left(20), nulo(f.codigoCiudadF.left(5)), f.emailF.left(60),
                      f.diaFactura, f.valorRetFte, f.valorRetIva, f.valorRetIca, f.anticipo, f.cree, f.descuento,
                      dia(f.fecha), nulo(f.moneda.left(5)), f.tasa, f.detalle.left(300), nulo(f.status.left(1)),
                      f.compania, f.tipo, f.consecutivo});
            // The header change writes no lines, so the Resultado reports 0 lines.
            return 0;
        },
        QStringLiteral("No se grabó la factura: "));
}

Resultado Facturador::asignarCliente(const QString &compania, const QString &tipo, int numero, double nit,
                                     const QString &nombreUsuario)
{
    // Checked before any transaction, so an unknown NIT is refused without locking anything.
    const Tercero c = tercero(m_db, nit);
    if (!c.existe) {
        Resultado r;
        r.mensaje = kClienteNoExiste;
        return r;
    }
    return cambiar(
        compania, tipo, numero, QDate(), nombreUsuario,
        [&] {
            // The customer's address and phone replace both the invoice and billing copies, and
            // the email replaces the billing one. City codes are left as they were.
            Db::exec(m_db,
                     QStringLiteral("UPDATE FACTURACIONFIJAIMP SET NIT = ?, DIRECCIONF = ?, DIRECCIONI = ?, "
                                    "TELEFONOF = ?, TELEFONOI = ?, EMAILF = ? WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                    "CONSECUTIVO = ?"),
                     {nit, c.direccion.left(60), c.direccion.left(60), c.telefono.left(20), c.telefono.left(20),
                      c.email.left(60), compania, tipo, numero});
            return 0;
        },
        QStringLiteral("No se grabó la factura: "));
}

// Completes a line outside any transaction. A blank account takes the type's income account, if
// the type exists. Total and IVA are recomputed here, so stored lines always agree with
// calcularTotales.
Linea Facturador::preparar(const QString &compania, const QString &tipo, const Linea &entrada) const
{
    Linea l = entrada;
    if (l.cuenta.trimmed().isEmpty())
        if (const std::optional<TipoFactura> t = tipoFactura(m_db, compania, tipo))
            l.cuenta = t->cuentaCr;
    l.valorTotal = totalLinea(l.cantidad, l.valorUnidad);
    l.valorIva = ivaLinea(l.iva, l.porcentajeIva, l.valorTotal);
    return l;
}

// Updates the line when `item` is set and a row with it exists. Otherwise the line is inserted. A
// line with item ≤ 0 gets MAX(ITEM) + 1, or 1 on an invoice without lines. A positive item that
// matches no row is inserted under that same number. Returns the item written.
int Facturador::escribirLinea(const QString &compania, const QString &tipo, int numero, const Linea &l)
{
    int item = l.item;
    const QVariantList valores = {nulo(l.centroCosto.left(6)), nulo(l.cuenta.left(16)), l.cantidad, l.valorUnidad,
                                  l.iva ? QStringLiteral("S") : QStringLiteral("N"), l.porcentajeIva, l.valorIva,
                                  l.valorTotal, l.nit, nulo(l.placa.left(6)), l.detalle.left(300)};
    // Stays default-constructed when no update runs. The `item <= 0` test is checked first, so
    // numRowsAffected is only read from an executed update.
    QSqlQuery q;
    if (item > 0)
        q = Db::exec(m_db,
                     QStringLiteral("UPDATE FACTURACIONFIJADIMP SET CENTROCOSTO = ?, CUENTA = ?, CANTIDAD = ?, "
                                    "VALORUNIDAD = ?, IVA = ?, PORCENTAJEIVA = ?, VALORIVA = ?, VALORTOTAL = ?, "
                                    "NIT = ?, PLACA = ?, DETALLE = ? WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                    "CONSECUTIVO = ? AND ITEM = ?"),
                     valores + QVariantList{compania, tipo, numero, item});
    if (item <= 0 || q.numRowsAffected() <= 0) {
        if (item <= 0)
            item = Db::scalar(m_db,
                              QStringLiteral("SELECT MAX(ITEM) FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? "
                                             "AND TIPO = ? AND CONSECUTIVO = ?"),
                              {compania, tipo, numero})
                       .toInt()
                   + 1;
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO FACTURACIONFIJADIMP (CENTROCOSTO, CUENTA, CANTIDAD, VALORUNIDAD, IVA, "
                                "PORCENTAJEIVA, VALORIVA, VALORTOTAL, NIT, PLACA, DETALLE, CODIGOCOMPANIA, TIPO, "
                                "CONSECUTIVO, ITEM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 valores + QVariantList{compania, tipo, numero, item});
    }
    return item;
}

Resultado Facturador::guardarLinea(const QString &compania, const QString &tipo, int numero, const Linea &entrada,
                                   const QString &nombreUsuario)
{
    // Refused before any transaction or lock, and the invoice number is still reported back to the
    // caller.
    if (const QString m = lineaNegativa(entrada, entrada.item > 0 ? QStringLiteral("Línea %1").arg(entrada.item)
                                                                  : QStringLiteral("Línea nueva"));
        !m.isEmpty()) {
        Resultado r;
        r.numero = numero;
        r.mensaje = m;
        return r;
    }
    const Linea l = preparar(compania, tipo, entrada);
    // Resultado.lineas carries the item number that escribirLinea returned, so a new line's number
    // reaches the caller.
    return cambiar(
        compania, tipo, numero, QDate(), nombreUsuario, [&] { return escribirLinea(compania, tipo, numero, l); },
        QStringLiteral("No se grabó la línea: "));
}

Resultado Facturador::agregarLineas(const QString &compania, const QString &tipo, int numero,
                                    const QVector<Linea> &lineas, const QString &nombreUsuario)
{
    if (const QString m = lineasNegativas(lineas); !m.isEmpty()) {
        Resultado r;
        r.numero = numero;
        r.mensaje = m;
        return r;
    }
    QVector<Linea> nuevas;
    for (const Linea &l : lineas) {
        nuevas.append(preparar(compania, tipo, l));
        // Forcing item 0 makes every given line a new row at the end of the invoice, even if it
        // came with an item number.
        nuevas.last().item = 0;
    }
    return cambiar(
        compania, tipo, numero, QDate(), nombreUsuario,
        [&] {
            for (const Linea &l : nuevas)
                escribirLinea(compania, tipo, numero, l);
            // The count of lines added becomes Resultado.lineas.
            return int(nuevas.size());
        },
        QStringLiteral("No se grabaron las líneas: "));
}

Resultado Facturador::borrarLinea(const QString &compania, const QString &tipo, int numero, int item,
                                  const QString &nombreUsuario)
{
    return cambiar(
        compania, tipo, numero, QDate(), nombreUsuario,
        [&] {
            // Deleting an item that does not exist changes nothing and still reports success. The
            // totals are recomputed afterwards by cambiar.
            Db::exec(m_db,
                     QStringLiteral("DELETE FROM FACTURACIONFIJADIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                    "CONSECUTIVO = ? AND ITEM = ?"),
                     {compania, tipo, numero, item});
            return 0;
        },
        QStringLiteral("No se borró la línea: "));
}

// Reads the header and its lines without locking. Values are read with a running column index, so
// the order of fields below must match the select list exactly. Returns nullopt when the header
// row does not exist, even if line rows do.
std::optional<Factura> Facturador::leer(const QString &compania, const QString &tipo, int numero) const
{
    QSqlQuery q = Db::exec(
        m_db,
        QStringLiteral("SELECT NIT, DIRECCIONI, TELEFONOI, CODIGOCIUDADI, DIRECCIONF, TELEFONOF, CODIGOCIUDADF, EMAILF, "
                       "DIAFACTURA, SUBTOTAL, IVABASE, IVAPORCENTAJE, VALORIVA, VALORRETFTE, VALORRETIVA, VALORRETICA, "
                       "VALOR6, VALOR11, VALOR21, TOTAL, CUENTACR, CUENTADB, CUENTAIVA, STATUS, FECHAFACTURACION, "
                       "FECHAGRABACION, MONEDA, TASA, DETALLE FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND "
                       "TIPO = ? AND CONSECUTIVO = ?"),
        {compania, tipo, numero});
    if (!Db::next(q))
        return std::nullopt;
    Factura f;
    f.compania = compania;
    f.tipo = tipo;
    f.consecutivo = numero;
    int c = 0;
    f.nit = Db::number(q, c++);
    f.direccionI = Db::text(q, c++);
    f.telefonoI = Db::text(q, c++);
    f.codigoCiudadI = Db::text(q, c++);
    f.direccionF = Db::text(q, c++);
    f.telefonoF = Db::text(q, c++);
    f.codigoCiudadF = Db::text(q, c++);
    f.emailF = Db::text(q, c++);
    f.diaFactura = q.value(c++).toInt();
    f.subtotal = Db::number(q, c++);
    f.ivaBase = Db::number(q, c++);
    f.ivaPorcentaje = Db::number(q, c++);
    f.valorIva = Db::number(q, c++);
    f.valorRetFte = Db::number(q, c++);
    f.valorRetIva = Db::number(q, c++);
    f.valorRetIca = Db::number(q, c++);
    f.anticipo = Db::number(q, c++);
    f.cree = Db::number(q, c++);
    f.descuento = Db::number(q, c++);
    f.total = Db::number(q, c++);
    f.cuentaCr = Db::text(q, c++);
    f.cuentaDb = Db::text(q, c++);
    f.cuentaIva = Db::text(q, c++);
    f.status = Db::text(q, c++);
    f.fecha = q.value(c++).toDateTime().date();
    f.fechaGrabacion = q.value(c++).toDateTime();
    f.moneda = Db::text(q, c++);
    f.tasa = Db::number(q, c++);
    f.detalle = Db::text(q, c++);

    // Lines come back ordered by ITEM. mismosDatos compares invoices line by line in this order.
    QSqlQuery l = Db::exec(m_db,
                           QStringLiteral("SELECT ITEM, CENTROCOSTO, CUENTA, CANTIDAD, VALORUNIDAD, IVA, PORCENTAJEIVA, "
                                          "VALORIVA, VALORTOTAL, NIT, PLACA, DETALLE FROM FACTURACIONFIJADIMP WHERE "
                                          "CODIGOCOMPANIA = ? AND TIPO = ? AND CONSECUTIVO = ? ORDER BY ITEM"),
                           {compania, tipo, numero});
    while (Db::next(l)) {
        Linea x;
        x.item = l.value(0).toInt();
        x.centroCosto = Db::text(l, 1);
        x.cuenta = Db::text(l, 2);
        x.cantidad = Db::number(l, 3);
        x.valorUnidad = Db::number(l, 4);
        // Any IVA value other than "S" counts as untaxed.
        x.iva = Db::text(l, 5) == QLatin1String("S");
        x.porcentajeIva = Db::number(l, 6);
        x.valorIva = Db::number(l, 7);
        x.valorTotal = Db::number(l, 8);
        x.nit = Db::number(l, 9);
        x.placa = Db::text(l, 10);
        x.detalle = Db::text(l, 11);
        f.lineas.append(x);
    }
    return f;
}

// --- Booking ----------------------------------------------------------------------

namespace {

// Thrown inside the booking's transaction (past the voucher writer, which
// would write the same stale voucher again) when the invoice changed.
struct Cambiada
{
};

// What a booking was built from: an invoice whose data differ from these when
// its row is locked was changed by another user meanwhile.
bool mismosDatos(const Factura &a, const Factura &b)
{
    // Compares only the inputs a booking is built from. Totals are derived from these, and
    // address, status and detalle of the header are left out. Amounts are compared exactly, not
    // with Fmt::sameAmount.
    if (a.nit != b.nit || a.fecha != b.fecha || a.diaFactura != b.diaFactura || a.tasa != b.tasa
        || a.moneda != b.moneda || a.valorRetFte != b.valorRetFte || a.valorRetIva != b.valorRetIva
        || a.valorRetIca != b.valorRetIca || a.anticipo != b.anticipo || a.descuento != b.descuento
        || a.cree != b.cree || a.lineas.size() != b.lineas.size())
        return false;
    for (int i = 0; i < a.lineas.size(); ++i) {
        const Linea &x = a.lineas[i], &y = b.lineas[i];
        // Lines are matched position by position, so a line deleted and another added with the
        // same values still counts as a change when their items differ.
        if (x.item != y.item || x.cantidad != y.cantidad || x.valorUnidad != y.valorUnidad || x.iva != y.iva
            || x.porcentajeIva != y.porcentajeIva || x.cuenta != y.cuenta || x.nit != y.nit || x.placa != y.placa
            || x.centroCosto != y.centroCosto || x.detalle != y.detalle)
            return false;
    }
    return true;
}

// The booking of an invoice as it is going to be written: every check made,
// nothing written yet.
struct Asiento
{
    // A copy of the invoice after calcularTotales, with the type's accounts and the CREE value of
    // this booking. escribirContabilizacion stores exactly these.
    Factura f;              // with the totals, accounts and CREE it is booked with
    Voucher v;
    // What the customer owes in pesos: the sale row less the advance.
    double cxcValor = 0;
    QDateTime vence;
    QString nombre;
    // True when the invoice's rate is above 1, meaning a foreign-currency invoice.
    bool extranjera = false;
};

// Builds the booking of invoice `f` as number `numero` and checks it: the
// type, the lines, the open period, a total above zero, the customer, the
// trip sheets, every account, the balance, and the voucher of the number
// (for a new invoice it must be free; otherwise it may only be an earlier
// booking of this invoice). Empty when it can be written, else the refusal.
QString construirAsiento(const QSqlDatabase &db, const Factura &leida, int numero,
                         const Facturador::Opciones &opciones, bool nueva, Asiento *asiento)
{
    // Fills `asiento` only when every check passes. On a refusal it returns the message and leaves
    // `asiento` untouched. Nothing is written. The database is only read, so the caller may run
    // this outside or inside a transaction.
    const bool causarCree = opciones.causarCree;
    Factura f = leida;
    const std::optional<TipoFactura> tipo = tipoFactura(db, f.compania, f.tipo);
    const std::optional<Compania> cia = compania(db, f.compania);
    if (!tipo || !cia)
        return kTipoNoExiste;
    if (f.lineas.isEmpty())
        return kSinLineas;
    if (const QString m = lineasNegativas(f.lineas); !m.isEmpty())
        return m;
    // The period is judged by the invoice date, and ValidaPeriodo's own message is the refusal.
    const QString periodo = ValidaPeriodo(db, f.compania, f.fecha);
    if (periodo != kPeriodoOk)
        return periodo;
    // The totals as the invoice shows them before it is printed, with the
    // type's accounts and rate copied again.
    calcularTotales(f);
    f.cuentaCr = tipo->cuentaCr;
    f.cuentaDb = tipo->cuentaDb;
    f.cuentaIva = tipo->cuentaIva;
    f.ivaPorcentaje = tipo->porcentajeIva;
    // Without causarCree the CREE is 0 even if one was stored, and escribirContabilizacion then
    // stores that 0.
    f.cree = causarCree ? valorCree(tipo->porcentajeCree, f.subtotal) : 0.0;
    // An invoice paid in full by its advance (or brought to zero by its
    // discount) is booked with a receivable of zero; only a total below zero
    // is refused.
    if (Fmt::Round2(f.total) < 0)
        return kTotalNegativo;

    const Tercero cliente = tercero(db, f.nit);
    if (!cliente.existe)
        return kClienteNoExiste;
    const QString nombre = cliente.nombre;

    // Detailed by trip sheet: the sheets of the invoice stand for its lines
    // with a plate, and must add up to them.
    QVector<Planillas::Planilla> cumplidos;
    QString cuentaCumplidos;
    // The trip sheets linked to this invoice number and customer stand in for the plated lines.
    // For example, plated lines of 600 and 400 need sheets whose invoice values add up to 1000,
    // compared with Fmt::sameAmount. Otherwise both sums are reported.
    if (opciones.detallarCumplidos) {
        if (!opciones.vehiculos.isValid() || !opciones.vehiculos.isOpen())
            return kSinVehiculos;
        cumplidos = Planillas::listar(opciones.vehiculos, f.nit, Planillas::Vista::DeLaFactura, numero);
        cuentaCumplidos = Planillas::cuentaAdministracion(opciones.vehiculos);
        double conPlaca = 0, deCumplidos = 0;
        for (const Linea &l : f.lineas)
            if (!l.placa.trimmed().isEmpty())
                conPlaca += l.valorTotal;
        for (const Planillas::Planilla &p : cumplidos)
            deCumplidos += p.valorFactura;
        if (!Fmt::sameAmount(conPlaca, deCumplidos)) {
            const QString mascara = QStringLiteral("#,##0.00");
            return kCumplidosNoCuadran.arg(Fmt::formatFloat(mascara, deCumplidos), Fmt::formatFloat(mascara, conPlaca));
        }
    }
    // A rate of 1 or less is taken as pesos, so a rate of 0 also books amounts unchanged.
    const bool extranjera = f.tasa > 1;
    const QDateTime vence = dia(vencimiento(f.fecha, f.diaFactura));
    const QString doc = documento(numero);
    // Peso amount of an invoice amount.
    auto pesos = [&](double v) { return extranjera ? Fmt::RoundPesos(v * f.tasa) : v; };

    QVector<VoucherLine> lineas;
    QStringList errores;
    // Each row's account is checked as it is added. Distinct errors are collected rather than
    // stopping, so one refusal lists every bad account. The returned reference points into
    // `lineas`, so callers set plate and centre before the next call, which may move the rows.
    // Foreign rows also keep the invoice-currency amount and rate.
    auto fila = [&](QChar lado, const QString &cuenta, double valor, const QString &detalle, double nit,
                    const QString &uso) -> VoucherLine & {
        const QString e = cuentaNoValida(db, cuenta, uso);
        if (!e.isEmpty() && !errores.contains(e))
            errores << e;
        VoucherLine l = lado == QLatin1Char('D') ? VoucherLine::debito(cuenta, pesos(valor), detalle)
                                                  : VoucherLine::credito(cuenta, pesos(valor), detalle);
        l.nit = nit;
        l.documento = doc;
        l.fechaVencimiento = vence;
        if (extranjera) {
            l.tasa = f.tasa;
            l.valorOtraMoneda = valor;
            l.codigoMoneda = f.moneda;
            l.codigoUsuario = 1;
        } else {
            l.tasa = 1;
        }
        lineas.append(l);
        return lineas.last();
    };

    // Income, one row per line. The line's third party when it is a real one
    // other than the company, the customer otherwise.
    for (const Linea &l : f.lineas) {
        // Lines worth nothing are left out. When sheets are detailed, plated lines are left out
        // too, because their sheets credit the same income.
        if (l.valorTotal <= 0 || (opciones.detallarCumplidos && !l.placa.trimmed().isEmpty()))
            continue;
        // The line's third party is the company itself. Such a line is always credited to the
        // type's CUENTADBP account.
        const bool propio = l.nit == cia->nit;
        QString cuenta;
        // In foreign currency, the line's own account is used, falling back to CUENTADBP when it
        // is blank. In pesos, the type's income account wins and the line's account is used only
        // when the type has none.
        if (extranjera)
            cuenta = (propio || l.cuenta.isEmpty()) ? tipo->cuentaDbp : l.cuenta;
        else
            cuenta = propio ? tipo->cuentaDbp : (tipo->cuentaCr.isEmpty() ? l.cuenta : tipo->cuentaCr);
        // Credited to the line's third party when it is a real one (NIT above 1) other than the
        // company, and to the invoice customer otherwise.
        VoucherLine &v = fila(QLatin1Char('C'), cuenta, l.valorTotal, l.detalle,
                              (l.nit > 1 && !propio) ? l.nit : f.nit, QStringLiteral("ingreso"));
        v.placa = l.placa;
        v.centroCosto = l.centroCosto;
    }
    // One income credit per sheet on the administration account, with the sheet's plate as both
    // plate and cost centre, and the sheet number as its document.
    for (const Planillas::Planilla &p : cumplidos) {
        if (p.valorFactura <= 0)
            continue;
        VoucherLine &v = fila(QLatin1Char('C'), cuentaCumplidos, p.valorFactura,
                              Planillas::detalleContable(p.numero, nombre), f.nit,
                              QStringLiteral("ingreso de los cumplidos"));
        v.placa = p.placa;
        v.centroCosto = p.placa;
        v.documento = QString::number(p.numero);
    }
    // The advance is moved from the advance account to the customers' advance account. In pesos,
    // both rows also get the invoice's currency code, which fila sets only for foreign rows.
    if (f.anticipo > 0) {
        const QString detalle = QStringLiteral("Anticipo a ") + nombre;
        fila(QLatin1Char('D'), kCuentaAnticipo, f.anticipo, detalle, f.nit, QStringLiteral("anticipo"));
        fila(QLatin1Char('C'), kCuentaClientesAnticipo, f.anticipo, detalle, f.nit, QStringLiteral("anticipo"));
        if (!extranjera)
            lineas.last().codigoMoneda = lineas[lineas.size() - 2].codigoMoneda = f.moneda;
    }
    if (f.valorIva > 0)
        fila(QLatin1Char('C'), tipo->cuentaIva, f.valorIva, QStringLiteral("Iva a ") + nombre, f.nit,
             QStringLiteral("IVA"));
    if (f.valorRetFte > 0)
        fila(QLatin1Char('D'), tipo->cuentaRtf, f.valorRetFte, QStringLiteral("Rete.fuente a ") + nombre, f.nit,
             QStringLiteral("retención en la fuente"));
    if (f.valorRetIva > 0)
        fila(QLatin1Char('D'), cia->ctaReteIva, f.valorRetIva, QStringLiteral("Rete.Iva ") + nombre, f.nit,
             QStringLiteral("retención de IVA"));
    if (f.valorRetIca > 0)
        fila(QLatin1Char('D'), cia->ctaReteIca, f.valorRetIca, QStringLiteral("Rete.Ica ") + nombre, f.nit,
             QStringLiteral("retención de ICA"));
    // A discount lowers the income: a debit on the income account.
    if (f.descuento > 0) {
        // Credited income is lowered on the type's income account, or on the first line's account
        // when the type has none.
        const QString cuenta = tipo->cuentaCr.isEmpty() ? f.lineas.first().cuenta : tipo->cuentaCr;
        fila(QLatin1Char('D'), cuenta, f.descuento, QStringLiteral("Descuento a ") + nombre, f.nit,
             QStringLiteral("descuento"));
    }
    // The sale: what the customer owes before the advance is applied, so
    // that the customer's account ends at the invoice's total. In a foreign
    // currency it takes the peso difference, so that the voucher balances
    // whatever each row's rounding did.
    {
        // Debited at total plus advance. Example: subtotal 1000, IVA 190 and advance 300 give a
        // total of 890 and a sale debit of 1190. Credits 1000 + 190 + 300 then match debits 1190 +
        // 300.
        fila(QLatin1Char('D'), tipo->cuentaDb, f.total + f.anticipo, QStringLiteral("Venta a ") + nombre, f.nit,
             QStringLiteral("cuenta por cobrar"));
        if (extranjera) {
            double debitos = 0, creditos = 0;
            // Sums every row before the sale row and makes the sale row the difference. Peso
            // rounding of the other rows therefore cannot unbalance a foreign voucher.
            for (int i = 0; i + 1 < lineas.size(); ++i)
                (lineas[i].tipo == QLatin1Char('D') ? debitos : creditos) += lineas[i].valor;
            lineas.last().valor = Fmt::Round2(creditos - debitos);
        }
    }
    // Read before the CREE rows are appended, while the sale row is still the last one. In the
    // example above, 1190 − 300 leaves a receivable of 890.
    const double cxcValor = Fmt::Round2(lineas.last().valor - (f.anticipo > 0 ? pesos(f.anticipo) : 0.0));
    // The CREE debit and credit are equal, so they never change the balance or the receivable.
    if (causarCree && f.cree > 0) {
        const QString detalle = QStringLiteral("Cree ") + nombre;
        fila(QLatin1Char('D'), cia->ctaCree, f.cree, detalle, f.nit, QStringLiteral("CREE"));
        fila(QLatin1Char('C'), cia->ctaCreeAsumida, f.cree, detalle, f.nit, QStringLiteral("CREE asumido"));
    }
    // Reported only after every row was built, so all bad accounts appear in one message.
    if (!errores.isEmpty()) {
        return QStringLiteral("No se contabilizó la factura: ") + errores.join(QStringLiteral("; "));
    }
    {
        double debitos = 0, creditos = 0;
        for (const VoucherLine &l : lineas)
            (l.tipo == QLatin1Char('D') ? debitos : creditos) += l.valor;
        // Compared with Fmt::sameAmount, and the difference, debits minus credits, is shown with
        // two decimals.
        if (!Fmt::sameAmount(debitos, creditos)) {
            return QStringLiteral("No se contabilizó la factura: el comprobante no cuadra en %1")
                .arg(Fmt::formatFloat(QStringLiteral("#,##0.00"), debitos - creditos));
        }
    }

    // The voucher of this number must be this invoice's earlier booking (its
    // rows carry the invoice's document), never a voucher posted otherwise;
    // a new invoice finds its number free.
    if (VoucherWriter(db, 0).existe(f.compania, f.tipo, numero)
        && (nueva
            || Db::scalar(db,
                          QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND DOCUMENTO = ?"),
                          {f.compania, f.tipo, numero, doc})
                       .toInt()
                   == 0))
        return QStringLiteral("El comprobante %1 %2 ya existe y no es de esta factura: no se reemplaza")
            .arg(f.tipo)
            .arg(numero);

    // Reached only when nothing refused, which is the only case where the caller receives a filled
    // Asiento.
    asiento->f = f;
    asiento->v.compania = f.compania;
    asiento->v.tipo = f.tipo;
    asiento->v.numero = numero;
    asiento->v.fecha = dia(f.fecha);
    asiento->v.descripcion = QStringLiteral("Factura ") + doc + QStringLiteral(" a ") + nombre;
    asiento->v.lineas = lineas;
    asiento->cxcValor = cxcValor;
    asiento->vence = vence;
    asiento->nombre = nombre;
    asiento->extranjera = extranjera;
    return {};
}

// Inside the booking's transaction, after the voucher: the invoice keeps the
// totals it is booked with, and its receivable (the company's CXC row of
// this type and document) is written again. A receivable with payments is
// refused with `siAbonos`. Returns the receivable's number.
int escribirContabilizacion(const QSqlDatabase &db, int usuario, const Asiento &a, int numero, const QString &siAbonos)
{
    // Runs inside the voucher writer's transaction. It stores the booked totals, including CREE in
    // VALOR11, and the refreshed accounts, so the invoice shows what its voucher says.
    const Factura &f = a.f;
    const QString doc = documento(numero);
    Db::exec(db,
             QStringLiteral("UPDATE FACTURACIONFIJAIMP SET VALOR = ?, SUBTOTAL = ?, IVABASE = ?, VALORIVA = ?, "
                            "TOTAL = ?, VALOR11 = ?, IVAPORCENTAJE = ?, CUENTACR = ?, CUENTADB = ?, CUENTAIVA = ? "
                            "WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND CONSECUTIVO = ?"),
             {f.subtotal, f.subtotal, f.ivaBase, f.valorIva, f.total, f.cree, f.ivaPorcentaje, nulo(f.cuentaCr),
              nulo(f.cuentaDb), nulo(f.cuentaIva), f.compania, f.tipo, numero});
    for (const Linea &l : f.lineas)
        Db::exec(db,
                 QStringLiteral("UPDATE FACTURACIONFIJADIMP SET VALORTOTAL = ?, VALORIVA = ? WHERE "
                                "CODIGOCOMPANIA = ? AND TIPO = ? AND CONSECUTIVO = ? AND ITEM = ?"),
                 {l.valorTotal, l.valorIva, f.compania, f.tipo, numero, l.item});

    // The receivable of this invoice is the one of its company, type and
    // document: invoices of two types with the same number each keep
    // their own. A rebooking keeps the receivable's number.
    int propio = 0;
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT CONSECUTIVO, VALOR, APAGAR FROM CXC WHERE CODIGOCOMPANIA = ? "
                                              "AND CODIGOTIPODOCUMENTO = ? AND NUMERODOCUMENTO = ? WITH LOCK"),
                               {f.compania, f.tipo, doc});
        // Each row of this document is locked and checked. A row whose VALOR differs from APAGAR
        // has received payments, and the whole booking is refused with `siAbonos`.
        while (Db::next(q)) {
            if (!Fmt::sameAmount(Db::number(q, 1), Db::number(q, 2)))
                throw rechazo(siAbonos);
            // Several rows of one document keep the first one's number.
            if (propio == 0)
                propio = q.value(0).toInt();
        }
    }
    int cxcNumero = 0;
    // The old rows are deleted and a single row is inserted below under the same number, so a
    // rebooking never leaves two receivables.
    if (propio > 0) {
        Db::exec(db,
                 QStringLiteral("DELETE FROM CXC WHERE CODIGOCOMPANIA = ? AND CODIGOTIPODOCUMENTO = ? AND "
                                "NUMERODOCUMENTO = ?"),
                 {f.compania, f.tipo, doc});
        cxcNumero = propio;
    } else {
        // A new receivable takes the invoice's number when no other
        // receivable of the company holds it, else the highest plus one;
        // a number another user takes meanwhile is a duplicate key, and
        // the whole booking starts again.
        const bool libre = !Db::scalar(db, QStringLiteral("SELECT 1 FROM CXC WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                                       {f.compania, numero})
                                .isValid();
        // For example, invoice 57 takes receivable 57 when that number is free in the company.
        // Otherwise it takes the company's highest receivable number plus one.
        cxcNumero = libre ? numero
                          : Db::scalar(db, QStringLiteral("SELECT MAX(CONSECUTIVO) FROM CXC WHERE CODIGOCOMPANIA = ?"),
                                       {f.compania})
                                    .toInt()
                                + 1;
    }
    // VALOR and APAGAR both start at the receivable amount, meaning nothing paid yet. The cost
    // centre is "01" for foreign invoices and the user's code otherwise.
    Db::exec(db,
             Db::insertSql(QStringLiteral("CXC"),
                           {QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("CONSECUTIVO"),
                            QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("NITCLIENTE"),
                            QStringLiteral("CODIGOMONEDA"), QStringLiteral("VALOR"), QStringLiteral("APAGAR"),
                            QStringLiteral("FECHA"), QStringLiteral("FECHAVENCIMIENTO"),
                            QStringLiteral("NUMEROCUOTAS"), QStringLiteral("CODIGOCENTROCOSTO"),
                            QStringLiteral("CUENTACAUSADA"), QStringLiteral("DETALLE"), QStringLiteral("CAUSADO"),
                            QStringLiteral("STATUS"), QStringLiteral("CODIGOTIPODOCUMENTO"),
                            QStringLiteral("FECHAGRABACION"), QStringLiteral("TASACAMBIO")}),
             {f.compania, cxcNumero, doc, f.nit, QStringLiteral("1"), a.cxcValor, a.cxcValor, dia(f.fecha), a.vence, 1,
              a.extranjera ? QStringLiteral("01") : QString::number(usuario), nulo(f.cuentaDb),
              (a.extranjera ? QStringLiteral("Venta a ") + a.nombre : a.nombre).left(60), QStringLiteral("S"),
              QStringLiteral("G"), f.tipo, QDateTime::currentDateTime(), a.extranjera ? f.tasa : 1.0});
    return cxcNumero;
}

} // namespace

// Reports whether the invoice is booked, without locking: a voucher row carrying its document, a
// CXC row of its type and document, the first such row's number, and whether any row has payments.
Facturador::Contabilizacion Facturador::contabilizacion(const QString &compania, const QString &tipo, int numero) const
{
    Contabilizacion c;
    const QString doc = documento(numero);
    c.comprobante = Db::scalar(m_db,
                               QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                              "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND DOCUMENTO = ?"),
                               {compania, tipo, numero, doc})
                        .toInt()
                    > 0;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT CONSECUTIVO, VALOR, APAGAR FROM CXC WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPODOCUMENTO = ? AND NUMERODOCUMENTO = ?"),
                           {compania, tipo, doc});
    while (Db::next(q)) {
        if (c.cxc == 0)
            c.cxc = q.value(0).toInt();
        c.cuentaPorCobrar = true;
        if (!Fmt::sameAmount(Db::number(q, 1), Db::number(q, 2)))
            c.abonada = true;
    }
    return c;
}

// Convenience form that only sets causarCree and uses default values for the other options.
Resultado Facturador::contabilizar(const QString &compania, const QString &tipo, int numero, bool causarCree)
{
    Opciones o;
    o.causarCree = causarCree;
    return contabilizar(compania, tipo, numero, o);
}

Resultado Facturador::contabilizar(const QString &compania, const QString &tipo, int numero, const Opciones &opciones)
{
    // One attempt reads the invoice, builds the voucher and writes it; an
    // attempt that finds the invoice changed by another user when it locks
    // it starts again from the reading.
    try {
        // The whole attempt, reading included, runs again when the voucher writer's callback finds
        // the invoice changed. Cambiada is turned into a Db::DbError here so that Db::enTurno
        // deals with it as with its other failures.
        return Db::enTurno(
            [&] {
                try {
                    return contabilizarUnaVez(compania, tipo, numero, opciones);
                } catch (const Cambiada &) {
                    throw Db::DbError(QStringLiteral("La factura cambió mientras se contabilizaba"), -913);
                }
            },
            kOcupado, 5, true);
    } catch (const Db::DbError &e) {
        // The invoice number is reported even on failure, with the same user or prefixed message
        // rule as unaTransaccion.
        Resultado r;
        r.numero = numero;
        r.mensaje = e.isForUser() ? e.message() : QStringLiteral("No se contabilizó la factura: ") + Db::userMessage(e);
        return r;
    }
}

// One attempt. The invoice is read and the booking built and checked outside any transaction.
// VoucherWriter::reemplazar then writes the voucher, and inside its transaction `tambien` locks,
// compares and writes the invoice's totals and receivable.
Resultado Facturador::contabilizarUnaVez(const QString &compania, const QString &tipo, int numero,
                                         const Opciones &opciones)
{
    Resultado r;
    r.numero = numero;
    const std::optional<Factura> leida = leer(compania, tipo, numero);
    if (!leida) {
        r.mensaje = kFacturaNoExiste;
        return r;
    }
    Asiento a;
    r.mensaje = construirAsiento(m_db, *leida, numero, opciones, false, &a);
    if (!r.mensaje.isEmpty())
        return r;

    VoucherWriter w(m_db, m_usuario);
    // Passes the caller's hook through to the writer unchanged.
    w.antesDeEscribir = antesDeEscribir;
    w.tambien = [&](int) {
        // Every writer of the invoice locks its row first, so a change
        // another user made since this attempt began shows here (or as an
        // update conflict on its lines below).
        Db::exec(m_db,
                 QStringLiteral("SELECT CONSECUTIVO FROM FACTURACIONFIJAIMP WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                "CONSECUTIVO = ? WITH LOCK"),
                 {compania, tipo, numero});
        // Read again after the lock. Any input differing from the read the booking was built from
        // throws Cambiada, so a voucher built from old data is never committed.
        const std::optional<Factura> ahora = leer(compania, tipo, numero);
        if (!ahora || !mismosDatos(*ahora, *leida))
            throw Cambiada{};
        // r.cxc is set from inside the callback, so it is valid only once reemplazar returns
        // normally.
        r.cxc = escribirContabilizacion(m_db, m_usuario, a, numero,
                                        QStringLiteral("La cuenta por cobrar %1 ya tiene abonos: la factura no se "
                                                       "contabiliza de nuevo")
                                            .arg(documento(numero)));
    };
    w.reemplazar(a.v);
    r.ok = true;
    r.total = a.f.total;
    r.lineas = int(a.v.lineas.size());
    r.valorCxc = a.cxcValor;
    return r;
}

// Creates and books in one transaction, so neither the invoice nor its voucher exists without the
// other.
Resultado Facturador::crearYContabilizar(const Factura &entrada, const Opciones &opciones)
{
    Factura f = entrada;
    Resultado r;
    r.mensaje = completar(f);
    if (!r.mensaje.isEmpty())
        return r;
    // Numbered the way insertarFactura will store them, so that the items the booking compares and
    // updates match the stored lines.
    for (int i = 0; i < f.lineas.size(); ++i)
        f.lineas[i].item = i + 1;
    // The number is guessed, the booking built and checked for it, and both
    // are written in the voucher writer's one transaction; a number another
    // user takes meanwhile makes the whole attempt start again.
    struct NumeroTomado
    {
    };
    return unaTransaccion(
        [&] {
            // Read without the turn, so the booking can be checked before any lock is held.
            // tambien confirms the number under the turn before anything is written.
            const int numero = tomarNumeroSinTurno(f.compania, f.tipo);
            f.consecutivo = numero;
            Asiento a;
            // Built with nueva true, so any existing voucher with this number refuses.
            const QString error = construirAsiento(m_db, f, numero, opciones, true, &a);
            // Another user's invoice may have taken the number (and its
            // voucher) while this one was being checked: start again.
            if (!error.isEmpty() && tomarNumeroSinTurno(f.compania, f.tipo) != numero)
                throw Db::DbError(QStringLiteral("Otro usuario tomó el número %1").arg(numero), -803);
            if (!error.isEmpty())
                throw rechazo(error);
            Resultado hecho;
            VoucherWriter w(m_db, m_usuario);
            w.tambien = [&](int tomado) {
                // The writer must have used this number, and under the turn the next free number
                // must still be this one. Otherwise another invoice took it and the whole attempt
                // starts again.
                if (tomado != numero || tomarNumero(f.compania, f.tipo) != numero)
                    throw NumeroTomado{};
                insertarFactura(f, numero);
                // Optional hook run after the invoice rows and before the receivable.
                if (antesDeConfirmar)
                    antesDeConfirmar();
                // Stored from inside the callback, like the voucher writer's other results.
                hecho.cxc = escribirContabilizacion(m_db, m_usuario, a, numero,
                                                    QStringLiteral("La cuenta por cobrar %1 ya tiene abonos")
                                                        .arg(documento(numero)));
            };
            try {
                w.crear(a.v);
            } catch (const NumeroTomado &) {
                throw Db::DbError(QStringLiteral("Otro usuario tomó el número %1").arg(numero), -803);
            }
            hecho.ok = true;
            hecho.numero = numero;
            hecho.total = a.f.total;
            hecho.lineas = int(a.v.lineas.size());
            hecho.valorCxc = a.cxcValor;
            return hecho;
        },
        QStringLiteral("No se grabó la factura: "));
}

// Every edit of a stored invoice goes through here. `escribir` makes the change and returns the
// count or item placed in Resultado.lineas. `fecha` is the date protegeCambio judges, null meaning
// the stored one. An unbooked invoice is changed and recomputed in one transaction. A booked one
// changes together with its voucher and receivable, or is refused.
Resultado Facturador::cambiar(const QString &compania, const QString &tipo, int numero, const QDate &fecha,
                              const QString &nombreUsuario, const std::function<int()> &escribir, const QString &siFalla)
{
    return unaTransaccion(
        [&] {
            // Read without locking. The booked path below and the check after the lock handle a
            // booking made in between.
            const Contabilizacion c = contabilizacion(compania, tipo, numero);
            Resultado r;
            r.numero = numero;
            if (!c.comprobante && !c.cuentaPorCobrar) {
                Db::Transaction t(m_db);
                // Also locks the header row, so the second contabilizacion reads a state no other
                // writer can change before commit.
                protegerCambio(compania, tipo, numero, fecha, nombreUsuario);
                // Booked by another user since it was looked at: start again.
                const Contabilizacion ahora = contabilizacion(compania, tipo, numero);
                // Booked by another user since the first look. The error sends the attempt back
                // through Db::enTurno, which then takes the booked path.
                if (ahora.comprobante || ahora.cuentaPorCobrar)
                    throw Db::DbError(QStringLiteral("La factura se contabilizó mientras se grababa"), -913);
                r.lineas = escribir();
                r.total = recalcular(compania, tipo, numero);
                t.commit();
                r.ok = true;
                return r;
            }
            // A booked invoice changes together with its voucher and its
            // receivable, or not at all.
            if (c.abonada)
                throw rechazo(kContabilizadaConAbonos.arg(numero));
            // What the invoice becomes: the change made and undone, to
            // build the booking it will have.
            std::optional<Factura> antes, despues;
            {
                // The change is made, recomputed and read, then rolled back. This yields the
                // invoice as it is now and as it will be, with nothing kept.
                Db::Transaction t(m_db);
                protegerCambio(compania, tipo, numero, fecha, nombreUsuario);
                antes = leer(compania, tipo, numero);
                escribir();
                recalcular(compania, tipo, numero);
                despues = leer(compania, tipo, numero);
                t.rollback();
            }
            // Either read missing means the invoice does not exist.
            if (!antes || !despues)
                throw rechazo(kFacturaNoExiste);
            // The period of the invoice's current date is checked here. construirAsiento checks
            // the date the change leads to.
            const QString periodo = ValidaPeriodo(m_db, compania, antes->fecha);
            if (periodo != kPeriodoOk)
                throw rechazo(kContabilizadaNoSeCambia.arg(numero).arg(periodo));
            Opciones o = opcionesAlCambiar;
            // CREE is booked again only if the changed invoice already carries one.
            o.causarCree = despues->cree > 0;
            Asiento a;
            // Refused with the invoice number and the reason the new booking cannot be built.
            const QString error = construirAsiento(m_db, *despues, numero, o, false, &a);
            if (!error.isEmpty())
                throw rechazo(kContabilizadaNoSeCambia.arg(numero).arg(error));
            VoucherWriter w(m_db, m_usuario);
            // Inside the voucher writer's transaction the change is made for real. The invoice is
            // locked and must still match `antes`, and after writing it must match `despues`, the
            // state the voucher was built from. Any difference throws Cambiada.
            w.tambien = [&](int) {
                protegerCambio(compania, tipo, numero, fecha, nombreUsuario);
                const std::optional<Factura> ahora = leer(compania, tipo, numero);
                if (!ahora || !mismosDatos(*ahora, *antes))
                    throw Cambiada{};
                r.lineas = escribir();
                recalcular(compania, tipo, numero);
                const std::optional<Factura> escrita = leer(compania, tipo, numero);
                if (!escrita || !mismosDatos(*escrita, *despues))
                    throw Cambiada{};
                // Written only after both comparisons passed, with the receivable refused if
                // payments arrived in the meantime.
                r.cxc = escribirContabilizacion(m_db, m_usuario, a, numero, kContabilizadaConAbonos.arg(numero));
            };
            try {
                w.reemplazar(a.v);
            } catch (const Cambiada &) {
                // Turned into a Db::DbError so that unaTransaccion's Db::enTurno starts the whole
                // change again from the first contabilizacion.
                throw Db::DbError(QStringLiteral("La factura cambió mientras se grababa"), -913);
            }
            r.ok = true;
            r.total = a.f.total;
            r.valorCxc = a.cxcValor;
            return r;
        },
        siFalla);
}

} // namespace Facturas
