/*
 * Keeps payables (CXP rows) in step with the ledger lines (MOVIMIENTOCONTABLE) that posted them,
 * and writes their payment authorisations (SOLICITUDCHEQUE). Read-only methods query the
 * connection directly. Every writer runs its work through enTransaccion. That method commits on
 * success, turns a Rechazo into a refusal result, and restarts the whole attempt after a lock
 * conflict or duplicate number. Creating a payable or authorising a payment first locks the
 * company row with bloquearCompania, so the MAX(CONSECUTIVO)+1 numbers read afterwards stay unique
 * until the commit. abonar checks an authorisation against min(SALDO, ledger balance) minus the
 * authorisations still open.
 */
#include "Payables.h"

#include "Database.h"
#include "Format.h"
#include "Session.h"
#include "UserMessage.h"

#include <QRandomGenerator>
#include <QThread>

namespace {

// Widths of the columns the payable's texts are compared with or copied into.
constexpr int kCuenta = 15;      // MOVIMIENTOCONTABLE.CUENTA, SOLICITUDCHEQUE.CUENTA
// One wider than kCuenta, so a payable account is cut to 16 when matched against CXP but to 15
// when matched against ledger lines or copied into an authorisation.
constexpr int kCuentaCxp = 16;   // CXP.CUENTACAUSADA
// Each text is cut with left() to these widths before it is compared or stored, so a longer input
// matches the stored, truncated value instead of missing it.
constexpr int kDocumento = 10;
constexpr int kConcepto = 40;
constexpr int kDetalleCxp = 40;
constexpr int kCuentaBancaria = 15;
constexpr int kTipo = 10;

// A conflict with another user's transaction starts the work again this many times.
constexpr int kIntentos = 10;

// Sleeps 5 to 64 ms (bounded(60) gives 0..59), so two users retrying after the same conflict are
// unlikely to collide again in lockstep.
void pausa() { QThread::msleep(5 + QRandomGenerator::global()->bounded(60)); }

// An empty text becomes a null QVariant typed as a string, so the column gets NULL rather than an
// empty string.
QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// NITs are held as doubles; printing with no decimals gives 900123456.0 as "900123456" rather than
// exponent notation.
QString textoNit(double nit) { return QString::number(nit, 'f', 0); }

// The positions here are the indexes filaCxp reads, so a column added or moved must change in both
// places.
const QString kColumnas = QStringLiteral(
    "CONSECUTIVO, CODIGOCOMPANIA, NUMERODOCUMENTO, NUMEROCOTAS, VALOR, VALORCUOTA, SALDO, IVA, DESCUENTO, "
    "RETENCIONES, PAGADO, CAUSADO, FECHA, FECHAPAGO, FECHAVENCIMIENTO, CODIGOTIPODOCUMENTO, NITAUTORIZACION, NIT, "
    "CUENTACAUSADA, CODIGOCENTROCOSTO, CODIGOPRODUCTO, DETALLE, NC, PLACA");

// Maps a row selected with kColumnas by position; the query must be on a row already fetched with
// Db::next.
CuentaPorPagar filaCxp(const QSqlQuery &q)
{
    CuentaPorPagar c;
    c.consecutivo = q.value(0).toInt();
    c.compania = Db::text(q, 1);
    c.numeroDocumento = Db::text(q, 2);
    c.numeroCuotas = q.value(3).toInt();
    c.valor = Db::number(q, 4);
    c.valorCuota = Db::number(q, 5);
    c.saldo = Db::number(q, 6);
    c.iva = Db::number(q, 7);
    c.descuento = Db::number(q, 8);
    c.retenciones = Db::number(q, 9);
    c.pagado = Db::text(q, 10);
    c.causado = Db::text(q, 11);
    c.fecha = q.value(12).toDateTime();
    c.fechaPago = q.value(13).toDateTime();
    c.fechaVencimiento = q.value(14).toDateTime();
    c.codigoTipoDocumento = Db::text(q, 15);
    c.nitAutorizacion = Db::number(q, 16);
    c.nit = Db::number(q, 17);
    c.cuentaCausada = Db::text(q, 18);
    c.codigoCentroCosto = Db::text(q, 19);
    c.codigoProducto = Db::text(q, 20);
    c.detalle = Db::text(q, 21);
    c.nc = Db::text(q, 22);
    c.placa = Db::text(q, 23);
    return c;
}

// The ledger lines of a payable: its company, account, document and third
// party, as the voucher writer stores them (account trimmed and cut to the
// column, document cut to the column), of third parties that exist.
const QString kLineasDocumento = QStringLiteral(
    "FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA = ? AND M.DOCUMENTO = ? AND M.NIT = ? "
    "AND EXISTS (SELECT 1 FROM TERCEROS T WHERE T.NIT = M.NIT)");

// Values in the order of the four placeholders of kLineasDocumento: company, account, document,
// NIT. The account is trimmed then cut to 15; the document is only cut, not trimmed.
QVariantList claveDocumento(const DocumentoPorPagar &d)
{
    return {d.compania.trimmed(), d.cuenta.trimmed().left(kCuenta), d.documento.left(kDocumento), d.nit};
}

} // namespace

// Sent for any amount below 1, not only negative ones: 0.50 is refused with this text too.
const QString CuentasPorPagar::kNegativo = QStringLiteral("El Valor Autorizado es negativo");
const QString CuentasPorPagar::kMayorAlSaldo = QStringLiteral("El Valor Digitado es mayor al Saldo Pendiente");
const QString CuentasPorPagar::kErrorTransaccion = QStringLiteral("Error en la transacccion Anterior");
// Shown when every retry lost its lock to another user.
const QString CuentasPorPagar::kOcupado =
    QStringLiteral("Otro usuario está autorizando pagos de esta compañía; intente de nuevo en un momento.");

CuentasPorPagar::CuentasPorPagar(QSqlDatabase db, int codigoUsuario)
    : m_db(std::move(db)), m_usuario(codigoUsuario)
{
}

// Each attempt gets a fresh ResultadoCxp and a fresh transaction, so fields a failed attempt
// filled in never reach the caller. A Rechazo ends the attempt without commit and is never
// retried; other exception types propagate.
template <typename F>
ResultadoCxp CuentasPorPagar::enTransaccion(F &&trabajo)
{
    for (int intento = 1;; ++intento) {
        ResultadoCxp r;
        try {
            Db::Transaction t(m_db);
            // Runs inside the attempt's transaction, so a test can block here and force the second
            // user into a conflict.
            if (alEmpezar)
                alEmpezar();
            trabajo(r);
            t.commit();
            r.ok = true;
            return r;
        } catch (const Rechazo &e) {
            ResultadoCxp no;
            no.mensaje = e.mensaje;
            // Keeps the payable number the work set before refusing, so the caller can tell which
            // payable was refused.
            no.cxp = r.cxp;
            return no;
        } catch (const Db::DbError &e) {
            // A lock lost to another user (or a number another writer took
            // without waiting for its turn): start again with fresh rows.
            const bool otraVez = Db::isConflict(e) || e.sqlCode() == -803;
            // kIntentos counts attempts: the tenth conflict is not retried, so there are at most
            // nine pauses.
            if (otraVez && intento < kIntentos) {
                pausa();
                continue;
            }
            ResultadoCxp no;
            // Exhausted conflicts report kOcupado; any other database error reports
            // kErrorTransaccion with the database's text in causa.
            no.mensaje = otraVez ? kOcupado : kErrorTransaccion;
            no.causa = Db::userMessage(e);
            no.cxp = r.cxp;
            return no;
        }
    }
}

// Company is trimmed before matching; no row gives nullopt.
std::optional<CuentaPorPagar> CuentasPorPagar::leer(const QString &compania, int consecutivo) const
{
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT %1 FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?")
                                     .arg(kColumnas),
                           {compania.trimmed(), consecutivo});
    if (!Db::next(q))
        return std::nullopt;
    return filaCxp(q);
}

// When several payables share the key, the lowest number wins. The stored account is trimmed in
// SQL and compared with the input cut to 16.
std::optional<int> CuentasPorPagar::buscar(const DocumentoPorPagar &d) const
{
    const QVariant n = Db::scalar(m_db,
                                  QStringLiteral("SELECT MIN(CONSECUTIVO) FROM CXP WHERE CODIGOCOMPANIA = ? AND NIT = ? "
                                                 "AND TRIM(CUENTACAUSADA) = ? AND NUMERODOCUMENTO = ?"),
                                  {d.compania.trimmed(), d.nit, d.cuenta.trimmed().left(kCuentaCxp),
                                   d.documento.left(kDocumento)});
    // MIN over no rows yields NULL, which becomes nullopt.
    if (n.isNull() || !n.isValid())
        return std::nullopt;
    return n.toInt();
}

// Null debits and credits count as 0, and no lines gives 0. Example: credits 1000 and debits 400
// give 600.
double CuentasPorPagar::saldoContable(const DocumentoPorPagar &d) const
{
    return Db::scalar(m_db,
                      QStringLiteral("SELECT COALESCE(SUM(COALESCE(M.VALORCREDITO, 0) - COALESCE(M.VALORDEBITO, 0)), 0) ")
                          + kLineasDocumento,
                      claveDocumento(d))
        .toDouble();
}

double CuentasPorPagar::saldoContable(const QString &compania, int consecutivo) const
{
    const std::optional<CuentaPorPagar> c = leer(compania, consecutivo);
    if (!c)
        return 0;
    // The key is built from the payable's own stored texts, so changing NIT, document or account
    // through guardarCambios changes which lines count.
    return saldoContable(DocumentoPorPagar{c->compania, c->nit, c->cuentaCausada, c->numeroDocumento});
}

// Uses the same filter as saldoContable, so the credits minus debits of these lines equal that
// balance.
QVector<LineaCxp> CuentasPorPagar::lineasContables(const QString &compania, int consecutivo) const
{
    QVector<LineaCxp> lineas;
    const std::optional<CuentaPorPagar> c = leer(compania, consecutivo);
    if (!c)
        return lineas;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT M.FECHA, M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.DOCUMENTO, "
                                          "M.DETALLE, M.VALORDEBITO, M.VALORCREDITO, M.NIT, (SELECT T.RAZONSOCIAL FROM "
                                          "TERCEROS T WHERE T.NIT = M.NIT) ")
                               + kLineasDocumento
                               + QStringLiteral(" ORDER BY M.CODIGOCOMPANIA, M.FECHA, M.DOCUMENTO, M.TIPO, M.ITEM"),
                           claveDocumento(DocumentoPorPagar{c->compania, c->nit, c->cuentaCausada, c->numeroDocumento}));
    while (Db::next(q))
        lineas.append({q.value(0).toDateTime(), Db::text(q, 1), q.value(2).toInt(), Db::text(q, 3), Db::text(q, 4),
                       Db::number(q, 5), Db::number(q, 6), Db::number(q, 7), Db::text(q, 8)});
    return lineas;
}

// Runs in the caller's transaction and does not lock. A balance of 1500.004 rounds to 1500.00 and
// makes the payable pending. Zero or -20 marks it paid with SALDO 0 and VALORCUOTA 0 or -20,
// unless soloConSaldo is set. A missing payable gives a balance of 0 and the UPDATE touches no
// row.
double CuentasPorPagar::escribirRefresco(const QString &compania, int consecutivo, bool soloConSaldo)
{
    const double saldo = Fmt::Round2(saldoContable(compania, consecutivo));
    if (saldo > 0)
        Db::exec(m_db, QStringLiteral("UPDATE CXP SET VALORCUOTA = ?, SALDO = ?, PAGADO = 'N' "
                                      "WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                 {saldo, saldo, compania.trimmed(), consecutivo});
    else if (!soloConSaldo)
        Db::exec(m_db, QStringLiteral("UPDATE CXP SET VALORCUOTA = ?, SALDO = 0, PAGADO = 'S' "
                                      "WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                 {saldo, compania.trimmed(), consecutivo});
    return saldo;
}

double CuentasPorPagar::refrescar(const QString &compania, int consecutivo)
{
    double saldo = 0;
    // Not under the company lock; only a lock conflict on the CXP row makes it retry.
    const ResultadoCxp r = enTransaccion([&](ResultadoCxp &) { saldo = escribirRefresco(compania, consecutivo, false); });
    // A failed transaction becomes an exception whose text is the database's own message when
    // there is one, else the refusal text.
    if (!r)
        throw Db::DbError::forUser(r.causa.isEmpty() ? r.mensaje : r.causa, 0);
    return saldo;
}

double CuentasPorPagar::refrescarSiHaySaldo(const QString &compania, int consecutivo)
{
    double saldo = 0;
    const ResultadoCxp r = enTransaccion([&](ResultadoCxp &) { saldo = escribirRefresco(compania, consecutivo, true); });
    if (!r)
        throw Db::DbError::forUser(r.causa.isEmpty() ? r.mensaje : r.causa, 0);
    return saldo;
}

// Read-only and unlocked, so the figure can be stale by the time an authorisation is made. abonar
// recomputes it under lock. Example: SALDO 1000, ledger 800, open 300 gives 500; open 900 gives 0,
// not -100.
double CuentasPorPagar::pendiente(const QString &compania, int consecutivo) const
{
    const std::optional<CuentaPorPagar> c = leer(compania, consecutivo);
    if (!c)
        return 0;
    const double abiertas =
        Db::scalar(m_db,
                   QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                  "AND CXP = ? AND STATUS IN ('N', 'D')"),
                   {c->compania, consecutivo})
            .toDouble();
    const double saldo = std::min(Fmt::Round2(c->saldo), Fmt::Round2(saldoContable(compania, consecutivo)));
    return std::max(0.0, Fmt::Round2(saldo - abiertas));
}

// The UPDATE writes the row to itself only to take its lock. A company with no row is refused,
// which also rolls back anything done before in the attempt.
void CuentasPorPagar::bloquearCompania(const QString &compania)
{
    // Authorisations and payables of one company take turns on the company's
    // row: the numbers read below stay the highest until the commit, and a
    // second user waits, then starts again with the rows the first one wrote.
    QSqlQuery q = Db::exec(m_db, QStringLiteral("UPDATE COMPANIA SET CODIGOCOMPANIA = CODIGOCOMPANIA "
                                                "WHERE CODIGOCOMPANIA = ?"),
                           {compania.trimmed()});
    if (q.numRowsAffected() <= 0)
        throw Rechazo{QStringLiteral("No existe la compañía %1").arg(compania.trimmed())};
}

// Gives 1 for a company with no payables. The number stays unique only while the company lock is
// held.
int CuentasPorPagar::siguienteConsecutivoCxp(const QString &compania) const
{
    return Db::scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) FROM CXP WHERE CODIGOCOMPANIA = ?"),
                      {compania.trimmed()})
               .toInt()
        + 1;
}

// True when the lookup yields any valid value, that is when a TERCEROS row with this NIT exists.
bool CuentasPorPagar::esTercero(double nit) const
{
    return Db::scalar(m_db, QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {nit}).isValid();
}

// VALOR, VALORCUOTA and SALDO all start at n.valor, and all three dates at the due date. The
// instalments, NITAUTORIZACION, PAGADO 'N', CAUSADO 'S' and NC 'N' are fixed. The document is cut
// but not trimmed; an empty detail is stored as NULL.
void CuentasPorPagar::insertarCxp(const NuevaCuentaPorPagar &n, int consecutivo)
{
    Db::exec(m_db,
             QStringLiteral("INSERT INTO CXP (CONSECUTIVO, CODIGOCOMPANIA, NUMERODOCUMENTO, NUMEROCOTAS, VALOR, "
                            "VALORCUOTA, SALDO, PAGADO, CAUSADO, FECHA, FECHAPAGO, FECHAVENCIMIENTO, "
                            "CODIGOTIPODOCUMENTO, NITAUTORIZACION, NIT, CUENTACAUSADA, DETALLE, NC) "
                            "VALUES (?, ?, ?, 1, ?, ?, ?, 'N', 'S', ?, ?, ?, ?, 1, ?, ?, ?, 'N')"),
             {consecutivo, n.compania.trimmed(), n.documento.left(kDocumento), n.valor, n.valor, n.valor,
              n.vencimiento, n.vencimiento, n.vencimiento, n.tipoDocumento.trimmed().left(kTipo), n.nit,
              n.cuenta.trimmed().left(kCuentaCxp), orNull(n.detalle.left(kDetalleCxp))});
}

// The lock comes first, so the existence check and the next number both hold until the commit.
// Checks run in order and the first failing one is the refusal.
ResultadoCxp CuentasPorPagar::crear(const NuevaCuentaPorPagar &n)
{
    return enTransaccion([&](ResultadoCxp &r) {
        bloquearCompania(n.compania);
        if (!esTercero(n.nit))
            throw Rechazo{QStringLiteral("El NIT %1 no está registrado en Terceros").arg(textoNit(n.nit))};
        if (n.documento.trimmed().isEmpty())
            throw Rechazo{QStringLiteral("Falta el número del documento")};
        if (n.cuenta.trimmed().isEmpty())
            throw Rechazo{QStringLiteral("Falta la cuenta de la cuenta por pagar")};
        if (!Db::scalar(m_db,
                        QStringLiteral("SELECT 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                       "CODIGOTIPOCOMPROBANTE = ?"),
                        {n.compania.trimmed(), n.tipoDocumento.trimmed().left(kTipo)})
                 .isValid())
            throw Rechazo{QStringLiteral("No existe el tipo de comprobante %1").arg(n.tipoDocumento.trimmed())};
        if (!n.vencimiento.isValid())
            throw Rechazo{QStringLiteral("Falta la fecha de vencimiento")};
        // Zero or negative asks for the next number; a positive number is used as given, and
        // refused when a payable already has it.
        int consecutivo = n.consecutivo;
        if (consecutivo <= 0)
            consecutivo = siguienteConsecutivoCxp(n.compania);
        else if (leer(n.compania, consecutivo))
            throw Rechazo{QStringLiteral("Ya existe la cuenta por pagar %1").arg(consecutivo)};
        insertarCxp(n, consecutivo);
        r.cxp = consecutivo;
        r.creada = true;
    });
}

ResultadoCxp CuentasPorPagar::guardarCambios(const QString &compania, int consecutivo, const CambiosCxp &c)
{
    // No company lock or ledger check here; r.cxp is set first so every refusal carries the
    // payable number.
    return enTransaccion([&](ResultadoCxp &r) {
        r.cxp = consecutivo;
        if (!esTercero(c.nit))
            throw Rechazo{QStringLiteral("El NIT %1 no está registrado en Terceros").arg(textoNit(c.nit))};
        if (c.documento.trimmed().isEmpty())
            throw Rechazo{QStringLiteral("Falta el número del documento")};
        if (c.cuenta.trimmed().isEmpty())
            throw Rechazo{QStringLiteral("Falta la cuenta de la cuenta por pagar")};
        // Compared exactly: "s", " S" or "Si" are refused.
        if (c.pagado != QLatin1String("S") && c.pagado != QLatin1String("N"))
            throw Rechazo{QStringLiteral("Pagado debe ser Si o No")};
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("UPDATE CXP SET NIT = ?, NUMERODOCUMENTO = ?, CUENTACAUSADA = ?, PAGADO = ? "
                                              "WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                               {c.nit, c.documento.trimmed().left(kDocumento), c.cuenta.trimmed().left(kCuentaCxp),
                                c.pagado, compania.trimmed(), consecutivo});
        // No affected row means the payable does not exist; the refusal rolls back, though nothing
        // was changed.
        if (q.numRowsAffected() < 1)
            throw Rechazo{QStringLiteral("No existe la cuenta por pagar %1").arg(consecutivo)};
    });
}

// Precondition: runs inside enTransaccion with the company already locked by the caller. It fills
// r only after every check has passed, apart from r.cxp.
void CuentasPorPagar::abonar(const SolicitudPago &s, ResultadoCxp &r)
{
    const QString compania = s.compania.trimmed();
    r.cxp = s.cxp;
    // Checked again here because autorizarDocumento reaches this without the early check of
    // autorizar.
    if (s.valor < 1)
        throw Rechazo{kNegativo};

    // The payable's row stays ours until the commit: nobody authorises or
    // refreshes it in between.
    QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT %1 FROM CXP WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ? "
                                                "WITH LOCK")
                                     .arg(kColumnas),
                           {compania, s.cxp});
    if (!Db::next(q))
        throw Rechazo{QStringLiteral("No existe la cuenta por pagar %1").arg(s.cxp)};
    const CuentaPorPagar c = filaCxp(q);
    // Releases the locking cursor before more statements run on the same connection.
    q.finish();
    if (c.pagado == QLatin1String("S"))
        throw Rechazo{QStringLiteral("La cuenta por pagar %1 ya está pagada").arg(s.cxp)};
    const double contable = Fmt::Round2(saldoContable(DocumentoPorPagar{compania, c.nit, c.cuentaCausada,
                                                                        c.numeroDocumento}));
    // A payable whose ledger balance is zero or less is refused even when its PAGADO is still 'N'.
    if (contable <= 0)
        throw Rechazo{QStringLiteral("La cuenta por pagar %1 no tiene saldo en la contabilidad: está pagada")
                          .arg(s.cxp)};

    // Our rule: an authorisation does not lower SALDO, so each one is checked
    // against what is still free of the authorisations not yet paid by an
    // egress (STATUS "N" or "D"). Checking each against SALDO alone would let
    // two authorisations, made one after the other or by two users at once,
    // pay the same payable twice. The pending balance is never more than the
    // ledger still owes either.
    const double abiertas =
        Db::scalar(m_db,
                   QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? "
                                  "AND CXP = ? AND STATUS IN ('N', 'D')"),
                   {compania, s.cxp})
            .toDouble();
    // Example: SALDO 1000, ledger 900 and 250 still open give 650. Asking for 650 pays it off;
    // asking for 700 is refused.
    const double disponible = Fmt::Round2(std::min(Fmt::Round2(c.saldo), contable) - abiertas);
    const double valor = Fmt::Round2(s.valor);
    if (valor > disponible)
        throw Rechazo{kMayorAlSaldo};

    // A beneficiary of 0 or less falls back to the payable's NIT, and whichever is used must be a
    // third party.
    const double beneficiario = s.beneficiario > 0 ? s.beneficiario : c.nit;
    if (!esTercero(beneficiario))
        throw Rechazo{QStringLiteral("El beneficiario %1 no está registrado en Terceros").arg(textoNit(beneficiario))};
    const QString banco = s.cuentaBancaria.trimmed().left(kCuentaBancaria);
    // An empty account skips the check and is stored as NULL.
    if (!banco.isEmpty()
        && !Db::scalar(m_db,
                       QStringLiteral("SELECT 1 FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                       {banco, compania})
                .isValid())
        throw Rechazo{QStringLiteral("La cuenta bancaria %1 no es de la compañía %2").arg(banco, compania)};

    // Everything is locked and checked by now and nothing is written yet, which is the point a
    // concurrency test pauses at.
    if (antesDeEscribir)
        antesDeEscribir();

    // Numbered per company; it stays unique because the company row is held until the commit.
    const int numero = Db::scalar(m_db,
                                  QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) FROM SOLICITUDCHEQUE "
                                                 "WHERE CODIGOCOMPANIA = ?"),
                                  {compania})
                           .toInt()
        + 1;
    const bool notaCredito = c.nc == QLatin1String("S");
    // A credit note, or a blank concept, takes the payable's DETALLE; either way the text is cut
    // to 40.
    const QString concepto = (notaCredito || s.concepto.trimmed().isEmpty() ? c.detalle : s.concepto).left(kConcepto);
    const QDateTime ahora = QDateTime::currentDateTime();
    // EGRESO starts at 0. The account is cut to 15 although CXP holds 16.
    Db::exec(m_db,
             QStringLiteral("INSERT INTO SOLICITUDCHEQUE (CODIGOCOMPANIA, CONSECUTIVO, NIT, NIT1, FECHA, VALOR, CONCEPTO, "
                            "STATUS, CUENTA, EGRESO, DOCUMENTO, CODIGOCENTROCOSTO, CODIGOPRODUCTO, CXP, NC, "
                            "CUENTABANCARIA, PLACA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
             {compania, numero, c.nit, beneficiario, ahora, valor, orNull(concepto),
              s.dispersion ? QStringLiteral("D") : QStringLiteral("N"), orNull(c.cuentaCausada.left(kCuenta)),
              orNull(c.numeroDocumento), orNull(c.codigoCentroCosto), orNull(c.codigoProducto), s.cxp,
              notaCredito ? QStringLiteral("S") : QStringLiteral("N"), orNull(banco), orNull(c.placa)});

    // Since valor never exceeds disponible here, equality means the authorisation takes the whole
    // remaining balance. SALDO itself is left unchanged.
    const bool pagada = Fmt::sameAmount(valor, disponible);
    if (pagada)
        Db::exec(m_db, QStringLiteral("UPDATE CXP SET PAGADO = 'S' WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                 {compania, s.cxp});

    // The log shows the amount as the user typed it when given, else with two decimals.
    const QString textoValor = s.textoValor.isEmpty() ? QString::number(valor, 'f', 2) : s.textoValor;
    EscribeLog(m_db, m_usuario,
               QStringLiteral("Autiriza Pago ") + compania + QLatin1Char('-') + textoValor + QLatin1Char('-')
                   + textoNit(beneficiario) + QLatin1Char('-') + concepto + QLatin1Char('-'),
               ahora);

    r.numero = numero;
    r.valor = valor;
    r.pagada = pagada;
    // Example: disponible 650 and valor 400 leave 250.
    r.pendiente = pagada ? 0 : Fmt::Round2(disponible - valor);
}

// Refuses amounts below 1 before opening a transaction, so no company lock is taken for them.
ResultadoCxp CuentasPorPagar::autorizar(const SolicitudPago &s)
{
    if (s.valor < 1) {
        ResultadoCxp r;
        r.mensaje = kNegativo;
        r.cxp = s.cxp;
        return r;
    }
    return enTransaccion([&](ResultadoCxp &r) {
        bloquearCompania(s.compania);
        abonar(s, r);
    });
}

// s is taken by value because its company and payable number are overwritten from the document
// before abonar uses them.
ResultadoCxp CuentasPorPagar::autorizarDocumento(const DocumentoPorPagar &d, SolicitudPago s)
{
    return enTransaccion([&](ResultadoCxp &r) {
        const QString compania = d.compania.trimmed();
        bloquearCompania(compania);
        if (s.valor < 1)
            throw Rechazo{kNegativo};
        if (!esTercero(d.nit))
            throw Rechazo{QStringLiteral("El NIT %1 no está registrado en Terceros").arg(textoNit(d.nit))};
        if (d.documento.trimmed().isEmpty())
            throw Rechazo{QStringLiteral("Falta el número del documento")};
        // A missing payable is created from the ledger in the same transaction as the
        // authorisation, so a refused authorisation also leaves no new payable.
        std::optional<int> cxp = buscar(d);
        if (!cxp) {
            // Created as the review's "Crear Documento" does, from the lines
            // that posted the document.
            const double saldo = Fmt::Round2(saldoContable(d));
            if (saldo <= 0)
                throw Rechazo{QStringLiteral("La contabilidad no muestra saldo por pagar en la cuenta %1, documento %2, "
                                             "NIT %3")
                                  .arg(d.cuenta.trimmed(), d.documento.trimmed(), textoNit(d.nit))};
            // Takes one line of the document for its voucher type, dates and detail, preferring
            // credit lines (TIPO 'C'), then the earliest.
            QSqlQuery l = Db::exec(m_db,
                                   QStringLiteral("SELECT FIRST 1 M.CODIGOTIPOCOMPROBANTE, M.FECHA, M.FECHAVENCIMIENTO, "
                                                  "M.DETALLE ")
                                       + kLineasDocumento
                                       + QStringLiteral(" ORDER BY CASE WHEN M.TIPO = 'C' THEN 0 ELSE 1 END, M.FECHA, "
                                                        "M.NUMEROCOMPROBANTE, M.ITEM"),
                                   claveDocumento(d));
            Db::next(l);
            NuevaCuentaPorPagar n;
            n.compania = compania;
            n.nit = d.nit;
            n.documento = d.documento;
            n.cuenta = d.cuenta;
            n.tipoDocumento = Db::text(l, 0);
            // The due date comes from the line's FECHAVENCIMIENTO, or from its FECHA when that is
            // null.
            n.vencimiento = l.value(2).isNull() ? l.value(1).toDateTime() : l.value(2).toDateTime();
            n.detalle = Db::text(l, 3);
            n.valor = saldo;
            l.finish();
            // New numbers are read under the company lock taken above.
            cxp = siguienteConsecutivoCxp(compania);
            insertarCxp(n, *cxp);
            r.creada = true;
        }
        r.cxp = *cxp;
        // Brings SALDO and PAGADO into line with the ledger before checking. An existing payable
        // with a ledger balance of zero is marked paid, then refused by abonar, which rolls the
        // mark back.
        escribirRefresco(compania, *cxp, false);
        s.compania = compania;
        s.cxp = *cxp;
        abonar(s, r);
    });
}

// Writes only the log row, outside enTransaccion. A beneficiary of 0 is logged as "0", not as the
// payable's NIT.
void CuentasPorPagar::cancelar(const SolicitudPago &s)
{
    const QString textoValor = s.textoValor.isEmpty() ? QString::number(s.valor, 'f', 2) : s.textoValor;
    EscribeLog(m_db, m_usuario,
               QStringLiteral("Cancela Pago ") + s.compania.trimmed() + QLatin1Char('-') + textoValor + QLatin1Char('-')
                   + textoNit(s.beneficiario) + QLatin1Char('-') + s.concepto,
               QDateTime::currentDateTime());
}

// Lists the payable's instalments ordered by instalment number; an unknown payable gives an empty
// list.
QVector<AbonoCxp> CuentasPorPagar::abonos(const QString &compania, int consecutivo) const
{
    QVector<AbonoCxp> lista;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT NUMEROABONO, VALOR, FECHA, SOLICITUDCHEQUE, CODIGOEMPRESAINTER FROM "
                                          "CXPABONOS WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ? ORDER BY NUMEROABONO"),
                           {compania.trimmed(), consecutivo});
    while (Db::next(q))
        lista.append({q.value(0).toInt(), Db::number(q, 1), q.value(2).toDateTime(), q.value(3).toInt(), Db::text(q, 4)});
    return lista;
}

// Returns false when no instalment had that number. The log row is written only for a real
// deletion and commits together with it.
bool CuentasPorPagar::borrarAbono(const QString &compania, int consecutivo, int numeroAbono)
{
    bool borrado = false;
    const ResultadoCxp r = enTransaccion([&](ResultadoCxp &) {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("DELETE FROM CXPABONOS WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ? "
                                              "AND NUMEROABONO = ?"),
                               {compania.trimmed(), consecutivo, numeroAbono});
        borrado = q.numRowsAffected() > 0;
        if (borrado)
            EscribeLog(m_db, m_usuario,
                       QStringLiteral("Borra Abono ") + compania.trimmed() + QLatin1Char('-')
                           + QString::number(consecutivo) + QLatin1Char('-') + QString::number(numeroAbono)
                           + QLatin1Char('-'),
                       QDateTime::currentDateTime());
    });
    // Failures surface as an exception, as in refrescar.
    if (!r)
        throw Db::DbError::forUser(r.causa.isEmpty() ? r.mensaje : r.causa, 0);
    return borrado;
}
