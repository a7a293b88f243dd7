/*
 * Generates, voids and maintains disbursement egresses: a voucher of a disbursement type plus its
 * EGRESOS row, tied to the cheque authorisations in SOLICITUDCHEQUE that it pays and to the
 * payable instalments in CXPABONOS. Generador holds one connection and the user number. Each write
 * path first validates outside any transaction, then hands a VoucherWriter a tambien callback that
 * rechecks under row locks and writes the egress, the cheque number and the authorisation states
 * alongside the voucher. Refusals come back as a Resultado with a message; inside a callback they
 * are thrown as user-facing DbError and turned back into messages by the catch around the writer
 * call. Paid authorisations go from status N or D to S, and only pending ones may be deleted or
 * changed.
 */
#include "Egresos.h"

#include "Cuentas.h"
#include "Database.h"
#include "Format.h"
#include "Reintento.h"
#include "UserMessage.h"
#include "ValidaPeriodo.h"
#include "VoucherWriter.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <functional>

namespace Egresos {

// User-facing refusals shared by the methods below, returned as they are in the result's message.
const QString kTipoNoDefinido = QStringLiteral(
    "El Tipo de Comprobante No esta Definido (Perametros Generales / Crear Compañia / Consecutivos)");
const QString kNadaAsignado = QStringLiteral("No asignado ningun pago al Egreso");
const QString kEgresoEnCero = QStringLiteral("No ha asignado Ningun pago el Egreso Esta en Cero (0)");
const QString kYaGenerado = QStringLiteral("Egreso Ya Generado");
const QString kEgresoNoExiste = QStringLiteral("Egreso No existe");
const QString kYaAnulado = QStringLiteral("Comprobante ya Anulado");
const QString kNoSentado = QStringLiteral("Comprobante no sentado en contabilidad");
const QString kSolicitudNoExiste = QStringLiteral("Solicitud No existe");
const QString kChequeNoExiste = QStringLiteral("Cheque no existe!");
const QString kValorEgreso = QStringLiteral("El valor del egreso debe ser de un peso o más");
const QString kSolicitudPagada = QStringLiteral("La Autorizacion ya esta en un Egreso: no se puede borrar");
const QString kSolicitudNoCambia = QStringLiteral("La Autorizacion ya esta en un Egreso: no se puede cambiar");
const QString kNitNoTercero = QStringLiteral("Nit no Existe en Terceros");
const QString kCuentaNoExiste = QStringLiteral("La Cuenta Bancaria no existe en la Compañia");

namespace {

// The suppliers' account an authorisation with CUENTA "N" is debited to.
const QString kCuentaProveedores = QStringLiteral("220505");

// Midnight of the date, the form in which every date parameter below is bound; relacion binds
// hasta plus one day, so the range is half-open and still covers the whole last day.
QDateTime dia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// NITs are held as doubles. The cast to qint64 drops any fraction, so 900123456.0 prints as
// 900123456 rather than in QString::number's default six-significant-digit form for doubles.
QString nitTexto(double nit) { return QString::number(qint64(nit)); }

// The column order that leerSolicitud reads by index; every SOLICITUDCHEQUE query that feeds
// leerSolicitud selects exactly this list, so adding or reordering a column means changing the
// indexes there as well.
const char *const kColumnasSolicitud =
    "CONSECUTIVO, NIT, NIT1, VALOR, CONCEPTO, STATUS, CUENTA, EGRESO, DOCUMENTO, CODIGOCENTROCOSTO, "
    "CODIGOPRODUCTO, CXP, NC, CUENTABANCARIA, PLACA";

// Maps one row selected with kColumnasSolicitud. Status, cuenta and cuentaBancaria are trimmed so
// padded values compare equal to literals and to later reads, and NC counts as a credit note only
// when its trimmed text is exactly S.
Solicitud leerSolicitud(const QSqlQuery &q)
{
    Solicitud s;
    s.consecutivo = q.value(0).toInt();
    s.nit = q.value(1).toDouble();
    s.nit1 = q.value(2).toDouble();
    s.valor = q.value(3).toDouble();
    s.concepto = Db::text(q, 4);
    s.status = Db::text(q, 5).trimmed();
    s.cuenta = Db::text(q, 6).trimmed();
    s.egreso = q.value(7).toInt();
    s.documento = Db::text(q, 8);
    s.centroCosto = Db::text(q, 9);
    s.producto = Db::text(q, 10);
    s.cxp = q.value(11).toInt();
    s.notaCredito = Db::text(q, 12).trimmed() == QLatin1String("S");
    s.cuentaBancaria = Db::text(q, 13).trimmed();
    s.placa = Db::text(q, 14);
    return s;
}

// An authorisation can still be paid only in status N or D; after payment girar sets it to S.
// enSolicitudPendiente repeats this test on its locked row and also requires the egress number to
// be 0.
bool pendiente(const Solicitud &s) { return s.status == QLatin1String("N") || s.status == QLatin1String("D"); }

// Wraps a message as a user-facing DbError with code 0, so it can be thrown out of a writer
// callback; the catch blocks recognise it through isForUser and return it as a refusal instead of
// rethrowing it.
Db::DbError rechazo(const QString &mensaje) { return Db::DbError::forUser(mensaje, 0); }

bool esTipoEgreso(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    // True only when the type exists for the company and its trimmed TIPO is the text 2. A missing
    // type and a type of any other class both lead callers to kTipoNoDefinido.
    const QVariant t = Db::scalar(db,
                                  QStringLiteral("SELECT TIPO FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                                 "CODIGOTIPOCOMPROBANTE = ?"),
                                  {compania, tipo});
    return t.isValid() && Db::valueText(t).trimmed() == QLatin1String("2");
}

// An egress is its voucher: the company, the disbursement type and the number.
bool egresoExiste(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero)
{
    // Checked once before the writer runs and again inside its callback, because another user can
    // insert the same key in between.
    return Db::scalar(db,
                      QStringLiteral("SELECT 1 FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                     "NUMEROEGRESO = ?"),
                      {compania, tipo, numero})
        .isValid();
}

// The refusal of a voucher dated `fecha` with lines on `cuentas`: the
// period lock first, then the first account that is no posting account.
QString validarAsiento(const QSqlDatabase &db, const QString &compania, const QDate &fecha, const QStringList &cuentas)
{
    // Any answer other than kPeriodoOk is itself the refusal text, so the period is checked before
    // any account.
    const QString periodo = ValidaPeriodo(db, compania, fecha);
    if (periodo != kPeriodoOk)
        return periodo;
    // Accounts are checked in the order given, so the message names the first unpostable account
    // in line order.
    for (const QString &c : cuentas) {
        const QString motivo = PlanCuentas::noAsentable(db, c);
        if (!motivo.isEmpty())
            return motivo;
    }
    // An empty string means the voucher may be posted; callers test isEmpty.
    return {};
}

bool terceroExiste(const QSqlDatabase &db, double nit)
{
    // A third party is looked up by NIT alone, not by company.
    return Db::scalar(db, QStringLiteral("SELECT 1 FROM TERCEROS WHERE NIT = ?"), {nit}).isValid();
}

// The next cheque of the bank account, taken under the account's row lock:
// a cheque egress advances CHEQUEFINAL, a dispersion egress only reads it.
int tomarCheque(const QSqlDatabase &db, const QString &compania, const QString &cuentaBancaria, bool avanza)
{
    const QVariantList key = {cuentaBancaria, compania};
    // The UPDATE both takes the row lock and increments the counter, so a concurrent egress on the
    // same account waits and then gets the next number; for example CHEQUEFINAL 120 becomes 121
    // and 121 is returned.
    if (avanza) {
        Db::exec(db,
                 QStringLiteral("UPDATE CUENTABANCARIA SET CHEQUEFINAL = COALESCE(CHEQUEFINAL, 0) + 1 "
                                "WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                 key);
        return Db::scalar(db,
                          QStringLiteral("SELECT CHEQUEFINAL FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND "
                                         "CODIGOCOMPANIA = ?"),
                          key)
            .toInt();
    }
    // The row is read WITH LOCK and left unchanged, and the counter plus 1 is returned. With
    // CHEQUEFINAL 120, every dispersion egress on that account reports 121 until a cheque egress
    // advances it.
    return Db::scalar(db,
                      QStringLiteral("SELECT COALESCE(CHEQUEFINAL, 0) FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? "
                                     "AND CODIGOCOMPANIA = ? WITH LOCK"),
                      key)
               .toInt()
           + 1;
}

} // namespace

// The connection is held by value and every method runs its queries on it; the user number goes to
// VoucherWriter and, cut to five characters, into ELABORADO.
Generador::Generador(QSqlDatabase db, int usuario) : m_db(std::move(db)), m_usuario(usuario) {}

QVector<Solicitud> Generador::pendientes(const QString &compania, double beneficiario,
                                         const QString &cuentaBancaria) const
{
    QVector<Solicitud> r;
    // Open authorisations (N or D) of one beneficiary NIT1 on one bank account, in consecutive
    // order; girar uses this list when the caller picked none, so the egress then takes every open
    // authorisation of that pair.
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT %1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND STATUS IN "
                                          "('N', 'D') AND NIT1 = ? AND CUENTABANCARIA = ? ORDER BY CONSECUTIVO, NIT")
                               .arg(QLatin1String(kColumnasSolicitud)),
                           {compania, beneficiario, cuentaBancaria});
    while (Db::next(q))
        r.append(leerSolicitud(q));
    return r;
}

// Builds and writes one egress. It validates the type, bank account, date, number and discount,
// gathers and checks the authorisations, sums the value, builds the lines, and checks the period
// and accounts. Only then does VoucherWriter::crear write the voucher together with the tambien
// callback. On success it returns the voucher number, cheque, net value, dispersion flag and line
// count; otherwise ok stays false with a message.
Resultado Generador::girar(const Pedido &p)
{
    Resultado r;
    // Sets the message and returns the partly filled result, so every early exit reports ok false.
    auto rechaza = [&r](const QString &m) {
        r.mensaje = m;
        return r;
    };
    if (!esTipoEgreso(m_db, p.compania, p.tipo))
        return rechaza(kTipoNoDefinido);
    QSqlQuery b = Db::exec(m_db,
                           QStringLiteral("SELECT CUENTACONTABLE FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND "
                                          "CODIGOCOMPANIA = ?"),
                           {p.cuentaBancaria, p.compania});
    if (!Db::next(b))
        return rechaza(QStringLiteral("La cuenta bancaria %1 no existe en la compañía %2").arg(p.cuentaBancaria, p.compania));
    // The bank's ledger account becomes the credit line for the net value.
    const QString cuentaBanco = Db::text(b, 0).trimmed();
    // Releases the result set before further queries run on the same connection.
    b.finish();
    if (!p.fechaEgreso.isValid())
        return rechaza(QStringLiteral("Falta la fecha del egreso"));
    if (p.numero < 0)
        return rechaza(QStringLiteral("El número de egreso debe ser mayor que cero"));
    // The discount is rounded before it is checked, so a discount that rounds to zero needs no
    // account.
    const double descuento = Fmt::Round2(p.descuento);
    if (descuento < 0)
        return rechaza(QStringLiteral("El descuento no puede ser negativo"));
    if (descuento > 0 && p.cuentaDescuento.trimmed().isEmpty())
        return rechaza(QStringLiteral("Falta la cuenta del descuento"));

    // A typed number that already has a voucher or an egress is refused as
    // it stands: nothing is rebuilt, freed or reused.
    VoucherWriter writer(m_db, m_usuario);
    // With number 0 nothing is checked here. The number actually used is the one the writer passes
    // to tambien and returns from crear, and tambien checks it again.
    if (p.numero > 0 && (writer.existe(p.compania, p.tipo, p.numero) || egresoExiste(m_db, p.compania, p.tipo, p.numero)))
        return rechaza(kYaGenerado);

    QVector<Solicitud> solicitudes;
    if (p.solicitudes.isEmpty()) {
        solicitudes = pendientes(p.compania, p.beneficiario, p.cuentaBancaria);
    } else {
        // Repeated ids are dropped so that none is paid twice; for example {7, 3, 7} becomes {3,
        // 7}, and the authorisations are then read in ascending order.
        QVector<int> elegidas = p.solicitudes;   // each one once
        std::sort(elegidas.begin(), elegidas.end());
        elegidas.erase(std::unique(elegidas.begin(), elegidas.end()), elegidas.end());
        for (int consecutivo : elegidas) {
            QSqlQuery q = Db::exec(m_db,
                                   QStringLiteral("SELECT %1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                                  "CONSECUTIVO = ?")
                                       .arg(QLatin1String(kColumnasSolicitud)),
                                   {p.compania, consecutivo});
            // Each chosen id must exist for this company, or the whole egress is refused.
            if (!Db::next(q))
                return rechaza(QStringLiteral("%1: autorización %2").arg(kSolicitudNoExiste).arg(consecutivo));
            const Solicitud s = leerSolicitud(q);
            // A chosen authorisation that is already in status S names the egress that paid it.
            if (!pendiente(s))
                return rechaza(QStringLiteral("La autorización %1 ya fue pagada en el egreso %2")
                                   .arg(consecutivo)
                                   .arg(s.egreso));
            // NIT1 and the bank account must equal the request exactly, because the EGRESOS row is
            // written with p.beneficiario and p.cuentaBancaria.
            if (s.nit1 != p.beneficiario || s.cuentaBancaria != p.cuentaBancaria)
                return rechaza(QStringLiteral("La autorización %1 no es del beneficiario %2 con la cuenta bancaria %3")
                                   .arg(consecutivo)
                                   .arg(nitTexto(p.beneficiario), p.cuentaBancaria));
            solicitudes.append(s);
        }
    }

    // The value paid and the lines written come from the same authorisations:
    // one whose third parties are not on file is refused by name up front
    // rather than counted in the value and left out of the lines.
    for (const Solicitud &s : solicitudes)
        for (double nit : {s.nit, s.nit1})
            if (!terceroExiste(m_db, nit))
                return rechaza(QStringLiteral("La autorización %1: el tercero %2 no existe en Terceros")
                                   .arg(s.consecutivo)
                                   .arg(nitTexto(nit)));

    // Credit notes subtract: authorisations of 500 and 200 plus a 120 credit note give 580. A
    // single authorisation in status D marks the whole egress as a dispersion, which leaves the
    // cheque counter unadvanced.
    double suma = 0;
    bool dispersion = false;
    for (const Solicitud &s : solicitudes) {
        suma += s.notaCredito ? -s.valor : s.valor;
        dispersion = dispersion || s.status == QLatin1String("D");
    }
    const double v = Fmt::Round2(suma);
    // The gross must be at least 1 after rounding. An empty list, or one cancelled out by credit
    // notes, gives 0 and kNadaAsignado; this check also ensures the list is non-empty before
    // constLast below.
    if (v < 1)
        return rechaza(kNadaAsignado);
    // The amount paid from the bank is the gross less the discount: 580 with an 80 discount gives
    // 500, while a discount of 580 or more leaves under 1 and gives kEgresoEnCero.
    const double valor = Fmt::Round2(v - descuento);
    if (valor < 1)
        return rechaza(kEgresoEnCero);

    Voucher voucher;
    voucher.compania = p.compania;
    voucher.tipo = p.tipo;
    voucher.numero = p.numero;
    voucher.fecha = dia(p.fechaEgreso);
    voucher.descripcion = QStringLiteral("Egreso");
    // One line per authorisation at its own value: a debit normally, a credit for a credit note.
    // CUENTA N is replaced by kCuentaProveedores.
    for (const Solicitud &s : solicitudes) {
        VoucherLine l = s.notaCredito ? VoucherLine::credito(s.cuenta, s.valor, s.concepto)
                                      : VoucherLine::debito(s.cuenta, s.valor, s.concepto);
        if (s.cuenta == QLatin1String("N"))
            l.cuenta = kCuentaProveedores;
        l.documento = s.documento;
        l.nit = s.nit;
        l.placa = s.placa;
        voucher.lineas.append(l);
    }
    // The discount and bank lines take their document, NIT and plate, and the bank line its
    // concept, from the last authorisation. Both ways of building the list put the highest
    // consecutive number last.
    const Solicitud &ultima = solicitudes.constLast();
    if (descuento > 0) {
        VoucherLine l = VoucherLine::credito(p.cuentaDescuento.trimmed(), descuento, p.detalleDescuento);
        l.documento = ultima.documento;
        l.nit = ultima.nit;
        l.placa = ultima.placa;
        voucher.lineas.append(l);
    }
    // With the figures above the voucher balances: debits of 700 against credits of 120 + 80 +
    // 500.
    VoucherLine banco = VoucherLine::credito(cuentaBanco, valor, ultima.concepto);
    banco.nit = ultima.nit;
    banco.placa = ultima.placa;
    voucher.lineas.append(banco);
    // The bank line is the last one appended, so its ITEM equals the line count; tambien uses it
    // to stamp the cheque number on that line.
    const int itemBanco = int(voucher.lineas.size());
    {
        // Each account is checked once, in the order it first appears.
        QStringList cuentas;
        for (const VoucherLine &l : voucher.lineas)
            if (!cuentas.contains(l.cuenta))
                cuentas << l.cuenta;
        const QString motivo = validarAsiento(m_db, p.compania, p.fechaEgreso, cuentas);
        if (!motivo.isEmpty())
            return rechaza(motivo);
    }

    // The cheque date falls back to the egress date; it goes into EGRESOS.FECHA, and the egress
    // date into FECHAEGRESO.
    const QDate fechaCheque = p.fechaCheque.isValid() ? p.fechaCheque : p.fechaEgreso;
    int cheque = 0;
    // The callback receives the voucher number n. A rechazo thrown here reaches the catch around
    // crear and becomes the refusal. cheque is captured by reference, so the number taken here is
    // the one reported in the result.
    writer.tambien = [&](int n) {
        // When the hook is set, it runs first, before any row is locked.
        if (antesDeBloquear)
            antesDeBloquear();
        // This rechecks the number the writer actually used, which covers both a typed number and
        // one the writer assigned.
        if (egresoExiste(m_db, p.compania, p.tipo, n))
            throw rechazo(kYaGenerado);
        // A dispersion egress reads the next cheque without advancing the counter; every other
        // egress takes the next cheque and advances it.
        cheque = tomarCheque(m_db, p.compania, p.cuentaBancaria, !dispersion);
        // The lines were built from what was read before; another user may
        // have paid or changed an authorisation since. Locked now, they must
        // still be as read, or nothing is written.
        for (const Solicitud &s : solicitudes) {
            QSqlQuery q = Db::exec(m_db,
                                   QStringLiteral("SELECT %1 FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                                  "CONSECUTIVO = ? WITH LOCK")
                                       .arg(QLatin1String(kColumnasSolicitud)),
                                   {p.compania, s.consecutivo});
            if (!Db::next(q))
                throw rechazo(QStringLiteral("La autorización %1 fue borrada por otro usuario").arg(s.consecutivo));
            const Solicitud ahora = leerSolicitud(q);
            if (!pendiente(ahora))
                throw rechazo(QStringLiteral("La autorización %1 ya fue pagada en el egreso %2 por otro usuario")
                                  .arg(s.consecutivo)
                                  .arg(ahora.egreso));
            // Amounts are compared with Fmt::sameAmount rather than ==. The fields compared are
            // the ones that fed the filter, the sum and the line side and account.
            if (ahora.status != s.status || !Fmt::sameAmount(ahora.valor, s.valor) || ahora.notaCredito != s.notaCredito
                || ahora.nit1 != s.nit1 || ahora.cuentaBancaria != s.cuentaBancaria || ahora.cuenta != s.cuenta)
                throw rechazo(QStringLiteral("La autorización %1 fue modificada por otro usuario; vuelva a generar el "
                                             "egreso")
                                  .arg(s.consecutivo));
        }
        // Stamps the cheque number into DOCUMENTO of the bank line of voucher n, at the item
        // computed before the lines were written.
        Db::exec(m_db,
                 QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET DOCUMENTO = ? WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = ?"),
                 {QString::number(cheque), p.compania, p.tipo, n, itemBanco});
        // The egress row is written with status N and the net value after the discount, so a later
        // value of 0 can mark a voided egress.
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, FECHA, "
                                "FECHAEGRESO, NUMEROCHEQUE, VALOR, STATUS, ELABORADO, CUENTABANCARIA, NIT) VALUES (?, ?, ?, "
                                "?, ?, ?, ?, 'N', ?, ?, ?)"),
                 {n, p.compania, p.tipo, dia(fechaCheque), dia(p.fechaEgreso), cheque, valor,
                  QString::number(m_usuario).left(5), p.cuentaBancaria, p.beneficiario});
        for (const Solicitud &s : solicitudes) {
            // Marks each authorisation as paid by egress n, which takes it out of pendientes and
            // out of enSolicitudPendiente.
            Db::exec(m_db,
                     QStringLiteral("UPDATE SOLICITUDCHEQUE SET STATUS = 'S', EGRESO = ? WHERE CODIGOCOMPANIA = ? AND "
                                    "CONSECUTIVO = ?"),
                     {n, p.compania, s.consecutivo});
            // Authorisations without a payable (CXP 0 or less) end here. The rest add an
            // instalment of the authorisation's own value, dated on the egress date.
            if (s.cxp <= 0)
                continue;
            // The instalment's number is the payable's next: the payable's
            // row is held while it is taken.
            Db::exec(m_db, QStringLiteral("UPDATE CXP SET CONSECUTIVO = CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                          "CONSECUTIVO = ?"),
                     {p.compania, s.cxp});
            // MAX + 1 per payable: with instalments 1 and 2 on file the new one is 3, and with
            // none it is 1.
            const int abono = Db::scalar(m_db,
                                         QStringLiteral("SELECT COALESCE(MAX(NUMEROABONO), 0) + 1 FROM CXPABONOS "
                                                        "WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                                         {p.compania, s.cxp})
                                  .toInt();
            // SOLICITUDCHEQUE records the authorisation, and CODIGOEMPRESAINTER the company, so
            // that anular can zero exactly this instalment.
            Db::exec(m_db,
                     QStringLiteral("INSERT INTO CXPABONOS (CODIGOCOMPANIA, CONSECUTIVO, NUMEROABONO, VALOR, FECHA, "
                                    "SOLICITUDCHEQUE, CODIGOEMPRESAINTER) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {p.compania, s.cxp, abono, s.valor, dia(p.fechaEgreso), s.consecutivo, p.compania});
        }
        // Records n as the company's last egress; ultimoEgreso reads this value back.
        Db::exec(m_db, QStringLiteral("UPDATE COMPANIA SET CSEGRESOS = ? WHERE CODIGOCOMPANIA = ?"), {n, p.compania});
    };

    // crear writes the voucher and runs tambien. r.numero is the number it returns, either the
    // typed one or one it assigned.
    try {
        r.numero = writer.crear(voucher);
    } catch (const Db::DbError &e) {
        // User refusals, including those thrown by tambien, come back as messages.
        if (e.isForUser())
            return rechaza(e.message());
        // An error with SQL code -803 on a typed number is reported as already generated; any
        // other database error propagates to the caller.
        if (p.numero > 0 && e.sqlCode() == -803)
            return rechaza(kYaGenerado);
        throw;
    }
    // The result is filled only after crear has returned, so the cheque and value refer to the
    // egress just written.
    r.ok = true;
    r.cheque = cheque;
    r.valor = valor;
    r.dispersion = dispersion;
    r.lineas = int(voucher.lineas.size());
    return r;
}

// Voids an egress. It refuses a missing egress, one whose value is already 0, one without its
// voucher, one in a closed period, and one with no paid authorisations. writer.anular then
// reverses the voucher, and the callback zeroes the egress and its instalments.
Resultado Generador::anular(const QString &compania, const QString &tipo, int numero)
{
    Resultado r;
    r.numero = numero;
    auto rechaza = [&r](const QString &m) {
        r.mensaje = m;
        return r;
    };
    const QVariant valor = Db::scalar(m_db,
                                      QStringLiteral("SELECT COALESCE(VALOR, 0) FROM EGRESOS WHERE CODIGOCOMPANIA = ? "
                                                     "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROEGRESO = ?"),
                                      {compania, tipo, numero});
    if (!valor.isValid())
        return rechaza(kEgresoNoExiste);
    // A value of 0 marks a voided egress throughout this file; necesitaValor and fijarValor read
    // the same mark.
    if (Fmt::Round2(valor.toDouble()) == 0)
        return rechaza(kYaAnulado);
    VoucherWriter writer(m_db, m_usuario);
    if (!writer.existe(compania, tipo, numero))
        return rechaza(kNoSentado);
    // The reversal lines go inside the voucher, on its date.
    const QString periodo = ValidaPeriodo(m_db, compania, fechaDelComprobante(m_db, compania, tipo, numero));
    if (periodo != kPeriodoOk)
        return rechaza(periodo);
    // Shared tail of the count and of the list read inside the callback: the authorisations paid
    // by this egress number, in status S.
    const QString deLaSolicitud = QStringLiteral(" FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND EGRESO = ? AND "
                                                 "STATUS = 'S'");
    if (Db::scalar(m_db, QStringLiteral("SELECT COUNT(*)") + deLaSolicitud, {compania, numero}).toInt() == 0)
        return rechaza(kSolicitudNoExiste);

    writer.tambien = [&](int) {
        // A second user voiding the same egress: the one who comes second
        // finds it voided.
        QSqlQuery e = Db::exec(m_db,
                               QStringLiteral("UPDATE EGRESOS SET VALOR = 0 WHERE CODIGOCOMPANIA = ? AND "
                                              "CODIGOTIPOCOMPROBANTE = ? AND NUMEROEGRESO = ? AND VALOR <> 0"),
                               {compania, tipo, numero});
        // Only the first user's conditional update touches the row; a second user sees 0 rows
        // affected and is refused with kYaAnulado.
        if (e.numRowsAffected() <= 0)
            throw rechazo(kYaAnulado);
        // The pairs are collected first and the cursor is finished, so the updates below do not
        // run while the result set is still open.
        QVector<QPair<int, int>> pagadas;   // authorisation, payable
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CONSECUTIVO, CXP") + deLaSolicitud, {compania, numero});
        while (Db::next(q))
            pagadas.append({q.value(0).toInt(), q.value(1).toInt()});
        q.finish();
        // Only the instalments this egress paid (by its authorisations), not
        // every instalment of the payables involved.
        for (const auto &[solicitud, cxp] : pagadas) {
            // Zeroes only the instalment this authorisation created, matched the same way girar
            // wrote it.
            Db::exec(m_db,
                     QStringLiteral("UPDATE CXPABONOS SET VALOR = 0 WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ? AND "
                                    "CODIGOEMPRESAINTER = ? AND SOLICITUDCHEQUE = ?"),
                     {compania, cxp, compania, solicitud});
            // Reopens the payable; the PAGADO condition skips rows that are already N.
            Db::exec(m_db,
                     QStringLiteral("UPDATE CXP SET PAGADO = 'N' WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ? AND "
                                    "(PAGADO IS NULL OR PAGADO <> 'N')"),
                     {compania, cxp});
        }
    };
    try {
        // The line count reported is whatever the writer's reversal returns.
        r.lineas = writer.anular(compania, tipo, numero);
    } catch (const Db::DbError &e) {
        if (e.isForUser())
            return rechaza(e.message());
        throw;
    }
    r.ok = true;
    return r;
}

// Returns a null QDate when the voucher is missing, because toDate on an invalid QVariant gives an
// invalid date; fijarValor then skips its period check.
QDate Generador::fechaDelComprobante(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero)
{
    return Db::scalar(db,
                      QStringLiteral("SELECT FECHA FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                     "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                      {compania, tipo, numero})
        .toDate();
}

// Egresses whose egress date falls from desde to hasta inclusive, ordered by bank account and
// number or by number alone. The left joins keep egresses whose bank account or third party is
// missing, with blank texts.
Relacion Generador::relacion(const QString &compania, const QDate &desde, const QDate &hasta, Orden orden) const
{
    Relacion r;
    QSqlQuery q = Db::exec(
        m_db,
        QStringLiteral("SELECT E.NUMEROEGRESO, E.CUENTABANCARIA, B.CUENTACONTABLE, E.NIT, T.RAZONSOCIAL, E.VALOR, "
                       "E.FECHA, E.NUMEROCHEQUE FROM EGRESOS E LEFT JOIN CUENTABANCARIA B ON B.CUENTABANCARIA = "
                       "E.CUENTABANCARIA AND B.CODIGOCOMPANIA = E.CODIGOCOMPANIA LEFT JOIN TERCEROS T ON T.NIT = E.NIT "
                       "WHERE E.CODIGOCOMPANIA = ? AND E.FECHAEGRESO >= ? AND E.FECHAEGRESO < ? ORDER BY %1")
            .arg(orden == Orden::Cuenta ? QLatin1String("E.CUENTABANCARIA, E.NUMEROEGRESO")
                                        : QLatin1String("E.NUMEROEGRESO")),
        {compania, dia(desde), dia(hasta.addDays(1))});
    double total = 0;
    while (Db::next(q)) {
        FilaRelacion f;
        f.numero = q.value(0).toInt();
        f.cuentaBancaria = Db::text(q, 1).trimmed();
        f.cuentaContable = Db::text(q, 2).trimmed();
        f.nit = q.value(3).toDouble();
        f.beneficiario = Db::text(q, 4).trimmed();
        f.valor = q.value(5).toDouble();
        f.fechaCheque = q.value(6).toDate();
        f.cheque = q.value(7).toInt();
        total += f.valor;
        r.filas.append(f);
    }
    // The total is rounded after summing, and voided egresses add 0. tresPorMil is three per
    // thousand of the rounded total: 1,250,000.00 gives 3,750.00.
    r.total = Fmt::Round2(total);
    r.tresPorMil = Fmt::Round2(r.total * 3 / 1000);
    return r;
}

Cheque Generador::consultaCheque(const QString &compania, const QString &cuentaBancaria, int cheque) const
{
    Cheque c;
    // A cheque number can repeat on one account, since dispersion egresses only read the counter,
    // so the highest egress number wins.
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT FIRST 1 E.NUMEROEGRESO, E.NIT, T.RAZONSOCIAL, E.FECHA, E.VALOR, "
                                          "E.NUMEROCHEQUE FROM EGRESOS E LEFT JOIN TERCEROS T ON T.NIT = E.NIT WHERE "
                                          "E.CODIGOCOMPANIA = ? AND E.CUENTABANCARIA = ? AND E.NUMEROCHEQUE = ? "
                                          "ORDER BY E.NUMEROEGRESO DESC"),
                           {compania, cuentaBancaria, cheque});
    // An unknown cheque returns encontrado false with kChequeNoExiste; the other fields keep their
    // defaults.
    if (!Db::next(q)) {
        c.mensaje = kChequeNoExiste;
        return c;
    }
    c.encontrado = true;
    c.numero = q.value(0).toInt();
    c.nit = q.value(1).toDouble();
    c.beneficiario = Db::text(q, 2).trimmed();
    c.fechaCheque = q.value(3).toDate();
    c.valor = q.value(4).toDouble();
    c.cheque = q.value(5).toInt();
    return c;
}

QVector<LineaSinEgreso> Generador::comprobantesSinEgreso(const QString &compania) const
{
    QVector<LineaSinEgreso> r;
    // Lines on accounts starting with 11 in vouchers whose type class is 2 and that have no
    // EGRESOS row with the same type and number. These are the lines desdeComprobante accepts,
    // given by type, number and item.
    QSqlQuery q = Db::exec(
        m_db,
        QStringLiteral("SELECT M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.FECHA, M.ITEM, M.VALOR, M.CUENTA, M.NIT "
                       "FROM MOVIMIENTOCONTABLE M JOIN TIPOCOMPROBANTE T ON T.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND "
                       "T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE WHERE M.CODIGOCOMPANIA = ? AND T.TIPO = '2' "
                       "AND M.CUENTA STARTING WITH '11' AND NOT EXISTS (SELECT 1 FROM EGRESOS E WHERE "
                       "E.CODIGOCOMPANIA = M.CODIGOCOMPANIA AND E.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE AND "
                       "E.NUMEROEGRESO = M.NUMEROCOMPROBANTE) "
                       "ORDER BY M.CODIGOTIPOCOMPROBANTE, M.NUMEROCOMPROBANTE, M.ITEM"),
        {compania});
    while (Db::next(q)) {
        LineaSinEgreso l;
        l.tipo = Db::text(q, 0).trimmed();
        l.numero = q.value(1).toInt();
        l.fecha = q.value(2).toDate();
        l.item = q.value(3).toInt();
        l.valor = q.value(4).toDouble();
        l.cuenta = Db::text(q, 5).trimmed();
        l.nit = q.value(6).toDouble();
        r.append(l);
    }
    return r;
}

// Stores siguiente minus 1 so that the next advance in tomarCheque yields siguiente: given 500,
// CHEQUEFINAL becomes 499 and the next cheque egress gets 500.
Resultado Generador::siguienteCheque(const QString &compania, const QString &cuentaBancaria, int siguiente)
{
    Resultado r;
    if (siguiente < 1) {
        r.mensaje = QStringLiteral("El número de cheque debe ser mayor que cero");
        return r;
    }
    Db::Transaction t(m_db);
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("UPDATE CUENTABANCARIA SET CHEQUEFINAL = ? WHERE CUENTABANCARIA = ? AND "
                                          "CODIGOCOMPANIA = ?"),
                           {siguiente - 1, cuentaBancaria, compania});
    // Exactly one account row must match; otherwise the method returns kCuentaNoExiste without
    // committing.
    if (q.numRowsAffected() != 1) {
        r.mensaje = kCuentaNoExiste;
        return r;
    }
    t.commit();
    r.ok = true;
    r.cheque = siguiente;
    return r;
}

// Deletes an egress row that paid no authorisation, after which its voucher has no egress row. An
// egress that paid authorisations is refused, and the user is pointed to anular.
Resultado Generador::modificarEgreso(const QString &compania, int numero, const QString &tipoDado)
{
    Resultado r;
    r.numero = numero;
    Db::Transaction t(m_db);
    QString tipo = tipoDado.trimmed();
    // An empty type is resolved from the number. Two or more types are refused and listed, one
    // type is used, and none leaves the type empty, so the lookup below fails with
    // kEgresoNoExiste.
    if (tipo.isEmpty()) {
        // Without a type the number must name one egress.
        QSqlQuery tipos = Db::exec(m_db,
                                   QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND "
                                                  "NUMEROEGRESO = ? ORDER BY CODIGOTIPOCOMPROBANTE"),
                                   {compania, numero});
        QStringList hallados;
        while (Db::next(tipos))
            hallados << Db::text(tipos, 0).trimmed();
        if (hallados.size() > 1) {
            r.mensaje = QStringLiteral("Hay egresos de los tipos %1 con el número %2: indique el tipo")
                            .arg(hallados.join(QStringLiteral(", ")))
                            .arg(numero);
            return r;
        }
        if (!hallados.isEmpty())
            tipo = hallados.first();
    }
    // The row lock holds until the transaction ends, so the count and the delete act on a row that
    // no one else can change meanwhile.
    QSqlQuery e = Db::exec(m_db,
                           QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? "
                                          "AND NUMEROEGRESO = ? WITH LOCK"),
                           {compania, tipo, numero});
    if (!Db::next(e)) {
        r.mensaje = kEgresoNoExiste;
        return r;
    }
    e.finish();
    const int pagadas = Db::scalar(m_db,
                                   QStringLiteral("SELECT COUNT(*) FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND "
                                                  "EGRESO = ? AND STATUS = 'S'"),
                                   {compania, numero})
                            .toInt();
    if (pagadas > 0) {
        r.mensaje = QStringLiteral("El egreso %1 pagó %2 autorización(es): anúlelo en lugar de modificarlo")
                        .arg(numero)
                        .arg(pagadas);
        return r;
    }
    Db::exec(m_db, QStringLiteral("DELETE FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND "
                                  "NUMEROEGRESO = ?"),
             {compania, tipo, numero});
    t.commit();
    r.ok = true;
    return r;
}

// True when the egress row is missing, or when its value is 0 and the voucher has no line whose
// DETALLE starts with 'Anulacion '. A nonzero value returns false. A 0 with such a line also
// returns false, which fijarValor reports as kYaAnulado.
bool Generador::necesitaValor(const QString &compania, const QString &tipo, int numero) const
{
    const QVariant valor = Db::scalar(
        m_db,
        QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROEGRESO = ?"),
        {compania, tipo, numero});
    if (!valor.isValid())
        return true;
    if (valor.toDouble() != 0)
        return false;
    const int anulaciones =
        Db::scalar(m_db,
                   QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                  "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND DETALLE STARTING WITH 'Anulacion '"),
                   {compania, tipo, numero})
            .toInt();
    return anulaciones == 0;
}

// Sets the value of an egress whose row holds 0 without having been voided, or creates the row
// from its posted voucher when no row exists.
Resultado Generador::fijarValor(const QString &compania, const QString &tipo, int numero, double valor)
{
    Resultado r;
    r.numero = numero;
    // Written as a negation so that NaN is refused as well as values under 1.
    if (!(valor >= 1)) {
        r.mensaje = kValorEgreso;
        return r;
    }
    // The row belongs to the voucher's period: a closed one is left as it is.
    const QDate fechaComprobante = fechaDelComprobante(m_db, compania, tipo, numero);
    if (fechaComprobante.isValid()) {
        const QString periodo = ValidaPeriodo(m_db, compania, fechaComprobante);
        if (periodo != kPeriodoOk) {
            r.mensaje = periodo;
            return r;
        }
    }
    // Each run of the lambda starts from this copy, so a rerun carries nothing over from a failed
    // attempt.
    const Resultado inicial = r;
    // Another user fixing the same egress, or taking the same number, makes us start again.
    return Db::enTurno(
        [&]() -> Resultado {
            Resultado r = inicial;
            Db::Transaction t(m_db);
            // The row is read under lock: another user fixing the same
            // egress waits, then finds it done.
            QSqlQuery e = Db::exec(m_db,
                                   QStringLiteral("SELECT VALOR FROM EGRESOS WHERE CODIGOCOMPANIA = ? AND "
                                                  "CODIGOTIPOCOMPROBANTE = ? AND NUMEROEGRESO = ? WITH LOCK"),
                                   {compania, tipo, numero});
            const bool existe = Db::next(e);
            const double actual = existe ? e.value(0).toDouble() : 0;
            e.finish();
            // A value another user has already set is returned as success with that value, not
            // overwritten.
            if (existe && actual != 0) {
                r.ok = true;
                r.valor = actual;
                return r;
            }
            if (existe) {
                if (!necesitaValor(compania, tipo, numero)) {
                    r.mensaje = kYaAnulado;
                    return r;
                }
                Db::exec(m_db,
                         QStringLiteral("UPDATE EGRESOS SET VALOR = ? WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = "
                                        "? AND NUMEROEGRESO = ?"),
                         {valor, compania, tipo, numero});
            } else {
                // Takes the first line, by item, on a bank ledger account of the company. Lines on
                // other accounts sort after it, so a voucher with no bank line yields a row with
                // an empty CUENTABANCARIA and is refused below.
                QSqlQuery l = Db::exec(
                    m_db,
                    QStringLiteral("SELECT FIRST 1 M.CUENTA, M.FECHA, M.NIT, M.DOCUMENTO, B.CUENTABANCARIA "
                                   "FROM MOVIMIENTOCONTABLE M LEFT JOIN CUENTABANCARIA B ON B.CODIGOCOMPANIA = "
                                   "M.CODIGOCOMPANIA AND B.CUENTACONTABLE = M.CUENTA WHERE M.CODIGOCOMPANIA = ? AND "
                                   "M.CODIGOTIPOCOMPROBANTE = ? AND M.NUMEROCOMPROBANTE = ? "
                                   "ORDER BY CASE WHEN B.CUENTABANCARIA IS NULL THEN 1 ELSE 0 END, M.ITEM"),
                    {compania, tipo, numero});
                if (!Db::next(l)) {
                    r.mensaje = kNoSentado;
                    return r;
                }
                const QString banco = Db::text(l, 4);
                if (banco.isEmpty()) {
                    r.mensaje = QStringLiteral("El comprobante %1 %2 no tiene una línea de una cuenta bancaria de la "
                                               "compañía")
                                    .arg(tipo)
                                    .arg(numero);
                    return r;
                }
                // The cheque number is parsed from that line's DOCUMENTO, and 1 is used when
                // parsing fails.
                const Fmt::Parsed cheque = Fmt::parseInteger(Db::text(l, 3), 1);
                r.cheque = cheque.ok ? int(cheque.value) : 1;
                const QVariant fecha = l.value(1);
                const QVariant nit = l.value(2);
                l.finish();
                // Both dates come from the voucher line, and ELABORADO is the literal ADMIN rather
                // than the user number.
                Db::exec(m_db,
                         QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, "
                                        "FECHA, FECHAEGRESO, NUMEROCHEQUE, VALOR, STATUS, ELABORADO, CUENTABANCARIA, NIT) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, 'N', 'ADMIN', ?, ?)"),
                         {numero, compania, tipo, fecha, fecha, r.cheque, valor, banco, nit});
            }
            t.commit();
            r.ok = true;
            r.valor = valor;
            return r;
        },
        QStringLiteral("Otro usuario está modificando este egreso; intente de nuevo en un momento."), 5, true);
}

// Turns an existing voucher line on an 11 account into the bank line of a new egress with the same
// type and number. The line is moved to the bank's ledger account, and its DOCUMENTO gets a
// freshly advanced cheque number. An EGRESOS row is inserted with the line's value, NIT and date.
Resultado Generador::desdeComprobante(const QString &compania, const QString &tipo, int numero, int item,
                                      const QString &cuentaBancaria)
{
    Resultado r;
    r.numero = numero;
    auto rechaza = [&r](const QString &m) {
        r.mensaje = m;
        return r;
    };
    if (!esTipoEgreso(m_db, compania, tipo))
        return rechaza(kTipoNoDefinido);
    const QVariant cuentaBanco = Db::scalar(m_db,
                                            QStringLiteral("SELECT CUENTACONTABLE FROM CUENTABANCARIA WHERE "
                                                           "CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                                            {cuentaBancaria, compania});
    if (!cuentaBanco.isValid())
        return rechaza(QStringLiteral("La cuenta bancaria %1 no existe en la compañía %2").arg(cuentaBancaria, compania));
    if (egresoExiste(m_db, compania, tipo, numero))
        return rechaza(kYaGenerado);
    const QVariantList linea = {compania, tipo, numero, item};
    const QString deLaLinea = QStringLiteral(" FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                             "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = ?");
    QSqlQuery l = Db::exec(m_db, QStringLiteral("SELECT CUENTA, VALOR, NIT, FECHA") + deLaLinea, linea);
    // A missing line and a line on an account outside 11 get the same refusal.
    if (!Db::next(l) || !Db::text(l, 0).trimmed().startsWith(QLatin1String("11")))
        return rechaza(QStringLiteral("El comprobante %1 %2 no tiene una línea %3 de una cuenta 11").arg(tipo).arg(numero).arg(item));
    const double valor = l.value(1).toDouble();
    const double nit = l.value(2).toDouble();
    const QDateTime fecha = l.value(3).toDateTime();
    l.finish();
    // The bank line is rewritten on the voucher's date and the bank's account.
    const QString motivo = validarAsiento(m_db, compania, fecha.date(), {Db::valueText(cuentaBanco).trimmed()});
    if (!motivo.isEmpty())
        return rechaza(motivo);

    int cheque = 0;
    VoucherWriter writer(m_db, m_usuario);
    writer.tambien = [&](int) {
        if (egresoExiste(m_db, compania, tipo, numero))
            throw rechazo(kYaGenerado);
        // Always advances the counter, unlike a dispersion egress in girar.
        cheque = tomarCheque(m_db, compania, cuentaBancaria, true);
        Db::exec(m_db,
                 QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET CUENTA = ?, DOCUMENTO = ? WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = ?"),
                 {Db::valueText(cuentaBanco).trimmed(), QString::number(cheque), compania, tipo, numero, item});
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO EGRESOS (NUMEROEGRESO, CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, FECHA, "
                                "FECHAEGRESO, NUMEROCHEQUE, VALOR, STATUS, ELABORADO, CUENTABANCARIA, NIT) VALUES (?, ?, ?, "
                                "?, ?, ?, ?, 'N', ?, ?, ?)"),
                 {numero, compania, tipo, fecha, fecha, cheque, valor, QString::number(m_usuario).left(5), cuentaBancaria,
                  nit});
    };
    try {
        // No line is added: the writer's turn on the type holds the voucher
        // while its bank line is rewritten, in one transaction with the rest.
        writer.agregarLineas(compania, tipo, numero, fecha, {});
    } catch (const Db::DbError &e) {
        if (e.isForUser())
            return rechaza(e.message());
        // Unlike girar, -803 is mapped whatever the number, since the number is always given, and
        // any other database error becomes a message instead of being rethrown.
        if (e.sqlCode() == -803)
            return rechaza(kYaGenerado);
        // Nothing of the egress was kept (one transaction).
        return rechaza(QStringLiteral("Error De Generacion\n") + Db::userMessage(e));
    }
    r.ok = true;
    r.cheque = cheque;
    r.valor = valor;
    // Reports the single line that was rewritten; no line is added.
    r.lineas = 1;
    return r;
}

int Generador::ultimoEgreso(const QString &compania) const
{
    // CSEGRESOS when it is nonzero, otherwise the highest egress number of the company, otherwise
    // 0. NULLIF makes a stored 0 fall through like a null: with CSEGRESOS 0 and egresses up to 57,
    // the result is 57.
    return Db::scalar(m_db,
                      QStringLiteral("SELECT COALESCE(NULLIF(C.CSEGRESOS, 0), (SELECT MAX(E.NUMEROEGRESO) FROM EGRESOS E "
                                     "WHERE E.CODIGOCOMPANIA = C.CODIGOCOMPANIA), 0) FROM COMPANIA C WHERE "
                                     "C.CODIGOCOMPANIA = ?"),
                      {compania})
        .toInt();
}

int Generador::siguienteNumero(const QString &compania, const QString &tipo) const
{
    // One past the highest voucher number of the type: 41 when 40 is the highest, 1 when there is
    // none. It is read without a lock, and girar's duplicate checks refuse it if someone takes it
    // meanwhile.
    return Db::scalar(m_db,
                      QStringLiteral("SELECT COALESCE(MAX(NUMEROCOMPROBANTE), 0) FROM COMPROBANTECONTABLE WHERE "
                                     "CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
                      {compania, tipo})
               .toInt()
           + 1;
}

namespace {

// Runs `trabajo` on a pending authorisation, locked, in one transaction
// (again after a lost lock): an authorisation already on an egress is
// refused with `siPagada`. `trabajo` returns a refusal, or nothing to commit.
Resultado enSolicitudPendiente(const QSqlDatabase &db, const QString &compania, int consecutivo, const QString &siPagada,
                               const std::function<QString()> &trabajo)
{
    return Db::enTurno(
        [&]() -> Resultado {
            Resultado r;
            Db::Transaction t(db);
            QSqlQuery q = Db::exec(db,
                                   QStringLiteral("SELECT STATUS, COALESCE(EGRESO, 0) FROM SOLICITUDCHEQUE WHERE "
                                                  "CODIGOCOMPANIA = ? AND CONSECUTIVO = ? WITH LOCK"),
                                   {compania, consecutivo});
            if (!Db::next(q)) {
                r.mensaje = kSolicitudNoExiste;
                return r;
            }
            const QString status = Db::text(q, 0).trimmed();
            // Pending means status N or D and no egress number; failing either test gives
            // siPagada.
            if ((status != QLatin1String("N") && status != QLatin1String("D")) || q.value(1).toInt() != 0) {
                r.mensaje = siPagada;
                return r;
            }
            // The cursor is released before trabajo runs its own statements on the connection.
            q.finish();
            // An empty string from trabajo leads to a commit; any text is returned as the refusal,
            // without committing.
            r.mensaje = trabajo();
            if (!r.mensaje.isEmpty())
                return r;
            t.commit();
            r.ok = true;
            return r;
        },
        QStringLiteral("Otro usuario está modificando esta autorización; intente de nuevo en un momento."));
}

} // namespace

Resultado Generador::borrarSolicitud(const QString &compania, int consecutivo)
{
    // The delete runs only while the authorisation is locked and still pending.
    return enSolicitudPendiente(m_db, compania, consecutivo, kSolicitudPagada, [&] {
        Db::exec(m_db, QStringLiteral("DELETE FROM SOLICITUDCHEQUE WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                 {compania, consecutivo});
        return QString();
    });
}

Resultado Generador::cambiarSolicitud(const QString &compania, int consecutivo, double nit, double nit1,
                                       const QString &concepto, const QString &cuentaBancaria)
{
    // Both third parties are checked before any lock is taken, outside the transaction.
    if (!terceroExiste(m_db, nit) || !terceroExiste(m_db, nit1)) {
        Resultado r;
        r.mensaje = kNitNoTercero;
        return r;
    }
    return enSolicitudPendiente(m_db, compania, consecutivo, kSolicitudNoCambia, [&] {
        // The bank account is checked inside the locked transaction; a missing account is returned
        // as the refusal and nothing is committed.
        if (!Db::scalar(m_db,
                        QStringLiteral("SELECT 1 FROM CUENTABANCARIA WHERE CUENTABANCARIA = ? AND CODIGOCOMPANIA = ?"),
                        {cuentaBancaria, compania})
                 .isValid())
            return kCuentaNoExiste;
        // CONCEPTO is cut to its first 40 characters; the status, value and egress number are left
        // unchanged.
        Db::exec(m_db,
                 QStringLiteral("UPDATE SOLICITUDCHEQUE SET NIT = ?, NIT1 = ?, CONCEPTO = ?, CUENTABANCARIA = ? "
                                "WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                 {nit, nit1, concepto.left(40), cuentaBancaria, compania, consecutivo});
        return QString();
    });
}

} // namespace Egresos
