/*
 * Books supplier payables and their voucher entries. The module keeps the imputation form, where
 * each payment type has accounts, withholding concepts and cost-centre distribution rows. Around
 * it sit account resolution against the chart, payable numbering by counter and period, and pure
 * builders that turn a document, a sheet row or a cash disbursement into balanced voucher lines
 * (Asiento). preparar reads and checks everything a posting needs. The Causador writers then
 * write, in one transaction, the voucher, the payable (CXP, CXPDETALLE) and what each caller adds
 * (FACTURACOMPRA, FACTURAEQUIVALENTE, the sheet mark, EGRESOS). Every writer runs through enTurno,
 * which repeats an attempt that lost a lock or a number and turns a refusal in the user's words
 * into a failed Resultado.
 */
#include "Pagos.h"

#include "ContadorPeriodo.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Egresos.h"
#include "Format.h"
#include "Reintento.h"
#include "UserMessage.h"
#include "ValidaPeriodo.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Pagos {

// User-facing refusal texts: they reach the caller in Resultado::mensaje after rechazo and enTurno
// have turned them into a failed result.
const QString kRetencionExiste = QStringLiteral("Ya  existe Retencion");
const QString kFacturaExiste = QStringLiteral("Factura del Cliente Existe");
const QString kNoExisteTercero = QStringLiteral("No Existe Tercero");
const QString kCuentaNoExiste = QStringLiteral("Cuenta No existe");
const QString kCentroNoExiste = QStringLiteral("Centro de Costos No existe");
const QString kProcesoTerminado = QStringLiteral("Proceso Terminado");
const QString kTerceroNoCreado = QStringLiteral("Tercero No Creado");
// kProveedorNoRegistrado and kCiudadNoRegistrada are the default name and city datosTercero
// returns for a NIT with no third party.
const QString kProveedorNoRegistrado = QStringLiteral("No Registrador");
const QString kCiudadNoRegistrada = QStringLiteral("No Registrada");
// Used when a payable number, composed or run on, would pass INT_MAX.
const QString kNumeroFueraDeRango = QStringLiteral(
    "El número de la cuenta por pagar pasa del máximo que admite la base de datos (2.147.483.647); "
    "revise el consecutivo de cuentas por pagar de la compañía");
const QString kSinTipoCxp = QStringLiteral(
    "La compañía no tiene definido el tipo de comprobante de cuentas por pagar (Parámetros Generales / Crear "
    "Compañía)");
const QString kTipoPagoNoExiste = QStringLiteral("El tipo de pago no existe en el plan de imputación de la compañía");
const QString kConceptoNoExiste = QStringLiteral("El concepto de retención no existe");
// The message every writer here hands to Db::enTurno together with its attempt.
const QString kOcupado = QStringLiteral(
    "Otro usuario está causando documentos de esta compañía en este momento; intente de nuevo en un momento.");
const QString kCancelado = QStringLiteral("Proceso cancelado: no se grabó nada");

// The question confirmar is asked before a payable whose voucher already exists is booked again;
// for payable 1234 it reads "Numero de Comprobante Ya Existe [1234] Borramos y Continuamos con ese
// comprobante ?".
QString preguntaComprobanteExiste(int numero)
{
    return QStringLiteral("Numero de Comprobante Ya Existe [") + QString::number(numero)
           + QStringLiteral("] Borramos y Continuamos con ese comprobante ?");
}

namespace {

// Column widths of the tables written here.
constexpr int kNumeroFactura = 10;
// Truncation widths for text columns. kNumeroFactura is also applied when looking up
// FACTURACOMPRA, so the duplicate check compares the same characters that are stored.
constexpr int kDetalleCxp = 40;
constexpr int kDetalleDistribucion = 60;
constexpr int kDescripcion = 60;

// Date columns are written as timestamps at midnight of the day.
QDateTime dia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
// The NIT is held as a double; the cast drops any fraction, so 900123456.0 prints as "900123456".
QString nitTexto(double nit) { return QString::number(qint64(nit)); }
// An empty text becomes a typed null QString, so the column gets NULL instead of an empty string.
QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// A refusal meant for the user, with code 0: enTurno turns it into a failed Resultado instead of
// letting it escape.
Db::DbError rechazo(const QString &mensaje) { return Db::DbError::forUser(mensaje, 0); }

// Thrown inside a writing transaction when a number read before it was taken
// by another user meanwhile: the attempt is undone and made again.
struct Renumerar
{
};

// One attempt of a writer, run again (Db::enTurno) when it lost a lock or a
// number to another user; a refusal in the user's words ends it.
template <typename F>
Resultado enTurno(F &&intento)
{
    // Starts as a failure; it is replaced by the attempt's result, or reset to a plain refusal so
    // nothing an attempt set survives.
    Resultado r;
    try {
        r = Db::enTurno(
            [&] {
                // Each call of intento is a whole attempt that opens and commits its own
                // transaction; a throw out of it leaves that transaction uncommitted.
                try {
                    return intento();
                } catch (const Renumerar &) {
                    // A lost number becomes code -913, the same code the duplicate-key case below
                    // is turned into, so both lead Db::enTurno to make the attempt again.
                    throw Db::DbError(QStringLiteral("número tomado por otro usuario"), -913);
                } catch (const Db::DbError &e) {
                    // A key another user wrote first: read again and start over.
                    if (!e.isForUser() && e.sqlCode() == -803)
                        throw Db::DbError(e.message(), -913);
                    // Refusals for the user, and database errors other than a duplicate key, pass
                    // through unchanged.
                    throw;
                }
            },
            kOcupado);
    } catch (const Db::DbError &e) {
        // Only real database failures leave the function; a refusal ends the retries and comes
        // back as ok = false with its message.
        if (!e.isForUser())
            throw;
        r = Resultado();
        r.mensaje = e.message();
    }
    return r;
}

// A success carrying the number the caller reports: an item, a consecutive or a payable number,
// depending on the writer.
Resultado hecho(int numero = 0)
{
    Resultado r;
    r.ok = true;
    r.numero = numero;
    return r;
}

Resultado rechazado(const QString &mensaje)
{
    Resultado r;
    r.mensaje = mensaje;
    return r;
}

// The no-op update takes the company's row lock until the transaction ends, so writers that pick a
// MAX + 1 number for the company take turns. No row updated means the company does not exist,
// which is refused.
void bloquearCompania(const QSqlDatabase &db, const QString &compania)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CODIGOCOMPANIA = CODIGOCOMPANIA WHERE "
                                              "CODIGOCOMPANIA = ?"),
                           {compania});
    if (q.numRowsAffected() <= 0)
        throw rechazo(QStringLiteral("No existe la compañía %1").arg(compania));
}

// Writers of one company and voucher type take turns on the type's row (as
// the voucher writer does), so the highest number read stays the highest.
void bloquearTipo(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("UPDATE TIPOCOMPROBANTE SET CODIGOTIPOCOMPROBANTE = CODIGOTIPOCOMPROBANTE "
                                          "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                           {compania, tipo});
    // A type with no TIPOCOMPROBANTE row falls back to the company lock, so writers still
    // serialise and an unknown company is still refused.
    if (q.numRowsAffected() <= 0)
        bloquearCompania(db, compania);
}

// True when TERCEROS has the NIT; an invalid scalar means no row.
bool terceroExiste(const QSqlDatabase &db, double nit)
{
    return Db::scalar(db, QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {nit}).isValid();
}

bool comprobanteExiste(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero)
{
    return Db::scalar(db,
                      QStringLiteral("SELECT FIRST 1 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                     "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                      {compania, tipo, numero})
        .isValid();
}

// A payable number is taken when CXP has that consecutive for the company.
bool cxpExiste(const QSqlDatabase &db, const QString &compania, int numero)
{
    return Db::scalar(db, QStringLiteral("SELECT 1 FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                      {compania, numero})
        .isValid();
}

// Reads a FORMULARIOIMPUTACION row by position: the indexes must follow the column order of
// kColumnasTipo. Texts are trimmed and the billing resolution is read as a blob.
TipoPago leerTipo(const QSqlQuery &q)
{
    TipoPago t;
    t.compania = Db::text(q, 0).trimmed();
    t.item = q.value(1).toInt();
    t.tipo = Db::text(q, 2).trimmed();
    t.descripcion = Db::text(q, 3).trimmed();
    t.cuentaDb = Db::text(q, 4).trimmed();
    t.cuentaIva = Db::text(q, 5).trimmed();
    t.cuentaRtf = Db::text(q, 6).trimmed();
    t.cuentaIca = Db::text(q, 7).trimmed();
    t.cuentaCr = Db::text(q, 8).trimmed();
    t.porcentajeIva = q.value(9).toDouble();
    t.porcentajeRte = q.value(10).toDouble();
    t.porcentajeIca = q.value(11).toDouble();
    t.tipoComprobante = Db::text(q, 12).trimmed();
    t.resolucionFacturacion = Db::blobText(q, 13);
    t.serieFac = Db::text(q, 14).trimmed();
    t.porcentajeCree = q.value(15).toDouble();
    t.cuentaDbp = Db::text(q, 16).trimmed();
    return t;
}

// The column list shared by tiposPago and tipoPago; its order is the order leerTipo reads.
const char *const kColumnasTipo =
    "CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, CUENTADB, CUENTAIVA, CUENTARTF, CUENTAICA, CUENTACR, PORCENTAJEIVA, "
    "PORCENTAJERTE, PORCENTAJEICA, TIPOCOMPROBANTE, RESOLUCIONFACTURACION, SERIEFAC, PORCENTAJECREE, CUENTADBP";

// The editable columns in the order of the UPDATE's SET list, which is also the INSERT's order
// after the key. Empty accounts become NULL, the voucher type is cut to 5 characters and the
// series to 6.
QVariantList valoresTipo(const TipoPago &t)
{
    return {t.descripcion.left(kDescripcion), orNull(t.cuentaDb.trimmed()), orNull(t.cuentaIva.trimmed()),
            orNull(t.cuentaRtf.trimmed()), orNull(t.cuentaIca.trimmed()), orNull(t.cuentaCr.trimmed()),
            t.porcentajeIva, t.porcentajeRte, t.porcentajeIca, orNull(t.tipoComprobante.trimmed().left(5)),
            orNull(t.resolucionFacturacion), orNull(t.serieFac.trimmed().left(6)), t.porcentajeCree,
            orNull(t.cuentaDbp.trimmed())};
}

// A concept as the withholding rule needs it, from its CONCEPTO row.
std::optional<Retenciones::Concepto> leerConcepto(const QSqlDatabase &db, const QString &codigo)
{
    // Returns nullopt when the concept code is not in CONCEPTO; the code is trimmed before the
    // lookup.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA, CUENTACR FROM "
                                          "CONCEPTO WHERE CODIGOCONCEPTO = ?"),
                           {codigo.trimmed()});
    if (!Db::next(q))
        return std::nullopt;
    Retenciones::Concepto c;
    c.codigo = Db::text(q, 0).trimmed();
    c.descripcion = Db::text(q, 1).trimmed();
    c.monto = q.value(2).toDouble();
    c.porcentaje = q.value(3).toDouble();
    c.cuenta = Db::text(q, 4).trimmed();
    const QString asumida = Db::text(q, 5).trimmed();
    // The result is released before cuentaExiste runs another query on the same connection.
    q.finish();
    // The assumed account is kept only when it exists in the chart; otherwise cuentaAsumida stays
    // at its default.
    if (!asumida.isEmpty() && cuentaExiste(db, asumida))
        c.cuentaAsumida = asumida;
    return c;
}

bool esConceptoCree(const Retenciones::Concepto &c)
{
    // A code beginning with K, in either case (for example "K01"), is treated as the CREE concept;
    // causarPlanilla gives it the third party's own rate and account.
    return c.codigo.trimmed().startsWith(QLatin1Char('K'), Qt::CaseInsensitive);
}

// The withholding lines carry the document's third party, number and cost centre.
void completarRetenciones(QVector<VoucherLine> &lineas, double nit, const QString &documento, const QString &centro)
{
    // Overwrites whatever third party, document and cost centre the withholding rule set, so these
    // lines post like the rest of the document.
    for (VoucherLine &l : lineas) {
        l.nit = nit;
        l.documento = documento;
        l.centroCosto = centro;
    }
}

} // namespace

// =========================================================================
// Asiento
// =========================================================================

double Asiento::debitos() const
{
    // Each line is counted on the side VoucherWriter::normalizada assigns it and by its absolute
    // value; the sum is rounded to cents.
    double s = 0;
    for (const VoucherLine &l : lineas)
        if (VoucherWriter::normalizada(l).tipo == QLatin1Char('D'))
            s += std::fabs(l.valor);
    return Fmt::Round2(s);
}

double Asiento::creditos() const
{
    double s = 0;
    for (const VoucherLine &l : lineas)
        if (VoucherWriter::normalizada(l).tipo == QLatin1Char('C'))
            s += std::fabs(l.valor);
    return Fmt::Round2(s);
}

// Balanced when debits and credits are the same amount as Fmt::sameAmount judges it, not by exact
// equality of doubles.
bool Asiento::cuadra() const { return Fmt::sameAmount(debitos(), creditos()); }

// =========================================================================
// 1. Imputation form
// =========================================================================

QVector<TipoPago> tiposPago(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    // An empty or blank type lists every payment type of the company; the rows come ordered by
    // ITEM and then TIPO.
    QVector<TipoPago> r;
    QString sql = QStringLiteral("SELECT %1 FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ?")
                      .arg(QLatin1String(kColumnasTipo));
    QVariantList valores = {compania.trimmed()};
    if (!tipo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND TIPO = ?");
        valores << tipo.trimmed();
    }
    QSqlQuery q = Db::exec(db, sql + QStringLiteral(" ORDER BY ITEM, TIPO"), valores);
    while (Db::next(q))
        r.append(leerTipo(q));
    return r;
}

std::optional<TipoPago> tipoPago(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT %1 FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND ITEM = ? "
                                          "AND TIPO = ?")
                               .arg(QLatin1String(kColumnasTipo)),
                           {compania.trimmed(), item, tipo.trimmed()});
    // No row for the company, item and type gives nullopt, and callers refuse with
    // kTipoPagoNoExiste.
    if (!Db::next(q))
        return std::nullopt;
    return leerTipo(q);
}

Resultado nuevoTipoPago(const QSqlDatabase &db, const TipoPago &t)
{
    const QString compania = t.compania.trimmed();
    // Refused before any transaction opens: the type is part of the key.
    if (t.tipo.trimmed().isEmpty())
        return rechazado(QStringLiteral("Falta el tipo (D) del tipo de pago"));
    return enTurno([&] {
        Db::Transaction tr(db);
        // With the company row locked, two users cannot both read the same MAX + 1; items 1, 2 and
        // 5 give 6, and a company with none gives 1.
        bloquearCompania(db, compania);
        const int item = Db::scalar(db,
                                    QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM FORMULARIOIMPUTACION WHERE "
                                                   "CODIGOCOMPANIA = ?"),
                                    {compania})
                             .toInt();
        // TIPO is stored as its first character only, so "Debito" is stored as "D".
        QVariantList v = {compania, item, t.tipo.trimmed().left(1)};
        v << valoresTipo(t);
        Db::exec(db,
                 QStringLiteral("INSERT INTO FORMULARIOIMPUTACION (CODIGOCOMPANIA, ITEM, TIPO, DESCRIPCION, CUENTADB, "
                                "CUENTAIVA, CUENTARTF, CUENTAICA, CUENTACR, PORCENTAJEIVA, PORCENTAJERTE, PORCENTAJEICA, "
                                "TIPOCOMPROBANTE, RESOLUCIONFACTURACION, SERIEFAC, PORCENTAJECREE, CUENTADBP) VALUES "
                                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 v);
        tr.commit();
        return hecho(item);
    });
}

Resultado guardarTipoPago(const QSqlDatabase &db, const TipoPago &t)
{
    return enTurno([&] {
        Db::Transaction tr(db);
        QVariantList v = valoresTipo(t);
        // The key (company, item, type) comes last, matching the WHERE clause; it is not changed.
        v << t.compania.trimmed() << t.item << t.tipo.trimmed();
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("UPDATE FORMULARIOIMPUTACION SET DESCRIPCION = ?, CUENTADB = ?, CUENTAIVA = ?, "
                                              "CUENTARTF = ?, CUENTAICA = ?, CUENTACR = ?, PORCENTAJEIVA = ?, "
                                              "PORCENTAJERTE = ?, PORCENTAJEICA = ?, TIPOCOMPROBANTE = ?, "
                                              "RESOLUCIONFACTURACION = ?, SERIEFAC = ?, PORCENTAJECREE = ?, CUENTADBP = ? "
                                              "WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND TIPO = ?"),
                               v);
        // No row updated means the payment type does not exist; the refusal leaves the transaction
        // uncommitted.
        if (q.numRowsAffected() < 1)
            throw rechazo(kTipoPagoNoExiste);
        tr.commit();
        return hecho(t.item);
    });
}

Resultado borrarTipoPago(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo)
{
    return enTurno([&] {
        Db::Transaction tr(db);
        const QVariantList k = {compania.trimmed(), item, tipo.trimmed()};
        // The type's concepts and distribution rows are deleted first, then the type. If the type
        // is missing, the refusal comes before the commit, so the earlier deletes are not
        // committed either.
        Db::exec(db, QStringLiteral("DELETE FROM FORMULARIOIMPUTACIONC WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND TIPO = ?"), k);
        Db::exec(db, QStringLiteral("DELETE FROM FORMULARIOIMPUTACIONDSTBCION WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND "
                                    "TIPO = ?"),
                 k);
        QSqlQuery q = Db::exec(db, QStringLiteral("DELETE FROM FORMULARIOIMPUTACION WHERE CODIGOCOMPANIA = ? AND ITEM = ? "
                                                  "AND TIPO = ?"),
                               k);
        if (q.numRowsAffected() < 1)
            throw rechazo(kTipoPagoNoExiste);
        tr.commit();
        return hecho(item);
    });
}

Resultado agregarConcepto(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo,
                          const QString &codigoConcepto)
{
    const QString codigo = codigoConcepto.trimmed();
    return enTurno([&] {
        Db::Transaction tr(db);
        // Checked in order: the payment type, the concept in CONCEPTO, then whether it is already
        // attached; the first failure is the message returned.
        if (!tipoPago(db, compania, item, tipo))
            throw rechazo(kTipoPagoNoExiste);
        const QVariant descripcion =
            Db::scalar(db, QStringLiteral("SELECT DESCRIPCION FROM CONCEPTO WHERE CODIGOCONCEPTO = ?"), {codigo});
        if (!descripcion.isValid())
            throw rechazo(kConceptoNoExiste);
        if (Db::scalar(db,
                       QStringLiteral("SELECT 1 FROM FORMULARIOIMPUTACIONC WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND "
                                      "TIPO = ? AND CODIGOCONCEPTO = ?"),
                       {compania.trimmed(), item, tipo.trimmed(), codigo})
                .isValid())
            throw rechazo(kRetencionExiste);
        try {
            Db::exec(db,
                     QStringLiteral("INSERT INTO FORMULARIOIMPUTACIONC (CODIGOCOMPANIA, ITEM, TIPO, CODIGOCONCEPTO, "
                                    "DESCRIPCION) VALUES (?, ?, ?, ?, ?)"),
                     {compania.trimmed(), item, tipo.trimmed(), codigo,
                      Db::valueText(descripcion).trimmed().left(kDescripcion)});
        } catch (const Db::DbError &e) {
            // The check above saw no row, but another user inserted the same key before this
            // insert; the user gets the same refusal as for a key that was already there.
            if (e.sqlCode() == -803)   // another user attached it meanwhile
                throw rechazo(kRetencionExiste);
            throw;
        }
        tr.commit();
        return hecho(item);
    });
}

Resultado quitarConcepto(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo,
                         const QString &codigoConcepto)
{
    // Deleting a concept that is not attached still succeeds: no row count is checked.
    return enTurno([&] {
        Db::Transaction tr(db);
        Db::exec(db,
                 QStringLiteral("DELETE FROM FORMULARIOIMPUTACIONC WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND TIPO = ? "
                                "AND CODIGOCONCEPTO = ?"),
                 {compania.trimmed(), item, tipo.trimmed(), codigoConcepto.trimmed()});
        tr.commit();
        return hecho(item);
    });
}

QVector<ConceptoTipo> conceptosDelTipo(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo)
{
    QVector<ConceptoTipo> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CODIGOCONCEPTO, DESCRIPCION FROM FORMULARIOIMPUTACIONC WHERE "
                                          "CODIGOCOMPANIA = ? AND ITEM = ? AND TIPO = ? ORDER BY CODIGOCONCEPTO"),
                           {compania.trimmed(), item, tipo.trimmed()});
    while (Db::next(q))
        r.append({Db::text(q, 0).trimmed(), Db::text(q, 1).trimmed()});
    return r;
}

// Attached codes with no CONCEPTO row are skipped, so the result can be shorter than
// conceptosDelTipo.
QVector<Retenciones::Concepto> conceptos(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo)
{
    QVector<Retenciones::Concepto> r;
    for (const ConceptoTipo &c : conceptosDelTipo(db, compania, item, tipo))
        if (std::optional<Retenciones::Concepto> k = leerConcepto(db, c.codigo))
            r.append(*k);
    return r;
}

// Rows come in CONSECUTIVO order, and distribuir relies on that order to pick the last percentage
// row.
QVector<FilaDistribucion> distribucionDelTipo(const QSqlDatabase &db, const QString &compania, int item,
                                              const QString &tipo)
{
    QVector<FilaDistribucion> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CONSECUTIVO, PORCENTAJERTE, CODIGOCENTROCOSTO, PLACA, NUMEROINTERNO, NIT "
                                          "FROM FORMULARIOIMPUTACIONDSTBCION WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND "
                                          "TIPO = ? ORDER BY CONSECUTIVO"),
                           {compania.trimmed(), item, tipo.trimmed()});
    while (Db::next(q)) {
        FilaDistribucion f;
        f.consecutivo = q.value(0).toInt();
        f.porcentaje = q.value(1).toDouble();
        f.centroCosto = Db::text(q, 2).trimmed();
        f.placa = Db::text(q, 3).trimmed();
        f.numeroInterno = q.value(4).toInt();
        f.nit = q.value(5).toDouble();
        r.append(f);
    }
    return r;
}

Resultado guardarFilaDistribucion(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo,
                                  const FilaDistribucion &f)
{
    // A zero or negative amount is refused before the transaction. distribuir reads 101 or more as
    // a fixed amount and anything below as a percentage.
    if (f.porcentaje <= 0)
        return rechazado(QStringLiteral("El porcentaje o valor de la distribución debe ser mayor que cero"));
    return enTurno([&] {
        Db::Transaction tr(db);
        if (!tipoPago(db, compania, item, tipo))
            throw rechazo(kTipoPagoNoExiste);
        // The type is checked first, then the company row is locked so a new CONSECUTIVO (MAX + 1)
        // is not taken twice.
        bloquearCompania(db, compania.trimmed());
        int consecutivo = f.consecutivo;
        const QVariantList valores = {f.porcentaje, orNull(f.centroCosto.trimmed().left(6)),
                                      orNull(f.placa.trimmed().left(6)), f.numeroInterno, f.nit};
        // An existing consecutive is updated in place. When no row matched, control falls through
        // to the insert below with that same consecutive, recreating the row.
        if (consecutivo > 0) {
            QVariantList v = valores;
            v << compania.trimmed() << item << tipo.trimmed() << consecutivo;
            QSqlQuery q = Db::exec(db,
                                   QStringLiteral("UPDATE FORMULARIOIMPUTACIONDSTBCION SET PORCENTAJERTE = ?, "
                                                  "CODIGOCENTROCOSTO = ?, PLACA = ?, NUMEROINTERNO = ?, NIT = ? WHERE "
                                                  "CODIGOCOMPANIA = ? AND ITEM = ? AND TIPO = ? AND CONSECUTIVO = ?"),
                                   v);
            if (q.numRowsAffected() > 0) {
                tr.commit();
                return hecho(consecutivo);
            }
        } else {
            // A new row takes the type's highest CONSECUTIVO plus one; a type with no rows starts
            // at 1.
            consecutivo = Db::scalar(db,
                                     QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM "
                                                    "FORMULARIOIMPUTACIONDSTBCION WHERE CODIGOCOMPANIA = ? AND ITEM = ? "
                                                    "AND TIPO = ?"),
                                     {compania.trimmed(), item, tipo.trimmed()})
                              .toInt();
        }
        QVariantList v = {compania.trimmed(), item, tipo.trimmed(), consecutivo};
        v << valores;
        Db::exec(db,
                 QStringLiteral("INSERT INTO FORMULARIOIMPUTACIONDSTBCION (CODIGOCOMPANIA, ITEM, TIPO, CONSECUTIVO, "
                                "PORCENTAJERTE, CODIGOCENTROCOSTO, PLACA, NUMEROINTERNO, NIT) VALUES (?, ?, ?, ?, ?, ?, "
                                "?, ?, ?)"),
                 v);
        tr.commit();
        return hecho(consecutivo);
    });
}

Resultado borrarFilaDistribucion(const QSqlDatabase &db, const QString &compania, int item, const QString &tipo,
                                 int consecutivo)
{
    // Deleting a row that does not exist still reports success.
    return enTurno([&] {
        Db::Transaction tr(db);
        Db::exec(db,
                 QStringLiteral("DELETE FROM FORMULARIOIMPUTACIONDSTBCION WHERE CODIGOCOMPANIA = ? AND ITEM = ? AND "
                                "TIPO = ? AND CONSECUTIVO = ?"),
                 {compania.trimmed(), item, tipo.trimmed(), consecutivo});
        tr.commit();
        return hecho(consecutivo);
    });
}

// =========================================================================
// 2. Accounts
// =========================================================================

QString avisoCuentaCambiada(const QString &pedida, const QString &usada)
{
    // For requested "5135" replaced by "51350501" the notice reads "La Cuenta No esta Creada
    // [5135] Se Cambio Por 51350501".
    return QStringLiteral("La Cuenta No esta Creada [") + pedida + QStringLiteral("]") + QStringLiteral(" Se Cambio Por ")
           + usada;
}

// Resolves an account for posting. An exact match in the chart is used as is; otherwise the next
// account in text order is used, with a notice. Example: "5135" is missing, and "51350501" sorts
// right after it, so it is taken. An empty code, or nothing after it in the chart, is a failure
// with no account.
CuentaResuelta resolverCuenta(const QSqlDatabase &db, const QString &cuenta)
{
    CuentaResuelta r;
    const QString c = cuenta.trimmed();
    if (c.isEmpty()) {
        r.mensaje = kCuentaNoExiste;
        return r;
    }
    if (cuentaExiste(db, c)) {
        r.ok = true;
        r.cuenta = c;
        return r;
    }
    const QVariant siguiente = Db::scalar(
        db, QStringLiteral("SELECT FIRST 1 CUENTA FROM PLANUNICOCUENTAS WHERE CUENTA > ? ORDER BY CUENTA"), {c});
    if (!siguiente.isValid()) {
        // Nothing after the code means the refusal names the code that was asked for.
        r.mensaje = kCuentaNoExiste + QStringLiteral(" [") + c + QLatin1Char(']');
        return r;
    }
    r.ok = true;
    r.cuenta = Db::valueText(siguiente).trimmed();
    r.aviso = avisoCuentaCambiada(c, r.cuenta);
    return r;
}

bool cuentaExiste(const QSqlDatabase &db, const QString &cuenta)
{
    const QString c = cuenta.trimmed();
    return !c.isEmpty()
           && Db::scalar(db, QStringLiteral("SELECT 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {c}).isValid();
}

// Judges the first chart account at or after the code. An exact match decides for itself; a
// missing code is judged by the account that follows it. Only "S" counts as a posting account.
bool esCuentaMovimiento(const QSqlDatabase &db, const QString &cuenta)
{
    const QVariant m = Db::scalar(
        db, QStringLiteral("SELECT FIRST 1 MOVIMIENTO FROM PLANUNICOCUENTAS WHERE CUENTA >= ? ORDER BY CUENTA"),
        {cuenta.trimmed()});
    return Db::valueText(m).trimmed() == QLatin1String("S");
}

// "S" in ADMINISTRAIVA: the account carries VAT itself. Unknown accounts give false.
bool administraIva(const QSqlDatabase &db, const QString &cuenta)
{
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT ADMINISTRAIVA FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                                    {cuenta.trimmed()}))
               .trimmed()
           == QLatin1String("S");
}

bool recibeCentroCosto(const QSqlDatabase &db, const QString &cuenta)
{
    return Db::valueText(Db::scalar(db,
                                    QStringLiteral("SELECT RECIBECENTROCOSTO FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                                    {cuenta.trimmed()}))
               .trimmed()
           == QLatin1String("S");
}

// An empty centre never exists here, so a line on an account that needs a centre and has none is
// refused by validarDistribucion.
bool centroCostoExiste(const QSqlDatabase &db, const QString &centro)
{
    return !centro.trimmed().isEmpty()
           && Db::scalar(db, QStringLiteral("SELECT 1 FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {centro.trimmed()})
                  .isValid();
}

// Posting accounts whose code begins with the prefix, in code order. They are the accounts a user
// may pick under a type's CUENTADB.
QVector<CuentaPlan> cuentasMovimientoBajo(const QSqlDatabase &db, const QString &prefijo)
{
    QVector<CuentaPlan> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS WHERE MOVIMIENTO = 'S' AND "
                                          "CUENTA STARTING WITH ? ORDER BY CUENTA"),
                           {prefijo.trimmed()});
    while (Db::next(q))
        r.append({Db::text(q, 0).trimmed(), Db::text(q, 1).trimmed()});
    return r;
}

// =========================================================================
// 3. Payable numbering
// =========================================================================

std::optional<int> numeroConVigencia(int contador, const QDate &fecha)
{
    // Composes a payable number from the counter's digits followed by the period text of
    // ContadorPeriodo::vigencia. If vigencia gave "24", counter 7 would give 724. A counter of 0
    // or less, an invalid date, text that is not a number, or a result above INT_MAX all give
    // nullopt.
    if (contador <= 0 || !fecha.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 n = (QString::number(contador) + ContadorPeriodo::vigencia(fecha)).toLongLong(&ok);
    if (!ok || n > INT_MAX)
        return std::nullopt;
    return int(n);
}

// The company's payable voucher type (TIPUENTASXPAGAR), trimmed; empty when it is not set or the
// company does not exist.
QString tipoComprobanteCxp(const QSqlDatabase &db, const QString &compania)
{
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT TIPUENTASXPAGAR FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                    {compania.trimmed()}))
        .trimmed();
}

namespace {

// The payable number of a document of `fecha`. With `tomar` inside the
// caller's transaction: the type's row and the counter row locked, the
// counter advanced past the number. Without, a preview that writes nothing.
// `propio` is a voucher just written with the number being checked (the
// writer's own): it neither raises the highest number nor holds the number.
int calcularNumero(const QSqlDatabase &db, const QString &compania, const QDate &fecha, bool tomar, int propio)
{
    const QString tipo = tipoComprobanteCxp(db, compania);
    // Refused before anything is locked or read: without a type there is no voucher series to
    // number in.
    if (tipo.isEmpty())
        throw rechazo(kSinTipoCxp);
    if (!fecha.isValid())
        throw rechazo(QStringLiteral("Falta la fecha del documento"));
    // The type row is locked before the counter is read, so the counter and the highest number
    // stay as read until the commit.
    if (tomar)
        bloquearTipo(db, compania, tipo);
    const QString vigencia = ContadorPeriodo::vigencia(fecha);
    // When taking, the counter is read through ContadorPeriodo::leer inside the lock; a preview
    // reads CONSECUTIVO directly and gets 0 when the period has no row.
    const int contador = tomar ? ContadorPeriodo::leer(db, compania, tipo, vigencia)
                               : Db::scalar(db,
                                            QStringLiteral("SELECT COALESCE(CONSECUTIVO, 0) FROM CONSECUTIVO WHERE "
                                                           "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                                           "VIGENCIA = ?"),
                                            {compania, tipo, vigencia})
                                     .toInt();
    // A number is taken when a payable has it, or when a voucher of the type has it and that
    // voucher is not `propio`, the writer's own voucher just written with it.
    auto tomado = [&](qint64 n) {
        if (cxpExiste(db, compania, int(n)))
            return true;
        return n != propio && comprobanteExiste(db, compania, tipo, int(n));
    };
    // CSCUENTASXPAGAR = 1 makes payables run on from the highest voucher number of the type. Any
    // other value composes counter plus period.
    const bool corrido =
        Db::scalar(db, QStringLiteral("SELECT CSCUENTASXPAGAR FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).toInt()
        == 1;
    if (corrido) {
        // The writer's own voucher is left out of the maximum. Example: highest 57, but a payable
        // already holds 58, so the loop moves on to 59. The counter still advances by one even
        // though it does not set the number.
        qint64 n = Db::scalar(db,
                              QStringLiteral("SELECT COALESCE(MAX(NUMEROCOMPROBANTE), 0) FROM COMPROBANTECONTABLE WHERE "
                                             "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE <> ?"),
                              {compania, tipo, propio})
                       .toLongLong()
                   + 1;
        while (n <= INT_MAX && tomado(n))
            ++n;
        if (n > INT_MAX)
            throw rechazo(kNumeroFueraDeRango);
        if (tomar)
            ContadorPeriodo::fijar(db, compania, tipo, vigencia, contador + 1);
        return int(n);
    }
    // Counter mode tries counter + 1, + 2, … and composes each with the date's period until a free
    // number appears. The counter is then set to the value that produced it, so a skipped number
    // is not offered again.
    for (int c = contador + 1;; ++c) {
        const std::optional<int> n = numeroConVigencia(c, fecha);
        // Stopping at INT_MAX keeps ++c from overflowing when every composed number is taken.
        if (!n || c == INT_MAX)
            throw rechazo(kNumeroFueraDeRango);
        if (tomado(*n))
            continue;
        if (tomar)
            ContadorPeriodo::fijar(db, compania, tipo, vigencia, c);
        return *n;
    }
}

} // namespace

// Must run inside the caller's writing transaction: it locks, and it advances the counter.
int tomarNumeroCxp(const QSqlDatabase &db, const QString &compania, const QDate &fecha)
{
    return calcularNumero(db, compania.trimmed(), fecha, true, 0);
}

// A preview for the form: a refusal (no payable type, no date, out of range) shows as 0, and only
// database failures propagate.
int numeroCxpPrevisto(const QSqlDatabase &db, const QString &compania, const QDate &fecha)
{
    try {
        return calcularNumero(db, compania.trimmed(), fecha, false, 0);
    } catch (const Db::DbError &e) {
        if (e.isForUser())
            return 0;
        throw;
    }
}

// =========================================================================
// 4. Payment document: the pure part
// =========================================================================

QVector<LineaDistribucion> distribuir(const QVector<FilaDistribucion> &filas, const Documento &d, const QString &cuenta)
{
    // Splits a document's value and VAT over the payment type's distribution rows, all on
    // `cuenta`. Each row's cost centre and NIT default to the document's, and its text (centre and
    // plate) is appended to the detail. Items are numbered from 1 in output order. Without rows,
    // the document becomes a single line.
    QVector<LineaDistribucion> r;
    auto linea = [&](double valor, double iva, const QString &centro, double nit, const QString &placa,
                     const QString &texto) {
        LineaDistribucion l;
        l.item = int(r.size()) + 1;
        l.documento = d.numero.trimmed();
        l.cuenta = cuenta;
        l.detalle = texto.isEmpty() ? d.detalle : d.detalle + QLatin1Char(' ') + texto;
        l.valor = valor;
        l.baseIva = valor;
        l.valorIva = iva;
        l.centroCosto = centro;
        l.nit = nit;
        l.documento1 = placa;
        r.append(l);
    };
    const double valor = Fmt::Round2(d.valor);
    const double iva = Fmt::Round2(d.iva);
    if (filas.isEmpty()) {
        linea(valor, iva, d.centroCosto.trimmed(), d.nit, QString(), QString());
        return r;
    }
    double porcentajes = 0;
    int ultimoPorcentaje = -1;
    for (const FilaDistribucion &f : filas) {
        const QString centro = f.centroCosto.trimmed().isEmpty() ? d.centroCosto.trimmed() : f.centroCosto.trimmed();
        const double nit = f.nit > 0 ? f.nit : d.nit;
        const QString texto = QStringList({f.centroCosto.trimmed(), f.placa.trimmed()}).join(QLatin1Char(' ')).trimmed();
        // A fixed amount takes no VAT and is left out of the percentage total.
        if (f.porcentaje >= 101) {   // a fixed amount, never a percentage
            linea(Fmt::Round2(f.porcentaje), 0, centro, nit, f.placa.trimmed(), texto);
        } else {
            // Percentage rows take their share of both value and VAT rounded to pesos. Example:
            // value 3,200,000 and VAT 608,000 at 60/40 give 1,920,000 / 364,800 and 1,280,000 /
            // 243,200, which leaves nothing over.
            linea(Fmt::RoundPesos(f.porcentaje * valor / 100), Fmt::RoundPesos(f.porcentaje * iva / 100), centro, nit,
                  f.placa.trimmed(), texto);
            porcentajes += f.porcentaje;
            ultimoPorcentaje = int(r.size()) - 1;
        }
    }
    double sumaValor = 0, sumaIva = 0;
    for (const LineaDistribucion &l : r) {
        sumaValor += l.valor;
        sumaIva += l.valorIva;
    }
    const double restoValor = Fmt::Round2(valor - sumaValor);
    const double restoIva = Fmt::Round2(iva - sumaIva);
    if (restoValor == 0 && restoIva == 0)
        return r;
    // Example: value 1,000 with a fixed row of 200 and a 100 % row gives 200 + 1,000 = 1,200, a
    // rest of −200, and the 100 % row is cut to 800.
    if (ultimoPorcentaje >= 0 && std::fabs(porcentajes - 100) < 0.0001) {
        // Percentages of 100: the last one takes what makes the rows add up
        // to the document (the pesos lost to rounding, the fixed amounts).
        LineaDistribucion &l = r[ultimoPorcentaje];
        l.valor = Fmt::Round2(l.valor + restoValor);
        l.baseIva = l.valor;
        l.valorIva = Fmt::Round2(l.valorIva + restoIva);
    } else if (restoValor > 0 || (restoValor == 0 && restoIva > 0)) {
        // What the rows leave undistributed stays on the document's own cost
        // centre and supplier.
        linea(restoValor, restoIva, d.centroCosto.trimmed(), d.nit, QString(), QString());
    }
    // Rows that pass the document's value are left as they are: the posting
    // refuses a distribution that does not add up.
    return r;
}

// The payment type's own rate wins. Otherwise a document with only general VAT derives it, for
// example 161,500 on 850,000 gives 19. Anything else falls back to 16.
double tasaIva(const Documento &d, const TipoPago &tipo)
{
    if (tipo.porcentajeIva > 0)
        return tipo.porcentajeIva;
    const double valor = Fmt::Round2(d.valor);
    const double iva = Fmt::Round2(d.iva);
    if (valor > 0 && iva > 0 && Fmt::Round2(d.iva10) == 0 && Fmt::Round2(d.iva5) == 0)
        return Fmt::Round2(iva * 100 / valor);
    return 16;
}

// The base shown on a VAT line. A rate of 0 or less uses the document value. If the value at this
// rate is within one peso of the VAT, the value is the base. Otherwise the base is VAT × 100 /
// rate, truncated and capped at the value. Example: VAT 10 at 10 % on value 1,000 gives base 100.
double baseIva(double iva, double tasa, double valor)
{
    if (tasa <= 0)
        return Fmt::Round2(valor);
    if (valor > 0 && std::fabs(Fmt::RoundPesos(valor * tasa / 100) - iva) <= 1)
        return Fmt::Round2(valor);
    const double base = Fmt::Trunc(iva * 100 / tasa);
    return valor > 0 ? std::min(base, Fmt::Round2(valor)) : base;
}

// The rate as it reads in a VAT line's detail, formatted with the "0.##" mask.
QString textoTasa(double tasa)
{
    return Fmt::formatFloat(QStringLiteral("0.##"), tasa);
}

Asiento asientoDocumento(const Documento &d, const TipoPago &tipo, const QVector<LineaDistribucion> &distribucion,
                         const QVector<Retenciones::Concepto> &conceptos)
{
    Asiento a;
    // A credit note swaps the sides: the expense, VAT and supplier lines are posted reversed.
    const QChar debe = d.notaCredito ? QLatin1Char('C') : QLatin1Char('D');
    const QChar haber = d.notaCredito ? QLatin1Char('D') : QLatin1Char('C');
    const QString numero = d.numero.trimmed();
    const double valor = Fmt::Round2(d.valor);
    const QString causa = d.detalle + QStringLiteral(" Cau. Doc. ") + numero;
    // Distribution lines that round to zero are left out, so a fixed or percentage row of 0 adds
    // no voucher line.
    if (valor > 0) {
        for (const LineaDistribucion &l : distribucion) {
            if (Fmt::Round2(l.valor) == 0)
                continue;
            VoucherLine v;
            v.cuenta = l.cuenta;
            v.tipo = debe;
            v.valor = Fmt::Round2(l.valor);
            v.baseIva = l.baseIva;
            v.valorIva = l.valorIva;
            v.centroCosto = l.centroCosto;
            v.nit = l.nit;
            v.placa = l.documento1;
            v.documento = numero;
            v.detalle = causa;
            a.lineas.append(v);
        }
    }
    struct Iva
    {
        double valor;
        QString cuenta;
        double tasa;
    };
    // Three VAT slots. The general VAT goes on CUENTAIVA at the type's or the derived rate, the 10
    // % VAT on CUENTARTF and the 5 % VAT on CUENTAICA. Slots of zero or less add no line.
    for (const Iva &i : {Iva{Fmt::Round2(d.iva), tipo.cuentaIva, tasaIva(d, tipo)},
                         Iva{Fmt::Round2(d.iva10), tipo.cuentaRtf, 10}, Iva{Fmt::Round2(d.iva5), tipo.cuentaIca, 5}}) {
        if (i.valor <= 0)
            continue;
        VoucherLine v;
        v.cuenta = i.cuenta;
        v.tipo = debe;
        v.valor = i.valor;
        v.baseIva = baseIva(i.valor, i.tasa, valor);
        v.valorIva = i.valor;
        v.detalle = d.detalle + QStringLiteral(" Cau Iva %1 Doc. ").arg(textoTasa(i.tasa)) + numero;
        v.documento = numero;
        v.nit = d.nit;
        v.centroCosto = d.centroCosto;
        a.lineas.append(v);
    }
    if (d.aplicarRetenciones) {
        // Withholdings are computed on the given retention base, or on the document value when
        // none is given. They pass the general VAT and the credit-note flag to the rule.
        const double base = Fmt::Round2(d.baseRetencion.value_or(valor));
        Retenciones::Resultado r = Retenciones::aplicar(conceptos, base, Fmt::Round2(d.iva), d.detalle, d.notaCredito);
        completarRetenciones(r.lineas, d.nit, numero, d.centroCosto);
        a.lineas += r.lineas;
        a.retenciones = Fmt::Round2(r.total);
    }
    if (valor > 0) {
        // The supplier is owed the value plus the three VAT amounts minus the withholdings.
        // Example: 850,000 + 161,500 = 1,011,500 before any withholding.
        a.proveedor = Fmt::Round2(valor + Fmt::Round2(d.iva) + Fmt::Round2(d.iva10) + Fmt::Round2(d.iva5) - a.retenciones);
        VoucherLine v;
        v.cuenta = tipo.cuentaCr;
        v.tipo = haber;
        v.valor = a.proveedor;
        v.detalle = causa;
        v.documento = numero;
        v.nit = d.nit;
        v.centroCosto = d.centroCosto;
        a.lineas.append(v);
    }
    return a;
}

// Builds the entry for one batch sheet row. The expense debit comes first, then a VAT debit when
// the account does not carry VAT, then withholdings, then the supplier credit. The sides are fixed
// (no credit notes), and the withholdings are always computed from the concepts given.
Asiento asientoPlanilla(const FilaPlanilla &f, const TipoPago &tipo, bool administraIva,
                        const QVector<Retenciones::Concepto> &conceptos)
{
    Asiento a;
    const QString numero = f.numeroDocumento.trimmed();
    const double valor = Fmt::Round2(f.valor);
    const double iva = Fmt::Round2(f.iva);
    VoucherLine gasto;
    gasto.cuenta = tipo.cuentaDb;
    gasto.tipo = QLatin1Char('D');
    // An account that handles VAT itself carries it: the debit is value + VAT.
    gasto.valor = administraIva ? Fmt::Round2(valor + iva) : valor;
    gasto.baseIva = valor;
    gasto.valorIva = iva;
    gasto.detalle = f.detalle + QStringLiteral(" Cau. Doc. ") + numero;
    gasto.documento = numero;
    gasto.nit = f.nit;
    gasto.centroCosto = f.centroCosto;
    a.lineas.append(gasto);
    // The VAT line is a copy of the expense line, so it keeps its third party, document and
    // centre, and only the account, value and detail change.
    if (!administraIva && iva > 0) {
        VoucherLine v = gasto;
        v.cuenta = tipo.cuentaIva;
        v.valor = iva;
        v.baseIva = valor;
        v.detalle = f.detalle + QStringLiteral(" Cau Iva. Doc. ") + numero;
        a.lineas.append(v);
    }
    Retenciones::Resultado r = Retenciones::aplicar(conceptos, valor, iva, f.detalle, false);
    completarRetenciones(r.lineas, f.nit, numero, f.centroCosto);
    a.lineas += r.lineas;
    a.retenciones = Fmt::Round2(r.total);
    // Example: value 420,000 and VAT 79,800 give a supplier credit of 499,800 less the
    // withholdings.
    a.proveedor = Fmt::Round2(valor + iva - a.retenciones);
    VoucherLine p;
    p.cuenta = tipo.cuentaCr;
    p.tipo = QLatin1Char('C');
    p.valor = a.proveedor;
    p.detalle = gasto.detalle;
    p.documento = numero;
    p.nit = f.nit;
    p.centroCosto = f.centroCosto;
    a.lineas.append(p);
    return a;
}

// Builds a cash disbursement: expense debit, withholdings, and the bank credit for what is
// actually paid. The withholding base defaults to the value. The VAT-withholding base is
// baseRetencionIva, or the value when none is given.
Asiento asientoEgresoCaja(const EgresoCaja &e, const QString &cuentaGasto, const QString &cuentaBanco,
                          const QVector<Retenciones::Concepto> &conceptos)
{
    Asiento a;
    const double valor = Fmt::Round2(e.valor);
    VoucherLine gasto;
    gasto.cuenta = cuentaGasto;
    gasto.tipo = QLatin1Char('D');
    gasto.valor = valor;
    gasto.detalle = e.detalle;
    gasto.documento = e.documento;
    gasto.centroCosto = e.centroCosto;
    gasto.nit = e.nit;
    gasto.placa = e.placa;
    a.lineas.append(gasto);
    // Withholdings need both the flag and at least one concept; otherwise the bank is credited the
    // full value.
    if (e.aplicarRetenciones && !conceptos.isEmpty()) {
        const double base = Fmt::Round2(e.baseRetencion.value_or(valor));
        const double baseIva = Fmt::Round2(e.baseRetencionIva.value_or(valor));
        Retenciones::Resultado r = Retenciones::aplicar(conceptos, base, baseIva, e.detalle, false);
        for (VoucherLine &l : r.lineas) {
            // The assumed debit of a VAT withholding reads " Ret. iva ".
            if (l.tipo == QLatin1Char('D'))
                l.detalle.replace(QStringLiteral(" Ret Iva. "), QStringLiteral(" Ret. iva "));
            l.documento = e.documento;
            l.centroCosto = e.centroCosto;
            l.nit = e.nit;
            l.placa = e.placa;
        }
        a.lineas += r.lineas;
        a.retenciones = Fmt::Round2(r.total);
    }
    // The bank is credited the value minus the withholdings; egresoCaja refuses the egress when
    // this net is below 1.
    a.proveedor = Fmt::Round2(valor - a.retenciones);
    VoucherLine banco;
    banco.cuenta = cuentaBanco;
    banco.tipo = QLatin1Char('C');
    banco.valor = a.proveedor;
    banco.detalle = e.detalle;
    banco.documento = e.documento;
    banco.nit = e.nit;
    banco.centroCosto = e.centroCosto;
    banco.placa = e.placa;
    // The bank line falls due on the cheque date, then the egress date, then today.
    banco.fechaVencimiento = dia(e.fechaCheque.isValid() ? e.fechaCheque
                                                         : (e.fecha.isValid() ? e.fecha : QDate::currentDate()));
    a.lineas.append(banco);
    return a;
}

// =========================================================================
// 4. Payment document: reading and checking
// =========================================================================

namespace {

// What preparar hands the writers: the payment type with its accounts already resolved to posting
// accounts, the concepts with resolved accounts, the final distribution, the entry, the notices
// about replaced accounts, and the payable voucher type.
struct Preparado
{
    TipoPago tipo;                          // accounts as they will be posted
    QVector<Retenciones::Concepto> conceptos;
    QVector<LineaDistribucion> distribucion;
    Asiento asiento;
    QStringList avisos;
    QString tipoCxp;
};

// Resolves an account for posting, collecting the notice; refuses when the
// chart has nothing at or after it.
QString cuentaParaAsentar(const QSqlDatabase &db, const QString &cuenta, const QString &que, QStringList &avisos)
{
    // An empty account is refused with "Falta la <que> del tipo de pago"; any other unresolvable
    // code uses resolverCuenta's message. Each distinct notice is collected once.
    const CuentaResuelta r = resolverCuenta(db, cuenta);
    if (!r.ok)
        throw rechazo(cuenta.trimmed().isEmpty() ? QStringLiteral("Falta la %1 del tipo de pago").arg(que)
                                                 : r.mensaje);
    if (!r.aviso.isEmpty() && !avisos.contains(r.aviso))
        avisos.append(r.aviso);
    return r.cuenta;
}

// The expense account of a document: the one chosen, or CUENTADB when it is
// a posting account.
QString cuentaDeGasto(const QSqlDatabase &db, const TipoPago &t, const QString &elegida)
{
    // A chosen account must begin with CUENTADB: with CUENTADB "5135", "51350501" is accepted and
    // "5140" is refused. Whether it exists is left to cuentaParaAsentar, which runs later on the
    // distribution lines.
    if (!elegida.trimmed().isEmpty()) {
        if (!t.cuentaDb.isEmpty() && !elegida.trimmed().startsWith(t.cuentaDb))
            throw rechazo(QStringLiteral("La cuenta %1 no está bajo la cuenta débito %2 del tipo de pago")
                              .arg(elegida.trimmed(), t.cuentaDb));
        return elegida.trimmed();
    }
    // Without a chosen account, CUENTADB itself must exist and be a posting account; a summary
    // account makes the user pick one under it.
    if (t.cuentaDb.isEmpty())
        throw rechazo(QStringLiteral("Falta la cuenta débito del tipo de pago"));
    if (!esCuentaMovimiento(db, t.cuentaDb))
        throw rechazo(QStringLiteral("La cuenta débito %1 no es de movimiento: seleccione una cuenta de pago bajo ella")
                          .arg(t.cuentaDb));
    return t.cuentaDb;
}

// Checks a document in a fixed order and throws the first refusal: company, payable voucher type,
// payment type, third party, number, date, a positive value, no negative amounts, and an open
// period for the date. New documents and reprocessed payables (cxp > 0) then take different
// checks.
void validarDocumentoOLanzar(const QSqlDatabase &db, const Documento &d)
{
    const QString compania = d.compania.trimmed();
    if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).isValid())
        throw rechazo(QStringLiteral("No existe la compañía %1").arg(compania));
    if (tipoComprobanteCxp(db, compania).isEmpty())
        throw rechazo(kSinTipoCxp);
    if (!tipoPago(db, compania, d.tipoPago))
        throw rechazo(kTipoPagoNoExiste);
    if (!terceroExiste(db, d.nit))
        throw rechazo(kNoExisteTercero);
    if (d.numero.trimmed().isEmpty())
        throw rechazo(QStringLiteral("Falta el número del documento"));
    if (!d.fecha.isValid())
        throw rechazo(QStringLiteral("Falta la fecha del documento"));
    if (Fmt::Round2(d.valor) <= 0)
        throw rechazo(QStringLiteral("El valor del documento debe ser mayor que cero"));
    if (d.iva < 0 || d.iva10 < 0 || d.iva5 < 0 || d.descuento < 0 || d.baseRetencion.value_or(0) < 0)
        throw rechazo(QStringLiteral("Los valores del documento no pueden ser negativos"));
    const QString periodo = ValidaPeriodo(db, compania, d.fecha);
    if (periodo != kPeriodoOk)
        throw rechazo(periodo);
    if (d.cxp <= 0) {
        // A new document is refused when the supplier already has a purchase document with the
        // same number, compared on its first 10 characters.
        if (Db::scalar(db,
                       QStringLiteral("SELECT 1 FROM FACTURACOMPRA WHERE NITPROVEEDOR = ? AND NUMERO = ? AND "
                                      "CODIGOCOMPANIA = ?"),
                       {d.nit, d.numero.trimmed().left(kNumeroFactura), compania})
                .isValid())
            throw rechazo(kFacturaExiste);
        return;
    }
    // Reprocessing: the payable and its document must be there, the old
    // voucher's period open, and nothing paid on it yet.
    const QVariant fechaVieja = Db::scalar(
        db, QStringLiteral("SELECT FECHAPAGO FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), {compania, d.cxp});
    if (!fechaVieja.isValid())
        throw rechazo(QStringLiteral("No existe la cuenta por pagar %1").arg(d.cxp));
    if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND CSCUENTAXPAGAR = ?"),
                    {compania, d.cxp})
             .isValid())
        throw rechazo(QStringLiteral("La cuenta por pagar %1 no viene de un documento registrado").arg(d.cxp));
    // The old voucher's period is checked only when the payable's FECHAPAGO holds a valid date.
    if (fechaVieja.toDate().isValid()) {
        const QString viejo = ValidaPeriodo(db, compania, fechaVieja.toDate());
        if (viejo != kPeriodoOk)
            throw rechazo(viejo);
    }
    if (Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CXP = ?"),
                   {compania, d.cxp})
            .isValid())
        throw rechazo(QStringLiteral("La cuenta por pagar %1 ya tiene pagos autorizados: no se puede reprocesar")
                          .arg(d.cxp));
    // The number may not clash with another document of the supplier, but the document being
    // reprocessed is excluded.
    if (Db::scalar(db,
                   QStringLiteral("SELECT 1 FROM FACTURACOMPRA WHERE NITPROVEEDOR = ? AND NUMERO = ? AND "
                                  "CODIGOCOMPANIA = ? AND CSCUENTAXPAGAR <> ?"),
                   {d.nit, d.numero.trimmed().left(kNumeroFactura), compania, d.cxp})
            .isValid())
        throw rechazo(kFacturaExiste);
}

// Everything a posting of the document needs, read and checked.
Preparado preparar(const QSqlDatabase &db, const Documento &d)
{
    // Runs validation first, so the payment type looked up below is known to exist and
    // dereferencing it is covered.
    validarDocumentoOLanzar(db, d);
    Preparado p;
    const QString compania = d.compania.trimmed();
    p.tipoCxp = tipoComprobanteCxp(db, compania);
    p.tipo = *tipoPago(db, compania, d.tipoPago);
    const QString gasto = cuentaDeGasto(db, p.tipo, d.cuentaGasto);
    // A distribution given with the document is used as is; otherwise it is computed from the
    // type's "D" rows on the expense account.
    p.distribucion = d.distribucion.isEmpty()
                         ? distribuir(distribucionDelTipo(db, compania, d.tipoPago, QStringLiteral("D")), d, gasto)
                         : d.distribucion;
    double distribuido = 0;
    // Lines without an account take the expense account before the total is compared. Negative
    // amounts are refused.
    for (LineaDistribucion &l : p.distribucion) {
        if (l.cuenta.trimmed().isEmpty())
            l.cuenta = gasto;
        if (l.valor < 0 || l.valorIva < 0)
            throw rechazo(QStringLiteral("La distribución tiene valores negativos: revise las filas del tipo de pago"));
        distribuido += l.valor;
    }
    // The distribution must add up to the document value. Example: rows giving 1,200 on a value of
    // 1,000 are refused with both amounts formatted.
    if (!Fmt::sameAmount(distribuido, d.valor))
        throw rechazo(QStringLiteral("Valor Distribuido %1 no es igual al valor del documento %2")
                          .arg(Fmt::formatFloat(QStringLiteral("###,###.00"), distribuido),
                               Fmt::formatFloat(QStringLiteral("###,###.00"), d.valor)));
    // Accounts are resolved only after the total check, so a replaced account changes where a line
    // posts but never its amount.
    for (LineaDistribucion &l : p.distribucion)
        l.cuenta = cuentaParaAsentar(db, l.cuenta, QStringLiteral("cuenta de la distribución"), p.avisos);
    p.tipo.cuentaCr = cuentaParaAsentar(db, p.tipo.cuentaCr, QStringLiteral("cuenta crédito"), p.avisos);
    if (d.iva > 0) {
        // No VAT account of its own: an expense that handles VAT takes it.
        if (p.tipo.cuentaIva.isEmpty() && administraIva(db, gasto))
            p.tipo.cuentaIva = gasto;
        p.tipo.cuentaIva = cuentaParaAsentar(db, p.tipo.cuentaIva, QStringLiteral("cuenta del iva"), p.avisos);
    }
    // The 10 % and 5 % VAT accounts must exist exactly; they are not replaced by a following
    // account.
    if (d.iva10 > 0) {
        if (!cuentaExiste(db, p.tipo.cuentaRtf))
            throw rechazo(QStringLiteral("El tipo de pago no tiene cuenta del iva del 10 %"));
    }
    if (d.iva5 > 0) {
        if (!cuentaExiste(db, p.tipo.cuentaIca))
            throw rechazo(QStringLiteral("El tipo de pago no tiene cuenta del iva del 5 %"));
    }
    // Concepts are read only when withholdings apply, and each concept's account is resolved like
    // the others, with the same notices.
    if (d.aplicarRetenciones) {
        p.conceptos = conceptos(db, compania, d.tipoPago, QStringLiteral("D"));
        for (Retenciones::Concepto &c : p.conceptos)
            c.cuenta = cuentaParaAsentar(db, c.cuenta, QStringLiteral("cuenta del concepto %1").arg(c.codigo), p.avisos);
    }
    p.asiento = asientoDocumento(d, p.tipo, p.distribucion, p.conceptos);
    return p;
}

} // namespace

// Runs only the checks. A success carries d.cxp: the payable being reprocessed, or 0 for a new
// document.
Resultado validarDocumento(const QSqlDatabase &db, const Documento &d)
{
    try {
        validarDocumentoOLanzar(db, d);
    } catch (const Db::DbError &e) {
        if (!e.isForUser())
            throw;
        return rechazado(e.message());
    }
    return hecho(d.cxp);
}

QVector<LineaDistribucion> distribucionInicial(const QSqlDatabase &db, const Documento &d, bool guardada)
{
    const QString compania = d.compania.trimmed();
    // A reprocessed payable starts from its saved CXPDETALLE rows in ITEM order. If it has none,
    // the distribution is computed from the type's rows.
    if (guardada && d.cxp > 0) {
        QVector<LineaDistribucion> r;
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT ITEM, DOCUMENTO, CUENTA, DETALLE, VALOR, CODIGOCENTROCOSTO, NIT, "
                                              "DOCUMENTO1, BASEIVA, VALORIVA FROM CXPDETALLE WHERE CODIGOCOMPANIA = ? "
                                              "AND CONSECUTIVO = ? ORDER BY ITEM"),
                               {compania, d.cxp});
        while (Db::next(q)) {
            LineaDistribucion l;
            l.item = q.value(0).toInt();
            l.documento = Db::text(q, 1).trimmed();
            l.cuenta = Db::text(q, 2).trimmed();
            l.detalle = Db::text(q, 3).trimmed();
            l.valor = q.value(4).toDouble();
            l.centroCosto = Db::text(q, 5).trimmed();
            l.nit = q.value(6).toDouble();
            l.documento1 = Db::text(q, 7).trimmed();
            l.baseIva = q.value(8).toDouble();
            l.valorIva = q.value(9).toDouble();
            r.append(l);
        }
        if (!r.isEmpty())
            return r;
    }
    const std::optional<TipoPago> t = tipoPago(db, compania, d.tipoPago);
    // An unknown payment type gives an empty distribution.
    if (!t)
        return {};
    QString cuenta = d.cuentaGasto.trimmed().isEmpty() ? t->cuentaDb : d.cuentaGasto.trimmed();
    return distribuir(distribucionDelTipo(db, compania, d.tipoPago, QStringLiteral("D")), d, cuenta);
}

Resultado validarDistribucion(const QSqlDatabase &db, const QVector<LineaDistribucion> &lineas)
{
    // Stops at the first bad line: a missing account, then a missing cost centre on an account
    // that requires one.
    for (const LineaDistribucion &l : lineas) {
        if (!cuentaExiste(db, l.cuenta))
            return rechazado(kCuentaNoExiste);
        if (recibeCentroCosto(db, l.cuenta) && !centroCostoExiste(db, l.centroCosto))
            return rechazado(kCentroNoExiste);
    }
    return hecho();
}

// The entry the posting would write, computed without writing anything. A refusal gives an empty
// Asiento, and its message becomes the only notice.
Asiento vistaPrevia(const QSqlDatabase &db, const Documento &d, QStringList *avisos)
{
    try {
        Preparado p = preparar(db, d);
        if (avisos)
            *avisos = p.avisos;
        return p.asiento;
    } catch (const Db::DbError &e) {
        if (!e.isForUser())
            throw;
        if (avisos)
            *avisos = QStringList{e.message()};
        return {};
    }
}

// Only documents that have a payable (CSCUENTAXPAGAR <> 0), by date and number.
QVector<FacturaCompra> facturasProveedor(const QSqlDatabase &db, const QString &compania, double nit)
{
    QVector<FacturaCompra> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CODIGOCOMPANIA, NITPROVEEDOR, NUMERO, MES, FECHA, FECHAVENCIMIENTO, "
                                          "FECHARECIBO, VALOR, VALORIVA, RETENCIONIVA, RETENCIONICA, VALORDESCUENTO, "
                                          "CSCUENTAXPAGAR, NC FROM FACTURACOMPRA WHERE CODIGOCOMPANIA = ? AND "
                                          "NITPROVEEDOR = ? AND CSCUENTAXPAGAR <> 0 ORDER BY FECHA, NUMERO"),
                           {compania.trimmed(), nit});
    while (Db::next(q)) {
        FacturaCompra f;
        f.compania = Db::text(q, 0).trimmed();
        f.nit = q.value(1).toDouble();
        f.numero = Db::text(q, 2).trimmed();
        f.mes = Db::text(q, 3).trimmed();
        f.fecha = q.value(4).toDate();
        f.fechaVencimiento = q.value(5).toDate();
        f.fechaRecibo = q.value(6).toDate();
        f.valor = q.value(7).toDouble();
        f.valorIva = q.value(8).toDouble();
        f.iva10 = q.value(9).toDouble();
        f.iva5 = q.value(10).toDouble();
        f.descuento = q.value(11).toDouble();
        f.cxp = q.value(12).toInt();
        f.notaCredito = Db::text(q, 13).trimmed() == QLatin1String("S");
        r.append(f);
    }
    return r;
}

// Rebuilds a Documento from its FACTURACOMPRA row so it can be reprocessed; nullopt when no
// document has that payable. The left join leaves the centre and detail empty when the CXP row is
// missing.
std::optional<Documento> documentoDeCxp(const QSqlDatabase &db, const QString &compania, int cxp)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT F.NITPROVEEDOR, F.NUMERO, F.FECHA, F.FECHAVENCIMIENTO, F.FECHARECIBO, "
                                          "F.VALOR, F.VALORIVA, F.RETENCIONIVA, F.RETENCIONICA, F.VALORDESCUENTO, F.NC, "
                                          "C.CODIGOCENTROCOSTO, C.DETALLE FROM FACTURACOMPRA F LEFT JOIN CXP C ON "
                                          "C.CODIGOCOMPANIA = F.CODIGOCOMPANIA AND C.CONSECUTIVO = F.CSCUENTAXPAGAR "
                                          "WHERE F.CODIGOCOMPANIA = ? AND F.CSCUENTAXPAGAR = ?"),
                           {compania.trimmed(), cxp});
    if (!Db::next(q))
        return std::nullopt;
    Documento d;
    d.compania = compania.trimmed();
    d.cxp = cxp;
    d.nit = q.value(0).toDouble();
    d.numero = Db::text(q, 1).trimmed();
    d.fecha = q.value(2).toDate();
    d.fechaVencimiento = q.value(3).toDate();
    d.fechaRecibo = q.value(4).toDate();
    d.valor = q.value(5).toDouble();
    d.iva = q.value(6).toDouble();
    d.iva10 = q.value(7).toDouble();
    d.iva5 = q.value(8).toDouble();
    d.descuento = q.value(9).toDouble();
    d.notaCredito = Db::text(q, 10).trimmed() == QLatin1String("S");
    d.centroCosto = Db::text(q, 11).trimmed();
    d.detalle = Db::text(q, 12).trimmed();
    // The result is released before the queries that follow run on the same connection.
    q.finish();
    // The payment type is not stored with the document: the one whose
    // supplier account the payable was booked on, else the first.
    const QString cuenta = Db::valueText(Db::scalar(
        db, QStringLiteral("SELECT CUENTACAUSADA FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
        {d.compania, cxp}));
    const QVector<TipoPago> tipos = tiposPago(db, d.compania, QStringLiteral("D"));
    for (const TipoPago &t : tipos)
        if (t.cuentaCr == cuenta.trimmed()) {
            d.tipoPago = t.item;
            break;
        }
    // With no type whose credit account matches, the first "D" type of the company is used; a
    // company with none leaves tipoPago at 0.
    if (d.tipoPago == 0 && !tipos.isEmpty())
        d.tipoPago = tipos.first().item;
    d.distribucion = distribucionInicial(db, d, true);
    return d;
}

// =========================================================================
// 5. Equivalent document: the supplier's data
// =========================================================================

DatosTercero datosTercero(const QSqlDatabase &db, double nit)
{
    // Defaults to kProveedorNoRegistrado and kCiudadNoRegistrada with existe false, so the caller
    // can tell a missing third party apart.
    DatosTercero t;
    t.nombre = kProveedorNoRegistrado;
    t.ciudad = kCiudadNoRegistrada;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT T.RAZONSOCIAL, T.DIRECCION, T.TELEFONO, T.EMAIL, T.CODIGOCIUDAD, "
                                          "C.NOMBRE FROM TERCEROS T LEFT JOIN CIUDADES C ON C.CIUDAD = T.CODIGOCIUDAD "
                                          "WHERE T.NIT = ?"),
                           {nit});
    if (!Db::next(q))
        return t;
    t.existe = true;
    t.nombre = Db::text(q, 0).trimmed();
    t.direccion = Db::text(q, 1).trimmed();
    t.telefonos = Db::text(q, 2).trimmed();
    t.email = Db::text(q, 3).trimmed();
    // A third party with no city code keeps an empty code. A code without a matching CIUDADES row
    // keeps the default city name.
    t.codigoCiudad = q.value(4).isNull() ? QString() : QString::number(q.value(4).toInt());
    if (!q.value(5).isNull())
        t.ciudad = Db::text(q, 5).trimmed();
    // The verification digit is computed from the NIT.
    t.digito = QString::number(DigitoVerificacion(nit));
    return t;
}

// =========================================================================
// 6. Batch sheet
// =========================================================================

QVector<FilaPlanilla> planilla(const QSqlDatabase &db, const QString &compania)
{
    QVector<FilaPlanilla> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT P.CONSECUTIVO, P.ITEMFORMULARIO, P.NIT, T.RAZONSOCIAL, P.NUMERODOCUMENTO, "
                                          "P.CODIGOCENTROCOSTO, P.VALOR, P.IVA, P.DETALLE, P.CSCUENTAXPAGAR, T.NIT FROM "
                                          "PARACAUSAR P LEFT JOIN TERCEROS T ON T.NIT = P.NIT WHERE P.CODIGOCOMPANIA = ? "
                                          "ORDER BY P.CONSECUTIVO"),
                           {compania.trimmed()});
    while (Db::next(q)) {
        FilaPlanilla f;
        f.consecutivo = q.value(0).toInt();
        f.itemFormulario = q.value(1).toInt();
        f.nit = q.value(2).toDouble();
        // TERCEROS's own NIT comes back null when the sheet's NIT has no third party; the row then
        // shows kTerceroNoCreado as its name.
        f.nombreTercero = q.value(10).isNull() ? kTerceroNoCreado : Db::text(q, 3).trimmed();
        f.numeroDocumento = Db::text(q, 4).trimmed();
        f.centroCosto = Db::text(q, 5).trimmed();
        f.valor = q.value(6).toDouble();
        f.iva = q.value(7).toDouble();
        f.detalle = Db::text(q, 8).trimmed();
        f.cxp = q.value(9).toInt();
        r.append(f);
    }
    return r;
}

Resultado guardarFilaPlanilla(const QSqlDatabase &db, const QString &compania, const FilaPlanilla &f)
{
    // Negative amounts are refused before the transaction; a value of 0 is accepted here and
    // refused only when the row is booked.
    if (f.valor < 0 || f.iva < 0)
        return rechazado(QStringLiteral("Los valores de la planilla no pueden ser negativos"));
    return enTurno([&] {
        Db::Transaction tr(db);
        const QString c = compania.trimmed();
        bloquearCompania(db, c);
        const QVariantList valores = {f.itemFormulario, f.nit, orNull(f.numeroDocumento.trimmed().left(10)),
                                      orNull(f.centroCosto.trimmed().left(6)), f.valor, f.iva,
                                      orNull(f.detalle.trimmed().left(60))};
        int consecutivo = f.consecutivo;
        if (consecutivo > 0) {
            const QVariant causada = Db::scalar(
                db, QStringLiteral("SELECT COALESCE(CSCUENTAXPAGAR, 0) FROM PARACAUSAR WHERE CODIGOCOMPANIA = ? AND "
                                   "CONSECUTIVO = ?"),
                {c, consecutivo});
            // A row already booked (CSCUENTAXPAGAR not 0) cannot change.
            if (causada.isValid() && causada.toInt() != 0)
                throw rechazo(QStringLiteral("La fila %1 ya fue causada (cuenta por pagar %2): no se puede cambiar")
                                  .arg(consecutivo)
                                  .arg(causada.toInt()));
            // A row that exists unbooked is updated; a given consecutive with no row falls through
            // to the insert and is recreated.
            if (causada.isValid()) {
                QVariantList v = valores;
                v << c << consecutivo;
                Db::exec(db,
                         QStringLiteral("UPDATE PARACAUSAR SET ITEMFORMULARIO = ?, NIT = ?, NUMERODOCUMENTO = ?, "
                                        "CODIGOCENTROCOSTO = ?, VALOR = ?, IVA = ?, DETALLE = ? WHERE CODIGOCOMPANIA = ? "
                                        "AND CONSECUTIVO = ?"),
                         v);
                tr.commit();
                return hecho(consecutivo);
            }
        } else {
            // A new row takes the company's highest CONSECUTIVO plus one, under the company lock
            // taken above.
            consecutivo = Db::scalar(db,
                                     QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM PARACAUSAR WHERE "
                                                    "CODIGOCOMPANIA = ?"),
                                     {c})
                              .toInt();
        }
        QVariantList v = {c, consecutivo};
        v << valores;
        // New rows start with CSCUENTAXPAGAR 0, which is the mark causarPlanilla looks for to book
        // them.
        Db::exec(db,
                 QStringLiteral("INSERT INTO PARACAUSAR (CODIGOCOMPANIA, CONSECUTIVO, ITEMFORMULARIO, NIT, NUMERODOCUMENTO, "
                                "CODIGOCENTROCOSTO, VALOR, IVA, DETALLE, CSCUENTAXPAGAR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "0)"),
                 v);
        tr.commit();
        return hecho(consecutivo);
    });
}

Resultado borrarFilaPlanilla(const QSqlDatabase &db, const QString &compania, int consecutivo)
{
    return enTurno([&] {
        Db::Transaction tr(db);
        Db::exec(db, QStringLiteral("DELETE FROM PARACAUSAR WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                 {compania.trimmed(), consecutivo});
        tr.commit();
        return hecho(consecutivo);
    });
}

// =========================================================================
// 7. Cash disbursement: previews
// =========================================================================

namespace {

// The given type wins; otherwise the company's TIPEGRESOS, which is empty when it is not set.
QString tipoEgreso(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    if (!tipo.trimmed().isEmpty())
        return tipo.trimmed();
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT TIPEGRESOS FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                    {compania.trimmed()}))
        .trimmed();
}

} // namespace

// 0 when no egress type is known. The number comes from Egresos::Generador with user 0, and
// nothing is taken.
int egresoCajaPrevisto(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    const QString t = tipoEgreso(db, compania, tipo);
    if (t.isEmpty())
        return 0;
    return Egresos::Generador(db, 0).siguienteNumero(compania.trimmed(), t);
}

// The bank account's CHEQUEFINAL plus one: 150 gives 151, no counter gives 1, and an account the
// company does not have gives 0.
int chequeSiguiente(const QSqlDatabase &db, const QString &compania, const QString &cuentaBancaria)
{
    const QVariant v = Db::scalar(db,
                                  QStringLiteral("SELECT COALESCE(CHEQUEFINAL, 0) FROM CUENTABANCARIA WHERE "
                                                 "CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                                  {cuentaBancaria.trimmed(), compania.trimmed()});
    return v.isValid() ? v.toInt() + 1 : 0;
}

// =========================================================================
// The writers
// =========================================================================

Causador::Causador(QSqlDatabase db, int usuario) : m_db(std::move(db)), m_usuario(usuario) {}

namespace {

// What one booking writes: the payable (CXP), its distribution (CXPDETALLE)
// and whatever the caller adds (the registered document, the sheet's mark),
// all inside the transaction that also writes the voucher.
struct Pagable
{
    // The payable as it will be stored. saldo is what is owed and retenciones the withholdings;
    // both come from the entry when booking. cuentaCausada is the credit account, which
    // documentoDeCxp later uses to find the payment type.
    QString compania;
    QString tipoCxp;
    QDate fecha;
    QDate vencimiento;
    QString numeroDocumento;
    double nit = 0;
    double valor = 0;
    double iva = 0;
    double saldo = 0;
    double retenciones = 0;
    bool notaCredito = false;
    QString centroCosto;
    QString detalle;
    QString cuentaCausada;
    QVector<LineaDistribucion> distribucion;
};

// Deletes the payable's detail and row before inserting them again, so reprocessing replaces them
// under the same number. The detail is renumbered from 1 in list order, whatever item the lines
// carry.
void escribirPagable(const QSqlDatabase &db, const Pagable &p, int n)
{
    const QVariantList clave = {p.compania, n};
    Db::exec(db, QStringLiteral("DELETE FROM CXPDETALLE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), clave);
    Db::exec(db, QStringLiteral("DELETE FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"), clave);
    // The payable is stored as a single instalment equal to its value, unpaid ('N') and booked
    // ('S'), with FECHAPAGO set to the document date and the due date falling back to that date.
    Db::exec(db,
             QStringLiteral("INSERT INTO CXP (CONSECUTIVO, CODIGOCOMPANIA, NUMERODOCUMENTO, NUMEROCOTAS, VALOR, VALORCUOTA, "
                            "SALDO, IVA, DESCUENTO, RETENCIONES, RETENCIONIVA, RETENCIONICA, PAGADO, CAUSADO, FECHA, "
                            "FECHAPAGO, FECHAVENCIMIENTO, CODIGOTIPODOCUMENTO, NITAUTORIZACION, NIT, CUENTACAUSADA, "
                            "CODIGOCENTROCOSTO, DETALLE, NC) VALUES (?, ?, ?, 1, ?, ?, ?, ?, 0, ?, 0, 0, 'N', 'S', ?, ?, "
                            "?, ?, 1, ?, ?, ?, ?, ?)"),
             {n, p.compania, p.numeroDocumento.left(kNumeroFactura), p.valor, p.valor, p.saldo, p.iva, p.retenciones,
              dia(p.fecha), dia(p.fecha), dia(p.vencimiento.isValid() ? p.vencimiento : p.fecha), p.tipoCxp, p.nit,
              p.cuentaCausada.left(16), orNull(p.centroCosto.left(6)), orNull(p.detalle.left(kDetalleCxp)),
              p.notaCredito ? QStringLiteral("S") : QStringLiteral("N")});
    int item = 0;
    for (const LineaDistribucion &l : p.distribucion)
        Db::exec(db,
                 QStringLiteral("INSERT INTO CXPDETALLE (CONSECUTIVO, CODIGOCOMPANIA, ITEM, DOCUMENTO, CUENTA, DETALLE, "
                                "VALOR, CODIGOCENTROCOSTO, NIT, TIPO, DOCUMENTO1, BASEIVA, VALORIVA) VALUES (?, ?, ?, ?, "
                                "?, ?, ?, ?, ?, 'D', ?, ?, ?)"),
                 {n, p.compania, ++item, orNull(l.documento.left(10)), l.cuenta.left(16),
                  orNull(l.detalle.left(kDetalleDistribucion)), Fmt::Round2(l.valor), orNull(l.centroCosto.left(6)),
                  l.nit, orNull(l.documento1.left(10)), Fmt::Round2(l.baseIva), Fmt::Round2(l.valorIva)});
}

// Writes one booking: a NEW payable takes its number inside the transaction
// (the voucher's number is the payable's); a reprocessed one (`reprocesa`)
// replaces its own payable and voucher. One attempt: a number another user
// took meanwhile throws Renumerar.
struct Contexto
{
    // What each write attempt needs: the connection, the user for the voucher, and the test hook
    // run before writing.
    QSqlDatabase db;
    int usuario = 0;
    std::function<void()> antesDeEscribir;
};

int escribirAsiento(const Contexto &c, const Pagable &p, bool causar, const QVector<VoucherLine> &lineas, int reprocesa,
                    const std::function<void(int)> &ademas)
{
    // Everything besides the voucher: the payable, then the caller's additions, always under the
    // number the voucher finally has.
    auto todo = [&](int n) {
        escribirPagable(c.db, p, n);
        if (ademas)
            ademas(n);
    };
    if (reprocesa > 0) {
        if (causar) {
            VoucherWriter w(c.db, c.usuario);
            w.antesDeEscribir = c.antesDeEscribir;
            w.tambien = todo;
            Voucher v;
            v.compania = p.compania;
            v.tipo = p.tipoCxp;
            v.numero = reprocesa;
            v.fecha = dia(p.fecha);
            v.descripcion = p.detalle;
            v.lineas = lineas;
            w.reemplazar(v);
            return reprocesa;
        }
        // Booked without a voucher this time: the old voucher goes with the
        // old payable, in the same transaction.
        Db::Transaction t(c.db);
        // The type lock keeps another writer from taking the old voucher's number while it is
        // being removed.
        bloquearTipo(c.db, p.compania, p.tipoCxp);
        const QVariantList clave = {p.compania, p.tipoCxp, reprocesa};
        Db::exec(c.db, QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                      "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                 clave);
        Db::exec(c.db, QStringLiteral("DELETE FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                      "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                 clave);
        if (c.antesDeEscribir)
            c.antesDeEscribir();
        todo(reprocesa);
        t.commit();
        return reprocesa;
    }
    // A payable with no voucher takes its number directly under the counter's lock, in its own
    // transaction.
    if (!causar) {
        Db::Transaction t(c.db);
        const int n = tomarNumeroCxp(c.db, p.compania, p.fecha);
        todo(n);
        t.commit();
        return n;
    }
    // The voucher writer holds the type's turn; inside it the number is
    // taken again under the counter's lock and must be the one the voucher
    // was written with.
    const int candidato = calcularNumero(c.db, p.compania, p.fecha, false, 0);
    VoucherWriter w(c.db, c.usuario);
    w.tambien = [&](int n) {
        // propio = n keeps the voucher just written with n from counting as taken. The call also
        // advances the counter, since tomar is true.
        if (calcularNumero(c.db, p.compania, p.fecha, true, n) != n)
            throw Renumerar{};
        todo(n);
    };
    Voucher v;
    v.compania = p.compania;
    v.tipo = p.tipoCxp;
    v.numero = candidato;
    v.fecha = dia(p.fecha);
    v.descripcion = p.detalle;
    v.lineas = lineas;
    return w.crear(v);
}

// Booked documents owe the entry's supplier amount and keep its withholdings. Unbooked ones owe
// the gross amount, value plus all VAT, with no withholdings.
Pagable pagableDe(const Documento &d, const Preparado &pr)
{
    Pagable p;
    p.compania = d.compania.trimmed();
    p.tipoCxp = pr.tipoCxp;
    p.fecha = d.fecha;
    p.vencimiento = d.fechaVencimiento.isValid() ? d.fechaVencimiento : d.fecha;
    p.numeroDocumento = d.numero.trimmed();
    p.nit = d.nit;
    p.valor = Fmt::Round2(d.valor);
    p.iva = Fmt::Round2(d.iva);
    const double bruto = Fmt::Round2(d.valor + d.iva + d.iva10 + d.iva5);
    p.saldo = d.causar ? pr.asiento.proveedor : bruto;
    p.retenciones = d.causar ? pr.asiento.retenciones : 0;
    p.notaCredito = d.notaCredito;
    p.centroCosto = d.centroCosto.trimmed();
    p.detalle = d.detalle;
    p.cuentaCausada = pr.tipo.cuentaCr;
    p.distribucion = pr.distribucion;
    return p;
}

// FACTURACOMPRA of the document: a new row, or the reprocessed one rewritten.
void escribirFactura(const QSqlDatabase &db, const Documento &d, int n)
{
    // The month is stored as two digits, so March becomes "03". Due and receipt dates fall back to
    // the document date.
    const QDate vence = d.fechaVencimiento.isValid() ? d.fechaVencimiento : d.fecha;
    const QDate recibo = d.fechaRecibo.isValid() ? d.fechaRecibo : d.fecha;
    const QString mes = QStringLiteral("%1").arg(d.fecha.month(), 2, 10, QLatin1Char('0'));
    const QString nc = d.notaCredito ? QStringLiteral("S") : QStringLiteral("N");
    const QString numero = d.numero.trimmed().left(kNumeroFactura);
    // Reprocessing rewrites the row tied to payable n; the number and supplier may change.
    if (d.cxp > 0) {
        Db::exec(db,
                 QStringLiteral("UPDATE FACTURACOMPRA SET NITPROVEEDOR = ?, NUMERO = ?, MES = ?, FECHA = ?, "
                                "FECHAVENCIMIENTO = ?, FECHARECIBO = ?, VALOR = ?, VALORIVA = ?, RETENCIONIVA = ?, "
                                "RETENCIONICA = ?, VALORDESCUENTO = ?, NC = ? WHERE CODIGOCOMPANIA = ? AND "
                                "CSCUENTAXPAGAR = ?"),
                 {d.nit, numero, mes, dia(d.fecha), dia(vence), dia(recibo), Fmt::Round2(d.valor), Fmt::Round2(d.iva),
                  Fmt::Round2(d.iva10), Fmt::Round2(d.iva5), Fmt::Round2(d.descuento), nc, d.compania.trimmed(), n});
        return;
    }
    // The duplicate check is repeated inside the transaction, because another user may have
    // registered the same document since validation ran.
    if (Db::scalar(db,
                   QStringLiteral("SELECT 1 FROM FACTURACOMPRA WHERE NITPROVEEDOR = ? AND NUMERO = ? AND "
                                  "CODIGOCOMPANIA = ?"),
                   {d.nit, numero, d.compania.trimmed()})
            .isValid())
        throw rechazo(kFacturaExiste);
    // New documents are stored with the fixed flags 'S', 'S', 'S', 'S', 'N', LEGALIZADOPOR 1, and
    // the current time as the legalisation date.
    Db::exec(db,
             QStringLiteral("INSERT INTO FACTURACOMPRA (CODIGOCOMPANIA, NITPROVEEDOR, NUMERO, MES, FECHA, FECHAVENCIMIENTO, "
                            "FECHARECIBO, VALOR, VALORIVA, RETENCIONIVA, RETENCIONICA, VALORDESCUENTO, RADICACION, "
                            "LEGALIZACION, CODIFICACION, CUENTASXPAGAR, ACTIVOSFIJOS, LEGALIZADOPOR, CSCUENTAXPAGAR, "
                            "FECHALEGALIZACION, NC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', 'S', 'S', 'S', 'N', 1, "
                            "?, ?, ?)"),
             {d.compania.trimmed(), d.nit, numero, mes, dia(d.fecha), dia(vence), dia(recibo), Fmt::Round2(d.valor),
              Fmt::Round2(d.iva), Fmt::Round2(d.iva10), Fmt::Round2(d.iva5), Fmt::Round2(d.descuento), n,
              QDateTime::currentDateTime(), nc});
}

// Books a document (new or reprocessed) with whatever `ademas` adds inside
// the same transaction; `antes` runs first in each attempt (it may change the
// document, e.g. the equivalent document's consecutive).
Resultado causarDocumento(const Contexto &c, const std::function<bool(const QString &)> &confirmar, Documento d,
                          const std::function<void(Documento &)> &antes, const std::function<void(const Documento &, int)> &ademas)
{
    // Asked once, before any attempt, only when a booked reprocess meets an existing voucher. A
    // declined question returns kCancelado with nothing written; without a confirmar callback the
    // posting goes ahead.
    if (d.cxp > 0 && d.causar && comprobanteExiste(c.db, d.compania.trimmed(), tipoComprobanteCxp(c.db, d.compania), d.cxp)
        && confirmar && !confirmar(preguntaComprobanteExiste(d.cxp)))
        return rechazado(kCancelado);
    QStringList avisos;
    Asiento asiento;
    Resultado r = enTurno([&] {
        // Each attempt starts from a fresh copy, so changes made by `antes` in a failed attempt do
        // not carry into the next one.
        Documento doc = d;
        if (antes)
            antes(doc);
        const Preparado pr = preparar(c.db, doc);
        // An unbalanced entry is refused only when the document is booked. A payable without a
        // voucher does not need one.
        if (!pr.asiento.cuadra() && doc.causar)
            throw rechazo(QStringLiteral("El comprobante no cuadra: débitos %1, créditos %2")
                              .arg(Fmt::formatFloat(QStringLiteral("###,###.00"), pr.asiento.debitos()),
                                   Fmt::formatFloat(QStringLiteral("###,###.00"), pr.asiento.creditos())));
        // Notices and entry are kept from the last attempt that got past preparation; the notices
        // are returned even when a later step refuses.
        avisos = pr.avisos;
        asiento = pr.asiento;
        const Pagable p = pagableDe(doc, pr);
        const int n = escribirAsiento(c, p, doc.causar, pr.asiento.lineas, doc.cxp, [&](int numero) {
            escribirFactura(c.db, doc, numero);
            if (ademas)
                ademas(doc, numero);
        });
        Resultado ok = hecho(n);
        ok.saldo = p.saldo;
        if (doc.causar) {
            ok.tipoComprobante = pr.tipoCxp;
            ok.lineas = int(pr.asiento.lineas.size());
            ok.retenciones = pr.asiento.retenciones;
        }
        return ok;
    });
    r.avisos = avisos;
    return r;
}

} // namespace

Resultado Causador::documento(const Documento &d)
{
    // Each call passes the current confirmar and antesDeEscribir members to the writer.
    const Contexto c{m_db, m_usuario, antesDeEscribir};
    return causarDocumento(c, confirmar, d, {}, {});
}

// Books an equivalent document, the supplier document the company issues, as a new payable (cxp
// forced to 0). Its number is the FACTURAEQUIVALENTE consecutive of the type, and its third
// party's address data are copied into the FACTURAEQUIVALENTE row.
Resultado Causador::equivalente(const Equivalente &e)
{
    const Contexto c{m_db, m_usuario, antesDeEscribir};
    const QString compania = e.documento.compania.trimmed();
    const DatosTercero tercero = datosTercero(m_db, e.documento.nit);
    if (!tercero.existe)
        return rechazado(kNoExisteTercero);
    // The given type, or the company's payable type, cut to 6 characters.
    const QString tipo = (e.tipo.trimmed().isEmpty() ? tipoComprobanteCxp(m_db, compania) : e.tipo.trimmed()).left(6);
    if (tipo.isEmpty())
        return rechazado(kSinTipoCxp);
    // A typed consecutive already used is refused before any transaction; it is checked again
    // inside the transaction, in `ademas`.
    if (e.consecutivo > 0
        && Db::scalar(m_db,
                      QStringLiteral("SELECT 1 FROM FACTURAEQUIVALENTE WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                     "CONSECUTIVO = ?"),
                      {compania, tipo, e.consecutivo})
               .isValid())
        return rechazado(kFacturaExiste);
    Documento d = e.documento;
    d.cxp = 0;
    // Without a due date, the document falls due diasPlazo days after its date.
    if (!d.fechaVencimiento.isValid() && d.fecha.isValid())
        d.fechaVencimiento = d.fecha.addDays(e.diasPlazo);
    int consecutivo = 0;
    // Each attempt takes the typed consecutive, or the type's highest plus one (1 when there is
    // none). The document number becomes that consecutive as text.
    auto antes = [&](Documento &doc) {
        consecutivo = e.consecutivo;
        if (consecutivo <= 0)
            consecutivo = Db::scalar(m_db,
                                     QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM FACTURAEQUIVALENTE "
                                                    "WHERE CODIGOCOMPANIA = ? AND TIPO = ?"),
                                     {compania, tipo})
                              .toInt();
        doc.numero = QString::number(consecutivo);
    };
    auto ademas = [&](const Documento &doc, int) {
        if (Db::scalar(m_db,
                       QStringLiteral("SELECT 1 FROM FACTURAEQUIVALENTE WHERE CODIGOCOMPANIA = ? AND TIPO = ? AND "
                                      "CONSECUTIVO = ?"),
                       {compania, tipo, consecutivo})
                .isValid()) {
            // A typed consecutive taken meanwhile is refused. A computed one only makes the
            // attempt start over with the next number.
            if (e.consecutivo > 0)
                throw rechazo(kFacturaExiste);
            throw Renumerar{};   // another user's document took the consecutive
        }
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO FACTURAEQUIVALENTE (CODIGOCOMPANIA, TIPO, CONSECUTIVO, FECHA, NIT, "
                                "CODIGOCIUDAD, DIRECCION, TELEFONOS, EMAIL, DIASPLAZO, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?)"),
                 {compania, tipo, consecutivo, dia(doc.fecha), doc.nit, orNull(tercero.codigoCiudad.left(5)),
                  orNull(tercero.direccion.left(60)), orNull(tercero.telefonos.left(60)), orNull(tercero.email.left(60)),
                  e.diasPlazo, Fmt::Round2(doc.valor)});
        int item = 0;
        for (const ItemEquivalente &i : e.items) {
            // An item without a total is priced as quantity × unit value: 3 × 15,000 gives 45,000.
            const double total = i.valorTotal != 0 ? i.valorTotal : i.cantidad * i.valorUnidad;
            Db::exec(m_db,
                     QStringLiteral("INSERT INTO FACTURAEQUIVALENTED (CODIGOCOMPANIA, TIPO, CONSECUTIVO, ITEM, "
                                    "CENTROCOSTO, DETALLE, CANTIDAD, VALORUNIDAD, VALORTOTAL) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                    "?, ?)"),
                     {compania, tipo, consecutivo, ++item, orNull(i.centroCosto.trimmed().left(6)), orNull(i.detalle),
                      i.cantidad, i.valorUnidad, Fmt::Round2(total)});
        }
    };
    Resultado r = causarDocumento(c, confirmar, d, antes, ademas);
    // The consecutive is reported only on success; a refusal leaves r.consecutivo at its default.
    if (r)
        r.consecutivo = consecutivo;
    return r;
}

// Books every unbooked row of the company's sheet on one date. Each row runs its own enTurno and
// transaction, so a refused row does not stop or undo the others. The summary counts booked and
// refused rows, lists the new payable numbers and each refusal, and gathers the notices without
// repeats.
ResumenPlanilla Causador::causarPlanilla(const QString &compania, const QDate &fechaCausacion)
{
    ResumenPlanilla resumen;
    const QString cia = compania.trimmed();
    const Contexto c{m_db, m_usuario, antesDeEscribir};
    for (const FilaPlanilla &leida : planilla(m_db, cia)) {
        // Rows already booked are skipped and are not counted in the summary.
        if (leida.cxp != 0)
            continue;
        QStringList avisos;
        Resultado r = enTurno([&] {
            // The payable type, the date, the period and the payment type are checked again for
            // each row, inside its own attempt.
            const QString tipoCxp = tipoComprobanteCxp(m_db, cia);
            if (tipoCxp.isEmpty())
                throw rechazo(kSinTipoCxp);
            if (!fechaCausacion.isValid())
                throw rechazo(QStringLiteral("Falta la fecha de causación"));
            const QString periodo = ValidaPeriodo(m_db, cia, fechaCausacion);
            if (periodo != kPeriodoOk)
                throw rechazo(periodo);
            std::optional<TipoPago> t = tipoPago(m_db, cia, leida.itemFormulario);
            if (!t)
                throw rechazo(kTipoPagoNoExiste + QStringLiteral(" (%1)").arg(leida.itemFormulario));
            // The third party supplies its own CREE rate and account, and a missing third party
            // refuses the row.
            QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT PORCENTAJECREE, CUENTACREE FROM TERCEROS WHERE NIT = ?"),
                                   {leida.nit});
            if (!Db::next(q))
                throw rechazo(kTerceroNoCreado + QStringLiteral(" (%1)").arg(nitTexto(leida.nit)));
            const double tasaCree = q.value(0).toDouble();
            const QString cuentaCree = Db::text(q, 1).trimmed();
            q.finish();
            if (Fmt::Round2(leida.valor) <= 0)
                throw rechazo(QStringLiteral("El valor debe ser mayor que cero"));
            QStringList av;
            TipoPago tipo = *t;
            // The sheet has no chosen account, so CUENTADB must be a posting account. It is then
            // resolved, like the credit account, possibly with a notice.
            const QString gasto = cuentaDeGasto(m_db, tipo, QString());
            tipo.cuentaDb = cuentaParaAsentar(m_db, gasto, QStringLiteral("cuenta débito"), av);
            tipo.cuentaCr = cuentaParaAsentar(m_db, tipo.cuentaCr, QStringLiteral("cuenta crédito"), av);
            const bool maneja = administraIva(m_db, tipo.cuentaDb);
            // A separate VAT account is needed only when the expense account does not carry VAT
            // and the row has VAT.
            if (!maneja && leida.iva > 0)
                tipo.cuentaIva = cuentaParaAsentar(m_db, tipo.cuentaIva, QStringLiteral("cuenta del iva"), av);
            QVector<Retenciones::Concepto> cs = conceptos(m_db, cia, leida.itemFormulario, QStringLiteral("D"));
            for (Retenciones::Concepto &k : cs) {
                // For the CREE concept the third party's rate always replaces the concept's; its
                // account replaces the concept's only when the third party has one.
                if (esConceptoCree(k)) {   // the third party's own rate and account
                    k.porcentaje = tasaCree;
                    if (!cuentaCree.isEmpty())
                        k.cuenta = cuentaCree;
                }
                k.cuenta = cuentaParaAsentar(m_db, k.cuenta, QStringLiteral("cuenta del concepto %1").arg(k.codigo), av);
            }
            const Asiento a = asientoPlanilla(leida, tipo, maneja, cs);
            if (!a.cuadra())
                throw rechazo(QStringLiteral("El comprobante no cuadra"));
            avisos = av;
            Pagable p;
            p.compania = cia;
            p.tipoCxp = tipoCxp;
            p.fecha = fechaCausacion;
            p.vencimiento = fechaCausacion;
            p.numeroDocumento = leida.numeroDocumento;
            p.nit = leida.nit;
            p.valor = Fmt::Round2(leida.valor);
            p.iva = Fmt::Round2(leida.iva);
            p.saldo = a.proveedor;
            p.retenciones = a.retenciones;
            p.centroCosto = leida.centroCosto;
            p.detalle = leida.detalle;
            p.cuentaCausada = tipo.cuentaCr;
            // The payable's distribution is a single line: the whole value on the expense account,
            // with the row's VAT.
            LineaDistribucion l;
            l.documento = leida.numeroDocumento;
            l.cuenta = tipo.cuentaDb;
            l.detalle = leida.detalle;
            l.valor = Fmt::Round2(leida.valor);
            l.baseIva = l.valor;
            l.valorIva = p.iva;
            l.centroCosto = leida.centroCosto;
            l.nit = leida.nit;
            p.distribucion = {l};
            // The sheet row is locked WITH LOCK inside the voucher's transaction. If it is gone,
            // or another user booked it meanwhile, the row is refused; otherwise it is marked with
            // the new payable number.
            const int n = escribirAsiento(c, p, true, a.lineas, 0, [&](int numero) {
                // The row is ours until the commit; booked meanwhile by
                // another user, it is left alone.
                const QVariant ya = Db::scalar(m_db,
                                               QStringLiteral("SELECT COALESCE(CSCUENTAXPAGAR, 0) FROM PARACAUSAR WHERE "
                                                              "CODIGOCOMPANIA = ? AND CONSECUTIVO = ? WITH LOCK"),
                                               {cia, leida.consecutivo});
                if (!ya.isValid() || ya.toInt() != 0)
                    throw rechazo(QStringLiteral("ya causada por otro usuario"));
                Db::exec(m_db,
                         QStringLiteral("UPDATE PARACAUSAR SET CSCUENTAXPAGAR = ? WHERE CODIGOCOMPANIA = ? AND "
                                        "CONSECUTIVO = ?"),
                         {numero, cia, leida.consecutivo});
            });
            Resultado ok = hecho(n);
            ok.saldo = a.proveedor;
            return ok;
        });
        // Notices are gathered even from rows that were refused after the accounts were resolved.
        for (const QString &a : avisos)
            if (!resumen.avisos.contains(a))
                resumen.avisos.append(a);
        if (r) {
            ++resumen.causadas;
            resumen.cxps.append(r.numero);
        } else {
            ++resumen.rechazadas;
            resumen.rechazos.append(QStringLiteral("Fila %1: %2").arg(leida.consecutivo).arg(r.mensaje));
        }
    }
    // The summary always ends with kProcesoTerminado, even when every row was refused.
    resumen.mensaje = kProcesoTerminado;
    return resumen;
}

// Posts a cash disbursement as an egress voucher. The expense, withholdings and bank credit are
// written together with the EGRESOS row, the cheque number and the company's last egress number,
// all in the voucher writer's transaction. The result carries the voucher number, the net paid and
// the cheque used.
Resultado Causador::egresoCaja(const EgresoCaja &e)
{
    const QString compania = e.compania.trimmed();
    QStringList avisos;
    int cheque = 0;
    Asiento asiento;
    Resultado r = enTurno([&] {
        const QString tipo = tipoEgreso(m_db, compania, e.tipo);
        if (tipo.isEmpty())
            throw rechazo(Egresos::kTipoNoDefinido);
        // Without a date the egress is dated today; without a cheque date the cheque takes the
        // egress date.
        const QDate fecha = e.fecha.isValid() ? e.fecha : QDate::currentDate();
        const QDate fechaCheque = e.fechaCheque.isValid() ? e.fechaCheque : fecha;
        const QString periodo = ValidaPeriodo(m_db, compania, fecha);
        if (periodo != kPeriodoOk)
            throw rechazo(periodo);
        // The value must be at least 1 after rounding to cents: 0.99 is refused with kValorEgreso.
        if (Fmt::Round2(e.valor) < 1)
            throw rechazo(Egresos::kValorEgreso);
        if (!terceroExiste(m_db, e.nit))
            throw rechazo(Egresos::kNitNoTercero);
        if (e.baseRetencion.value_or(0) < 0 || e.baseRetencionIva.value_or(0) < 0)
            throw rechazo(QStringLiteral("Las bases de retención no pueden ser negativas"));
        // The bank account must belong to the company; its ledger account is the account the bank
        // line is credited to.
        const QVariant banco = Db::scalar(m_db,
                                          QStringLiteral("SELECT CUENTACONTABLE FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? "
                                                         "AND CODIGOCOMPANIA = ?"),
                                          {e.cuentaBancaria.trimmed(), compania});
        if (!banco.isValid())
            throw rechazo(Egresos::kCuentaNoExiste);
        const std::optional<TipoPago> t = tipoPago(m_db, compania, e.tipoPago);
        if (!t)
            throw rechazo(kTipoPagoNoExiste);
        QStringList av;
        const QString gasto = cuentaParaAsentar(m_db, cuentaDeGasto(m_db, *t, e.cuentaGasto),
                                                QStringLiteral("cuenta débito"), av);
        const QString cuentaBanco = cuentaParaAsentar(m_db, Db::valueText(banco), QStringLiteral("cuenta del banco"), av);
        QVector<Retenciones::Concepto> cs;
        if (e.aplicarRetenciones) {
            cs = conceptos(m_db, compania, e.tipoPago, QStringLiteral("D"));
            for (Retenciones::Concepto &k : cs)
                k.cuenta = cuentaParaAsentar(m_db, k.cuenta, QStringLiteral("cuenta del concepto %1").arg(k.codigo), av);
        }
        EgresoCaja ec = e;
        ec.fechaCheque = fechaCheque;
        const Asiento a = asientoEgresoCaja(ec, gasto, cuentaBanco, cs);
        // Withholdings that leave less than 1 to pay refuse the egress with kEgresoEnCero.
        if (a.proveedor < 1)
            throw rechazo(Egresos::kEgresoEnCero);
        if (!a.cuadra())
            throw rechazo(QStringLiteral("El comprobante no cuadra"));
        avisos = av;
        asiento = a;

        VoucherWriter w(m_db, m_usuario);
        w.tambien = [&](int n) {
            // The egress row takes the voucher's number n, so a number that already has an EGRESOS
            // row of the type is refused.
            const QVariantList claveEgreso = {compania, tipo, n};
            if (Db::scalar(m_db,
                           QStringLiteral("SELECT 1 FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                          "AND NUMEROEGRESO = ?"),
                           claveEgreso)
                    .isValid())
                throw rechazo(Egresos::kYaGenerado);
            // The bank account's row is held until the commit: the cheque
            // number is the typed one or the next. CHEQUEFINAL only moves
            // forward: a typed number below it (a cheque of an older book)
            // leaves the counter where it is.
            const int ultimo = Db::scalar(m_db,
                                          QStringLiteral("SELECT COALESCE(CHEQUEFINAL, 0) FROM CUENTABANCARIA WHERE "
                                                         "CUENTABANCARIA = ? AND CODIGOCOMPANIA = ? WITH LOCK"),
                                          {e.cuentaBancaria.trimmed(), compania})
                                   .toInt();
            // Example: CHEQUEFINAL 150 and no typed cheque gives 151, and the counter moves to
            // 151. A typed 120 is used as is, and the counter stays at 150.
            cheque = e.cheque > 0 ? e.cheque : ultimo + 1;
            if (cheque > ultimo)
                Db::exec(m_db,
                         QStringLiteral("UPDATE CUENTABANCARIA SET CHEQUEFINAL = ? WHERE CUENTABANCARIA = ? AND "
                                        "CODIGOCOMPANIA = ?"),
                         {cheque, e.cuentaBancaria.trimmed(), compania});
            // FECHA holds the cheque date and FECHAEGRESO the egress date. VALOR is the net paid,
            // ELABORADO the user's number cut to 5 characters.
            Db::exec(m_db,
                     QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, FECHA, "
                                    "FECHAEGRESO, NUMEROCHEQUE, VALOR, STATUS, ELABORADO, CUENTABANCARIA, NIT) VALUES (?, ?, "
                                    "?, ?, ?, ?, ?, 'N', ?, ?, ?)"),
                     {n, compania, tipo, dia(fechaCheque), dia(fecha), cheque, a.proveedor,
                      QString::number(m_usuario).left(5), e.cuentaBancaria.trimmed(), e.nit});
            // CSEGRESOS records this egress as the company's last one.
            Db::exec(m_db, QStringLiteral("UPDATE COMPANIA SET CSEGRESOS = ? WHERE CODIGOCOMPANIA = ?"), {n, compania});
        };
        Voucher v;
        v.compania = compania;
        v.tipo = tipo;
        v.fecha = dia(fecha);
        v.descripcion = e.detalle;
        v.lineas = a.lineas;
        Resultado ok = hecho(w.crear(v));
        ok.tipoComprobante = tipo;
        ok.lineas = int(a.lineas.size());
        ok.saldo = a.proveedor;
        ok.retenciones = a.retenciones;
        // The cheque number is set inside the writer's callback and copied here, after crear has
        // returned.
        ok.cheque = cheque;
        return ok;
    });
    r.avisos = avisos;
    return r;
}

} // namespace Pagos

// =========================================================================
// Demo
// =========================================================================

namespace Pagos {

namespace {

// A withholding concept as the demo inserts it into CONCEPTO.
struct ConceptoDemo
{
    const char *codigo;
    const char *descripcion;
    double monto;
    double porcentaje;
    const char *cuenta;
};

// The usual Colombian withholdings of purchases, withheld (not assumed) by
// the company: minimum bases of about 27 and 4 UVT.
const ConceptoDemo kConceptos[] = {
    {"PCOMP", "RETENCION EN LA FUENTE COMPRAS 2.5%", 1344000, 2.5, "23654001"},
    {"PSERV", "RETENCION EN LA FUENTE SERVICIOS 4%", 199000, 4, "23652501"},
    {"PHONO", "RETENCION EN LA FUENTE HONORARIOS 11%", 0, 11, "23651501"},
    {"PARRE", "RETENCION EN LA FUENTE ARRENDAMIENTOS 3.5%", 1344000, 3.5, "23653001"},
    {"PICA", "RETENCION DE ICA BOGOTA 9.66 X MIL", 0, 0.966, "23680101"},
    {"IVA15", "RETENCION DE IVA 15%", 0, 15, "23670101"},
};

struct TipoDemo
{
    const char *descripcion;
    const char *cuentaDb;
    const char *conceptos[3];
};

// Each demo payment type has its expense account and up to three concept codes; a nullptr ends the
// list early.
const TipoDemo kTipos[] = {
    {"SERVICIOS GENERALES", "51350501", {"PSERV", "PICA", "IVA15"}},
    {"HONORARIOS PROFESIONALES", "51102501", {"PHONO", "PICA", nullptr}},
    {"MANTENIMIENTO DE VEHICULOS", "51454001", {"PCOMP", "IVA15", nullptr}},
};

} // namespace

// Loads demo payment types, concepts, a 60/40 distribution, four booked purchase documents and two
// sheet rows into the lowest company code. It does nothing when there is no company, no payable
// voucher type or no fiscal year. Any refusal is thrown as a database error.
void loadPagosDemo(QSqlDatabase db)
{
    const QString compania = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    if (compania.isEmpty() || tipoComprobanteCxp(db, compania).isEmpty())
        return;
    const int ano = Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}).toInt();
    if (ano <= 0)
        return;
    {
        Db::Transaction t(db);
        // Concepts are inserted only when their code is missing, so existing concepts keep their
        // data.
        for (const ConceptoDemo &c : kConceptos)
            if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM CONCEPTO WHERE CODIGOCONCEPTO = ?"),
                            {QString::fromLatin1(c.codigo)})
                     .isValid())
                Db::exec(db,
                         QStringLiteral("INSERT INTO CONCEPTO (CODIGOCONCEPTO, DESCRIPCION, MONTO, PORCENTAJE, CUENTA) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {QString::fromLatin1(c.codigo), QString::fromLatin1(c.descripcion), c.monto, c.porcentaje,
                          QString::fromLatin1(c.cuenta)});
        t.commit();
    }
    // Turns a refused Resultado into a thrown DbError that is not for the user, so enTurno-based
    // callers let it pass as a failure.
    auto falla = [](const Resultado &r) {
        if (!r)
            throw Db::DbError(QStringLiteral("Datos de demostración de documentos de pago: ") + r.mensaje);
    };
    QVector<int> items;
    for (const TipoDemo &d : kTipos) {
        TipoPago t;
        t.compania = compania;
        t.descripcion = QString::fromLatin1(d.descripcion);
        t.cuentaDb = QString::fromLatin1(d.cuentaDb);
        t.cuentaIva = QStringLiteral("24081001");
        t.cuentaCr = QStringLiteral("22050501");
        t.porcentajeIva = 19;
        // Each call creates new payment types, because nuevoTipoPago takes the next ITEM. items
        // keeps them in kTipos order for the indexes used below.
        const Resultado r = nuevoTipoPago(db, t);
        falla(r);
        items.append(r.numero);
        for (const char *c : d.conceptos)
            if (c)
                falla(agregarConcepto(db, compania, r.numero, QStringLiteral("D"), QString::fromLatin1(c)));
    }
    // Vehicle maintenance is shared by two cost centres.
    FilaDistribucion f;
    f.porcentaje = 60;
    f.centroCosto = QStringLiteral("01");
    // The third type (vehicle maintenance) is split 60 % to centre "01" and 40 % to centre "02";
    // FE-7730 is split by it into 1,920,000 and 1,280,000.
    falla(guardarFilaDistribucion(db, compania, items.at(2), QStringLiteral("D"), f));
    f.porcentaje = 40;
    f.centroCosto = QStringLiteral("02");
    falla(guardarFilaDistribucion(db, compania, items.at(2), QStringLiteral("D"), f));

    // Suppliers: the third parties of the demo's payables.
    QVector<double> proveedores;
    {
        // Up to three distinct NITs that already have payables in the company; with none, the demo
        // stops after the payment types.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT DISTINCT NIT FROM CXP WHERE CODIGOCOMPANIA = ? AND NIT > 0 "
                                                  "ORDER BY NIT"),
                               {compania});
        while (Db::next(q) && proveedores.size() < 3)
            proveedores.append(q.value(0).toDouble());
    }
    if (proveedores.isEmpty())
        return;
    struct FacturaDemo
    {
        int tipo;       // index into items
        int proveedor;  // index into proveedores
        const char *numero;
        int mes, dia;
        double valor, iva;
        const char *centro;
        const char *detalle;
    };
    const FacturaDemo facturas[] = {
        {0, 0, "FE-40211", 10, 14, 850000, 161500, "01", "ASEO OFICINAS OCTUBRE"},
        {1, 1, "CC-118", 11, 6, 2400000, 0, "01", "ASESORIA JURIDICA"},
        {2, 2, "FE-7730", 11, 21, 3200000, 608000, "", "MANTENIMIENTO FLOTA"},
        {0, 0, "FE-41380", 12, 12, 850000, 161500, "01", "ASEO OFICINAS DICIEMBRE"},
    };
    Causador causador(db, 1);
    for (const FacturaDemo &fd : facturas) {
        Documento d;
        d.compania = compania;
        d.tipoPago = items.at(fd.tipo);
        // The index wraps over the suppliers found, so with fewer than three some documents share
        // a supplier.
        d.nit = proveedores.at(fd.proveedor % proveedores.size());
        d.numero = QString::fromLatin1(fd.numero);
        // Dates fall in the company's fiscal year (ANO) and are due 30 days later.
        d.fecha = QDate(ano, fd.mes, fd.dia);
        d.fechaVencimiento = d.fecha.addDays(30);
        d.valor = fd.valor;
        d.iva = fd.iva;
        d.centroCosto = QString::fromLatin1(fd.centro);
        d.detalle = QString::fromLatin1(fd.detalle);
        falla(causador.documento(d));
    }
    // Two documents of the sheet, left to be booked.
    FilaPlanilla p;
    p.itemFormulario = items.at(0);
    p.nit = proveedores.first();
    p.numeroDocumento = QStringLiteral("FE-41702");
    p.centroCosto = QStringLiteral("01");
    p.valor = 420000;
    p.iva = 79800;
    p.detalle = QStringLiteral("VIGILANCIA DICIEMBRE");
    // Saved with no consecutive, each row takes the next CONSECUTIVO and stays unbooked
    // (CSCUENTAXPAGAR 0) for causarPlanilla.
    falla(guardarFilaPlanilla(db, compania, p));
    p.itemFormulario = items.at(1);
    p.nit = proveedores.at(1 % proveedores.size());
    p.numeroDocumento = QStringLiteral("CC-131");
    p.valor = 1200000;
    p.iva = 0;
    p.detalle = QStringLiteral("ASESORIA JURIDICA DICIEMBRE");
    falla(guardarFilaPlanilla(db, compania, p));
}

} // namespace Pagos
