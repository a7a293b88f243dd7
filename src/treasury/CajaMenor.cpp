/*
 * Validates and posts petty-cash movements, and reads the concepts, cash accounts, balances and
 * withholding accounts they rely on. A movement moves through Registro::registrar: it is trimmed
 * and rounded, checked against the concept, company, chart of accounts, third party and period,
 * then turned into voucher lines by lineas. Those lines go to VoucherWriter, whose callback writes
 * the MOVIMIENTOCAJAMENOR row and the period counter inside the writer's transaction. The balance
 * helpers share one aggregate query over MOVIMIENTOCONTABLE, and the demo loader feeds sample
 * movements through the same registrar path.
 */
#include "CajaMenor.h"

#include "ContadorPeriodo.h"
#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ValidaPeriodo.h"

#include <QDateTime>

namespace CajaMenor {

namespace {

// Widths of the movement's text columns.
constexpr int kDescripcion = 60;
// The cost-centre code is cut to this many characters both on the voucher lines and in the stored
// movement.
constexpr int kCentroCosto = 6;
constexpr int kPlaca = 6;

// Column order here is the index order leerConcepto reads, so a new column must be added in both
// places.
const char *const kColumnasConcepto =
    "ITEM, TIPOCOMPROBANTE, NATURALEZA, DESCRIPCION, CUENTADB, CTARETENCION, CTARETENCIONICA, CTARETENCIONASUMIDA, "
    "CTARETENCIONICAASUMIDA, CTARETENCIONCREEASUMIDA";

Concepto leerConcepto(const QSqlQuery &q)
{
    Concepto c;
    c.item = q.value(0).toInt();
    c.tipoComprobante = Db::text(q, 1);
    // Upper-cased so that Concepto::ingreso(), which compares with "I", also matches a lower-case
    // value in the table.
    c.naturaleza = Db::text(q, 2).toUpper();
    c.descripcion = Db::text(q, 3);
    c.cuentaDb = Db::text(q, 4);
    c.ctaRetencion = Db::text(q, 5);
    c.ctaRetencionIca = Db::text(q, 6);
    c.ctaRetencionAsumida = Db::text(q, 7);
    c.ctaRetencionIcaAsumida = Db::text(q, 8);
    c.ctaRetencionCreeAsumida = Db::text(q, 9);
    return c;
}

QDateTime inicioDia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

double saldo(const QSqlDatabase &db, const QString &condicion, const QVariantList &valores)
{
    // COALESCE makes each sum 0 when no line matches, so an account with no movements gets a
    // balance of 0 rather than null.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOR ELSE 0 END), 0), "
                       "COALESCE(SUM(CASE WHEN TIPO = 'D' THEN 0 ELSE VALOR END), 0) FROM MOVIMIENTOCONTABLE WHERE ")
            + condicion,
        valores);
    if (!Db::next(q))
        return 0;
    // Debits minus credits. For example, debits of 500000 and credits of 142800 give 357200.
    return Fmt::Round2(q.value(0).toDouble() - q.value(1).toDouble());
}

// Whether the account is in the chart as a posting account; its VAT flag.
struct CuentaPlan
{
    bool existe = false;
    bool movimiento = false;
    bool manejaIva = false;
};

CuentaPlan cuentaPlan(const QSqlDatabase &db, const QString &cuenta)
{
    CuentaPlan c;
    // A blank account is reported as missing without running a query, so every flag stays false.
    if (cuenta.trimmed().isEmpty())
        return c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT MOVIMIENTO, ADMINISTRAIVA FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                           {cuenta.trimmed()});
    if (Db::next(q)) {
        c.existe = true;
        // Only the exact value "S" counts; any other value, including null, reads as false.
        c.movimiento = Db::text(q, 0) == QLatin1String("S");
        c.manejaIva = Db::text(q, 1) == QLatin1String("S");
    }
    return c;
}

Resultado rechazo(const QString &mensaje)
{
    Resultado r;
    r.mensaje = mensaje;
    return r;
}

} // namespace

// Every concept, ordered by ITEM; the table has no company column, so the list is the same for any
// company.
QVector<Concepto> conceptos(const QSqlDatabase &db)
{
    QVector<Concepto> r;
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT %1 FROM MOVIMIENTOCAJAMENORCP ORDER BY ITEM").arg(QLatin1String(kColumnasConcepto)));
    while (Db::next(q))
        r.append(leerConcepto(q));
    return r;
}

std::optional<Concepto> concepto(const QSqlDatabase &db, int item)
{
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT %1 FROM MOVIMIENTOCAJAMENORCP WHERE ITEM = ?").arg(QLatin1String(kColumnasConcepto)),
        {item});
    // An unknown item gives nullopt, which registrar turns into a refusal naming the item.
    if (!Db::next(q))
        return std::nullopt;
    return leerConcepto(q);
}

bool esCuentaCaja(const QString &cuenta)
{
    const QString c = cuenta.trimmed();
    // These prefixes must stay in step with the STARTING WITH filters of cuentasCaja; otherwise an
    // account could be offered in the list and then refused when posting.
    return c.startsWith(QLatin1String("11")) || c.startsWith(QLatin1String("132505"))
        || c.startsWith(QLatin1String("130505"));
}

QVector<CuentaCaja> cuentasCaja(const QSqlDatabase &db)
{
    QVector<CuentaCaja> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS WHERE MOVIMIENTO = 'S' AND "
                                          "(CUENTA STARTING WITH '11' OR CUENTA STARTING WITH '132505' OR "
                                          "CUENTA STARTING WITH '130505') ORDER BY CUENTA"));
    while (Db::next(q))
        r.append({Db::text(q, 0), Db::text(q, 1)});
    return r;
}

double saldoCaja(const QSqlDatabase &db, const QString &compania, const QString &cuenta, const QDate &fecha)
{
    // A prefix match, so a balance asked for a parent code adds up all its sub-accounts. The bound
    // is the start of the next day, so asking for 31 Dec counts lines dated before 1 Jan 00:00,
    // which covers the whole of 31 Dec.
    return saldo(db, QStringLiteral("CODIGOCOMPANIA = ? AND CUENTA STARTING WITH ? AND FECHA < ?"),
                 {compania, cuenta.trimmed(), inicioDia(fecha.addDays(1))});
}

double saldoTercero(const QSqlDatabase &db, const QString &compania, const QString &cuenta, double nit,
                    const QDate &fecha)
{
    // Unlike saldoCaja, the account must match exactly and only lines of the given NIT are added.
    return saldo(db, QStringLiteral("CODIGOCOMPANIA = ? AND CUENTA = ? AND NIT = ? AND FECHA < ?"),
                 {compania, cuenta.trimmed(), nit, inicioDia(fecha.addDays(1))});
}

QString textoSaldo(const QDate &fecha, double saldo)
{
    return QStringLiteral("Saldo A la fecha : ") + Fmt::formatDate(QStringLiteral("dd mmm yyyy   "), fecha)
        + Fmt::formatFloat(QStringLiteral("###,###.00."), saldo);
}

int siguienteComprobante(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    // With no voucher of that type yet, MAX is null, so the value converts to 0 and the preview is
    // 1. Nothing is reserved here: two users can see the same number.
    return Db::scalar(db,
                      QStringLiteral("SELECT MAX(NUMEROCOMPROBANTE) FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? "
                                     "AND CODIGOTIPOCOMPROBANTE = ?"),
                      {compania, tipo})
               .toInt()
        + 1;
}

QString nombreTercero(const QSqlDatabase &db, const QString &nitTexto, double *nit, bool *existe)
{
    // Cleared first, so a caller's flag never keeps a stale true when the text cannot be read.
    if (existe)
        *existe = false;
    double n = 0;
    QString error;
    // A NIT that fails validarNit, or that reads as zero or less, returns the prompt text and
    // leaves *nit untouched.
    if (!validarNit(nitTexto, &error, &n) || n <= 0)
        return kDigiteNit;
    if (nit)
        *nit = n;
    const QVariant nombre = Db::scalar(db, QStringLiteral("SELECT RAZONSOCIAL FROM TERCEROS WHERE NIT = ?"), {n});
    if (!nombre.isValid())
        return kTerceroNoCreado;
    if (existe)
        *existe = true;
    return Db::valueText(nombre);
}

double valorAPagar(const Movimiento &m)
{
    // Worked example: valor 120000, IVA 22800 and retention 3000 not assumed give 142800 - 3000 =
    // 139800. When the retention is assumed, the full 142800 is paid.
    double v = m.valor + m.valorIva;
    if (m.retencion > 0 && !m.retencionAsumida)
        v -= m.retencion;
    if (m.retencionIca > 0 && !m.icaAsumida)
        v -= m.retencionIca;
    if (m.retencionCree > 0 && !m.creeAsumida)
        v -= m.retencionCree;
    return Fmt::Round2(v);
}

QString naturalezaGuardada(const Concepto &c, const Movimiento &m)
{
    // Checked in this order, so when several withholdings are assumed, only the income-tax one
    // shows up as "X".
    if (m.retencion > 0 && m.retencionAsumida)
        return QStringLiteral("X");
    if (m.retencionIca > 0 && m.icaAsumida)
        return QStringLiteral("Y");
    if (m.retencionCree > 0 && m.creeAsumida)
        return QStringLiteral("Z");
    return c.naturaleza;
}

CuentasCompania cuentasCompania(const QSqlDatabase &db, const QString &compania)
{
    CuentasCompania c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CTACREE, CTACREEASUMIDA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                           {compania});
    if (Db::next(q)) {
        c.ctaCree = Db::text(q, 0);
        c.ctaCreeAsumida = Db::text(q, 1);
    }
    return c;
}

QVector<VoucherLine> lineas(const Concepto &c, const Movimiento &m, bool cuentaManejaIva, const CuentasCompania &cc)
{
    // An empty detail falls back to the concept's description, and the text is cut to 60
    // characters.
    const QString detalle = (m.detalle.trimmed().isEmpty() ? c.descripcion : m.detalle.trimmed()).left(kDescripcion);
    // The sides of an expense; an income concept takes the other side of each.
    const bool ingreso = c.ingreso();
    auto linea = [&](const QString &cuenta, bool debito, double valor, const QString &texto) {
        // An expense line asked for as a debit stays a debit. For an income concept the comparison
        // flips, so the income account is credited and the cash account debited.
        VoucherLine l = (debito != ingreso) ? VoucherLine::debito(cuenta, Fmt::Round2(valor), texto)
                                            : VoucherLine::credito(cuenta, Fmt::Round2(valor), texto);
        l.documento = m.documento;
        l.documento1 = m.documento;
        l.centroCosto = m.centroCosto.trimmed().left(kCentroCosto);
        l.nit = m.nit;
        l.placa = m.placa.trimmed().left(kPlaca);
        return l;
    };

    QVector<VoucherLine> r;
    // The expense line carries VAT included. Credits then balance it: with retention 3000 not
    // assumed, the credits are 3000 and cash 139800, which sum to 142800.
    VoucherLine gasto = linea(c.cuentaDb, true, m.valor + m.valorIva, detalle);
    if (cuentaManejaIva && m.valorIva > 0) {
        // Base and VAT are recorded only when the expense account handles VAT and there is some
        // VAT; otherwise the VAT just stays inside the expense amount.
        gasto.baseIva = Fmt::Round2(m.valor);
        gasto.valorIva = Fmt::Round2(m.valorIva);
    }
    r.append(gasto);
    if (m.retencion > 0) {
        // An assumed withholding adds an equal debit, so the cash line's larger amount
        // (valorAPagar with no deduction) still balances. For 142800 with 3000 assumed, debits and
        // credits both come to 145800.
        r.append(linea(c.ctaRetencion, false, m.retencion, QStringLiteral("Retencion ") + detalle));
        if (m.retencionAsumida)
            r.append(linea(c.ctaRetencionAsumida, true, m.retencion, QStringLiteral("Retencion Asumida ") + detalle));
    }
    if (m.retencionIca > 0) {
        r.append(linea(c.ctaRetencionIca, false, m.retencionIca, QStringLiteral("ReteIca ") + detalle));
        if (m.icaAsumida)
            r.append(linea(c.ctaRetencionIcaAsumida, true, m.retencionIca, QStringLiteral("ReteIca Asumida ") + detalle));
    }
    if (m.retencionCree > 0) {
        // The CREE accounts come from the company, not the concept, which is why cc is passed in.
        r.append(linea(cc.ctaCree, false, m.retencionCree, QStringLiteral("ReteCree ") + detalle));
        if (m.creeAsumida)
            r.append(linea(cc.ctaCreeAsumida, true, m.retencionCree, QStringLiteral("Rete Cree Asumida ") + detalle));
    }
    // Cash always comes last and carries the net paid, so the lines balance whatever withholdings
    // apply.
    r.append(linea(m.cuentaCaja.trimmed(), false, valorAPagar(m), detalle));
    return r;
}

Registro::Registro(QSqlDatabase db, int usuario) : m_db(std::move(db)), m_usuario(usuario) {}

Resultado Registro::registrar(const Movimiento &entrada)
{
    // Works on a copy, so the caller's movement keeps its untrimmed, unrounded values.
    Movimiento m = entrada;
    m.documento = m.documento.trimmed();
    m.cuentaCaja = m.cuentaCaja.trimmed();
    m.centroCosto = m.centroCosto.trimmed();
    m.placa = m.placa.trimmed();
    // Rounded to cents before any check, so the zero and sign tests and the balance comparison see
    // the amounts that get stored.
    for (double *v : {&m.valor, &m.valorIva, &m.retencion, &m.retencionIca, &m.retencionCree})
        *v = Fmt::Round2(*v);

    // Each check below returns a refusal before anything is written. The order decides which
    // single message the user sees first.
    if (m.documento.isEmpty())
        return rechazo(kEntreDocumento);
    const std::optional<Concepto> c = concepto(m_db, m.concepto);
    if (!c)
        return rechazo(QStringLiteral("No existe el concepto de caja menor %1").arg(m.concepto));
    if (c->tipoComprobante.isEmpty())
        return rechazo(QStringLiteral("El concepto %1 no tiene tipo de comprobante").arg(c->item));
    if (!Db::scalar(m_db, QStringLiteral("SELECT 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {m.compania}).isValid())
        return rechazo(QStringLiteral("No existe la compañía %1").arg(m.compania));
    if (!Db::scalar(m_db,
                    QStringLiteral("SELECT 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                    {m.compania, c->tipoComprobante})
             .isValid())
        return rechazo(QStringLiteral("El tipo de comprobante %1 no existe en la compañía %2")
                           .arg(c->tipoComprobante, m.compania));
    if (!m.fecha.isValid())
        return rechazo(QStringLiteral("Falta la fecha del movimiento"));
    const CuentaPlan caja = cuentaPlan(m_db, m.cuentaCaja);
    // The account must have a cash prefix and must also exist as a posting account.
    if (!esCuentaCaja(m.cuentaCaja) || !caja.existe || !caja.movimiento)
        return rechazo(QStringLiteral("La cuenta %1 no es una cuenta de caja").arg(m.cuentaCaja));
    const CuentaPlan gasto = cuentaPlan(m_db, c->cuentaDb);
    if (!gasto.existe || !gasto.movimiento)
        return rechazo(QStringLiteral("La Cuenta No esta Creada [%1]").arg(c->cuentaDb));
    if (m.nit <= 0)
        return rechazo(kDigiteNit);
    if (!Db::scalar(m_db, QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {m.nit}).isValid())
        return rechazo(kTerceroNoCreado);
    if (!m.centroCosto.isEmpty()
        && !Db::scalar(m_db, QStringLiteral("SELECT 1 FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {m.centroCosto})
                .isValid())
        return rechazo(QStringLiteral("No existe el centro de costo %1").arg(m.centroCosto));
    if (m.valor <= 0)
        return rechazo(QStringLiteral("El valor antes de IVA debe ser mayor que cero"));
    // Only valor must be above zero; IVA and the withholdings may be zero, but a negative one is
    // refused.
    for (double v : {m.valorIva, m.retencion, m.retencionIca, m.retencionCree})
        if (v < 0)
            return rechazo(QStringLiteral("Los valores de IVA y retenciones no pueden ser negativos"));

    // Every account a line names must take movements.
    const CuentasCompania cc = cuentasCompania(m_db, m.compania);
    // An account is checked only when its amount applies, so an empty concept account is fine
    // while its withholding stays at zero.
    auto exige = [&](bool usar, const QString &cuenta, const QString &que) -> QString {
        if (!usar)
            return {};
        const CuentaPlan p = cuentaPlan(m_db, cuenta);
        if (!p.existe || !p.movimiento)
            return QStringLiteral("La Cuenta No esta Creada [%1] (%2)").arg(cuenta, que);
        return {};
    };
    for (const QString &e : {exige(m.retencion > 0, c->ctaRetencion, QStringLiteral("Retenciòn")),
                             exige(m.retencion > 0 && m.retencionAsumida, c->ctaRetencionAsumida,
                                   QStringLiteral("Retenciòn Asumida")),
                             exige(m.retencionIca > 0, c->ctaRetencionIca, QStringLiteral("Retenciòn Ica")),
                             exige(m.retencionIca > 0 && m.icaAsumida, c->ctaRetencionIcaAsumida,
                                   QStringLiteral("Retenciòn Ica Asumida")),
                             exige(m.retencionCree > 0, cc.ctaCree, QStringLiteral("Retenciòn Cree")),
                             exige(m.retencionCree > 0 && m.creeAsumida, cc.ctaCreeAsumida,
                                   QStringLiteral("Retenciòn Cree Asumida"))})
        if (!e.isEmpty())
            return rechazo(e);

    const double aPagar = valorAPagar(m);
    // Can only be negative when the non-assumed withholdings add up to more than valor plus IVA.
    if (aPagar < 0)
        return rechazo(QStringLiteral("Las retenciones superan el valor del movimiento"));
    // A closed or blocked period refuses with the text ValidaPeriodo returns.
    const QString periodo = ValidaPeriodo(m_db, m.compania, m.fecha);
    if (periodo != kPeriodoOk)
        return rechazo(periodo);

    Resultado r;
    // A short cash balance only adds a notice, and the movement is still posted.
    if (aPagar > saldoCaja(m_db, m.compania, m.cuentaCaja, m.fecha))
        r.avisos << kSinSaldo;

    Voucher v;
    v.compania = m.compania;
    v.tipo = c->tipoComprobante;
    v.fecha = inicioDia(m.fecha);
    // The VAT flag comes from the expense account's ADMINISTRAIVA value read above.
    v.lineas = lineas(*c, m, gasto.manejaIva, cc);

    const QString detalle = (m.detalle.trimmed().isEmpty() ? c->descripcion : m.detalle.trimmed()).left(kDescripcion);
    // Worked out once, outside the callback, so a posting that runs again uses the same VIGENCIA.
    const QString vigencia = ContadorPeriodo::vigencia(m.fecha);
    int consecutivo = 0;
    VoucherWriter writer(m_db, m_usuario);
    // Called by the writer with the voucher number it has taken, so this row and the counter are
    // written in the same transaction as the voucher.
    writer.tambien = [&](int numero) {
        // The movement's number: the highest row is held while it is taken
        // (and the key refuses a twin, which starts the whole posting again).
        QSqlQuery alto = Db::exec(m_db, QStringLiteral("SELECT CONSECUTIVO FROM MOVIMIENTOCAJAMENOR WHERE CONSECUTIVO = "
                                                       "(SELECT MAX(CONSECUTIVO) FROM MOVIMIENTOCAJAMENOR) WITH LOCK"));
        // An empty table starts the numbering at 1.
        consecutivo = (Db::next(alto) ? alto.value(0).toInt() : 0) + 1;
        // Closes the locking query before the INSERT runs on the same connection.
        alto.finish();
        // The NATURALEZA column takes the X/Y/Z marker rather than the concept's own letter, and a
        // vehicle number of 0 or less is stored as null.
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO MOVIMIENTOCAJAMENOR (CONSECUTIVO, ITEM, FECHA, DESCRIPCION, VALOR, NIT, "
                                "CENTROCOS, NATURALEZA, VALORRETENCION, VALORRETENCIONICA, VALORRETENCIONCREE, VALORIVA, "
                                "NUMEROVEHICULO, PLACA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {consecutivo, c->item, inicioDia(m.fecha), detalle, m.valor, m.nit,
                  m.centroCosto.left(kCentroCosto), naturalezaGuardada(*c, m), m.retencion, m.retencionIca,
                  m.retencionCree, m.valorIva,
                  m.numeroVehiculo > 0 ? QVariant(m.numeroVehiculo) : QVariant(QMetaType(QMetaType::Int)),
                  m.placa.left(kPlaca)});
        // Sets the period counter to the voucher number that was just used, not to the old value
        // plus one.
        ContadorPeriodo::fijar(m_db, m.compania, c->tipoComprobante, vigencia, numero);
        if (antesDeConfirmar)
            antesDeConfirmar();
    };
    try {
        r.numero = writer.crear(v);
    } catch (const Db::DbError &e) {
        if (e.isForUser())
            return rechazo(e.message());
        throw;
    }
    r.ok = true;
    // Holds the value from the last time the callback ran, which is the one that was committed.
    r.consecutivo = consecutivo;
    r.tipo = c->tipoComprobante;
    r.valorAPagar = aPagar;
    return r;
}

CuentasRetencion leerCuentasRetencion(const QSqlDatabase &db, const QString &compania)
{
    CuentasRetencion c;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CTARETENCION, CTAICA, CTARETEIVA, CTACREE, CTARETENCIONASUMIDA, "
                                          "CTAICAASUMIDA, CTACREEASUMIDA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                           {compania});
    // An unknown company leaves every account empty.
    if (Db::next(q)) {
        c.retencion = Db::text(q, 0);
        c.ica = Db::text(q, 1);
        c.reteIva = Db::text(q, 2);
        c.cree = Db::text(q, 3);
        c.retencionAsumida = Db::text(q, 4);
        c.icaAsumida = Db::text(q, 5);
        c.creeAsumida = Db::text(q, 6);
    }
    return c;
}

QString guardarCuentasRetencion(const QSqlDatabase &db, const QString &compania, const CuentasRetencion &c)
{
    const QStringList cuentas = {c.retencion.trimmed(), c.ica.trimmed(), c.reteIva.trimmed(), c.cree.trimmed(),
                                 c.retencionAsumida.trimmed(), c.icaAsumida.trimmed(), c.creeAsumida.trimmed()};
    // Every filled account is checked before the UPDATE, so one bad account stops the whole save.
    for (const QString &cuenta : cuentas) {
        if (cuenta.isEmpty())
            continue;
        const CuentaPlan p = cuentaPlan(db, cuenta);
        if (!p.existe || !p.movimiento)
            return QStringLiteral("La Cuenta No esta Creada [%1]").arg(cuenta);
    }
    QVariantList valores;
    // Values follow the SET column order, with the company last for the WHERE clause. Empty boxes
    // are stored as null text, and codes are cut to 16 characters.
    for (const QString &cuenta : cuentas)
        valores << (cuenta.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cuenta.left(16)));
    valores << compania;
    Db::exec(db,
             QStringLiteral("UPDATE COMPANIA SET CTARETENCION = ?, CTAICA = ?, CTARETEIVA = ?, CTACREE = ?, "
                            "CTARETENCIONASUMIDA = ?, CTAICAASUMIDA = ?, CTACREEASUMIDA = ? WHERE CODIGOCOMPANIA = ?"),
             valores);
    return {};
}

// --- Demonstration ------------------------------------------------------------

void loadCajaMenorDemo(QSqlDatabase db)
{
    // Works on the lowest company code and returns quietly when there is no company or no year, so
    // a fresh database loads nothing.
    const QString compania = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    if (compania.isEmpty())
        return;
    const int ano = Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                             {compania}))
                        .toInt();
    if (ano <= 0)
        return;
    // Petty cash has its own voucher type, so the other types keep their numbers.
    const QString tipo = QStringLiteral("CM");
    struct ConceptoDemo
    {
        int item;
        const char *naturaleza;
        const char *descripcion;
        const char *cuenta;
        const char *retencion;
        const char *ica;
    };
    const ConceptoDemo conceptosDemo[] = {
        {1, "E", "CAFETERIA Y ASEO OFICINA", "51953001", "23654001", "23680101"},
        {2, "E", "PAPELERIA Y UTILES", "51953001", "23654001", "23680101"},
        {3, "E", "TRANSPORTE Y TAXIS", "51052701", "23652502", "23680101"},
        {4, "I", "REINTEGRO DE GASTOS", "51953001", "", ""},
    };
    {
        // The voucher type and the concepts are committed together, before any movement is posted.
        Db::Transaction t(db);
        Db::exec(db,
                 QStringLiteral("INSERT INTO TIPOCOMPROBANTE (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, DESCRIPCION, "
                                "CONSECUTIVO, TIPO) VALUES (?, ?, 'CAJA MENOR', 0, '0')"),
                 {compania, tipo});
        // Each concept's assumed-withholding columns get its own expense account, and the CREE
        // column is left out.
        for (const ConceptoDemo &d : conceptosDemo)
            Db::exec(db,
                     QStringLiteral("INSERT INTO MOVIMIENTOCAJAMENORCP (ITEM, TIPOCOMPROBANTE, NATURALEZA, DESCRIPCION, "
                                    "CUENTADB, CTARETENCION, CTARETENCIONICA, CTARETENCIONASUMIDA, "
                                    "CTARETENCIONICAASUMIDA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {d.item, tipo, QString::fromLatin1(d.naturaleza), QString::fromLatin1(d.descripcion),
                      QString::fromLatin1(d.cuenta), QString::fromLatin1(d.retencion), QString::fromLatin1(d.ica),
                      QString::fromLatin1(d.cuenta), QString::fromLatin1(d.cuenta)});
        t.commit();
    }

    // A few movements of the last month, paid to the demo's suppliers.
    QVector<double> nits;
    // Up to three third parties; if there are none, no movements are posted.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 3 NIT FROM TERCEROS WHERE NIT > 1000000 ORDER BY NIT"));
    while (Db::next(q))
        nits.append(q.value(0).toDouble());
    if (nits.isEmpty())
        return;
    const QString centro = Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCENTROCOSTO) FROM CENTROCOSTO")));
    const struct
    {
        int concepto;
        int dia;
        double valor;
        double iva;
        double retencion;
        const char *documento;
        const char *detalle;
    } movimientos[] = {
        {1, 3, 85000, 0, 0, "T-1001", "CAFE Y AZUCAR OFICINA"},
        {2, 10, 120000, 22800, 3000, "F-2231", "RESMAS DE PAPEL Y TONER"},
        {3, 15, 48000, 0, 0, "T-1002", "TAXIS MENSAJERIA BANCOS"},
        {4, 20, 100000, 0, 0, "RC-77", "REINTEGRO DE ANTICIPO"},
    };
    Registro registro(db, 1);
    int i = 0;
    for (const auto &d : movimientos) {
        Movimiento m;
        m.compania = compania;
        m.concepto = d.concepto;
        m.cuentaCaja = QStringLiteral("11050501");
        m.fecha = QDate(ano, 12, d.dia);
        // Cycles through the NITs that were found, so with only two, the third movement goes back
        // to the first.
        m.nit = nits.at(i++ % nits.size());
        m.centroCosto = centro;
        m.documento = QString::fromLatin1(d.documento);
        m.detalle = QString::fromLatin1(d.detalle);
        m.valor = d.valor;
        m.valorIva = d.iva;
        m.retencion = d.retencion;
        // Each movement goes through the full validation, so a missing account, period or cost
        // centre stops the demo with the refusal text.
        const Resultado r = registro.registrar(m);
        if (!r)
            throw Db::DbError(QStringLiteral("Demostración de caja menor: %1").arg(r.mensaje));
    }
}

} // namespace CajaMenor
