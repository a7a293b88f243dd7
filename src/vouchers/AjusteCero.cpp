/*
 * Builds and writes two kinds of generated vouchers. ajustar clears one account over a date range
 * by reversing its lines into an adjustment account. cerrarPlacas closes each vehicle plate's
 * statement into a closing account, or into the red account when the plate's net is negative. Both
 * first run the shared checks in revisar, then read movements and build every line in memory. Next
 * they ask ReemplazoComprobante whether a stored voucher with that number may be replaced. Only
 * then do they hand the voucher to VoucherWriter, so every refusal comes before any write.
 */
#include "AjusteCero.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "ReemplazoComprobante.h"
#include "ValidaPeriodo.h"
#include "VoucherWriter.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace AjusteCero {
namespace {

// Rounds to cents: 12.346 becomes 1234.6, then 1235, then 12.35.
double redondear(double v) { return std::round(v * 100.0) / 100.0; }

// Midnight of the day. Callers pair the first date with the day after the last date, giving a
// half-open range that covers the whole last day.
QDateTime inicio(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

bool cuentaExiste(const QSqlDatabase &db, const QString &cuenta)
{
    // A blank account is refused without querying. An invalid scalar means no row matched.
    return !cuenta.trimmed().isEmpty()
        && Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {cuenta.trimmed()})
               .isValid();
}

bool deMovimiento(const QSqlDatabase &db, const QString &cuenta)
{
    // A posting account is one marked MOVIMIENTO = 'S' in the chart.
    return Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ? AND MOVIMIENTO = 'S'"),
                      {cuenta.trimmed()})
        .isValid();
}

QString noEsDeMovimiento(const QString &cuenta)
{
    return QStringLiteral("La cuenta %1 no es una cuenta de movimiento").arg(cuenta.trimmed());
}

// A refusal keeps ok at its default of false, so the caller's bool test fails.
Resultado rechazo(const QString &mensaje, Foco foco)
{
    Resultado r;
    r.mensaje = mensaje;
    r.foco = foco;
    return r;
}

// The checks both windows share, in the order the user reads the form.
// Fills `numero`; returns a refusal (ok false, message set) or an empty result.
Resultado revisar(const QSqlDatabase &db, const Solicitud &s, const QString &sinCuentaAjuste, int *numero)
{
    // Existence is checked for both accounts before posting status, so a mistyped account gets the
    // "does not exist" message and not the posting one.
    if (!cuentaExiste(db, s.cuenta))
        return rechazo(kSinCuenta, Foco::Cuenta);
    if (!cuentaExiste(db, s.cuentaAjuste))
        return rechazo(sinCuentaAjuste, Foco::CuentaAjuste);
    if (!deMovimiento(db, s.cuenta))
        return rechazo(noEsDeMovimiento(s.cuenta), Foco::Cuenta);
    if (!deMovimiento(db, s.cuentaAjuste))
        return rechazo(noEsDeMovimiento(s.cuentaAjuste), Foco::CuentaAjuste);
    if (s.numero.trimmed().isEmpty())
        return rechazo(kSinNumero, Foco::Numero);
    // The number is parsed only after it is known to be non-blank. *numero is written only when
    // parsing succeeds.
    const Fmt::Parsed n = Fmt::parseInteger(s.numero.trimmed(), 1);
    if (!n.ok)
        return rechazo(QStringLiteral("Numero de comprobante: %1").arg(n.error), Foco::Numero);
    *numero = int(n.value);
    // A blank type is refused directly. Otherwise the type must exist for this company.
    if (s.tipo.trimmed().isEmpty()
        || !Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ?"),
                       {s.compania, s.tipo.trimmed()})
                .isValid())
        return rechazo(QStringLiteral("No existe el tipo de comprobante %1 en esta compañía").arg(s.tipo.trimmed()),
                       Foco::Tipo);
    if (!s.desde.isValid())
        return rechazo(QStringLiteral("Falta la fecha inicial"), Foco::Desde);
    if (!s.hasta.isValid())
        return rechazo(QStringLiteral("Falta la fecha final"), Foco::Hasta);
    // Equal dates are accepted: a single-day range.
    if (s.hasta < s.desde)
        return rechazo(QStringLiteral("La fecha final es anterior a la inicial"), Foco::Hasta);
    if (!s.fecha.isValid())
        return rechazo(QStringLiteral("Falta la fecha del comprobante"), Foco::Fecha);
    // The voucher date must fall in a period ValidaPeriodo accepts. Anything other than kPeriodoOk
    // is its message, shown as the refusal.
    const QString periodo = ValidaPeriodo(db, s.compania, s.fecha);
    if (periodo != kPeriodoOk)
        return rechazo(periodo, Foco::Fecha);
    Resultado ok;
    ok.ok = true;
    return ok;
}

// Lines outside IFRS-only voucher types, never those of the voucher being replaced.
const char *const kFueraNiif =
    "LEFT JOIN TIPOCOMPROBANTE T ON T.CODIGOCOMPANIA = M.CODIGOCOMPANIA "
    "AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE "
    "WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA = ? AND M.FECHA >= ? AND M.FECHA < ? "
    "AND COALESCE(T.TIPO, '') <> 'X' "
    "AND NOT (M.CODIGOTIPOCOMPROBANTE = ? AND M.NUMEROCOMPROBANTE = ?) ";

// Writes the voucher in place of the old one; products go in the same transaction.
void escribir(const QSqlDatabase &db, int usuario, const Voucher &v, const QStringList &productos)
{
    // VoucherWriter receives the final number through tambien, and the product updates run inside
    // its write. productos must run parallel to v.lineas: entry i sets the product of the line
    // with v.lineas[i].item.
    VoucherWriter w(db, usuario);
    w.tambien = [&](int numero) {
        for (int i = 0; i < productos.size(); ++i)
            if (!productos.at(i).isEmpty())
                Db::exec(db,
                         QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET CODIGOPRODUCTO = ? WHERE CODIGOCOMPANIA = ? "
                                        "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND ITEM = ?"),
                         {productos.at(i), v.compania, v.tipo, numero, v.lineas.at(i).item});
    };
    // reemplazar puts v in place of any stored voucher of the same company, type and number.
    w.reemplazar(v);
}

} // namespace

// Defaults for the plate-closing window. The nit is cleared because cerrarPlacas takes each line's
// nit from the plate's owner.
Solicitud solicitudPlacas()
{
    Solicitud s;
    s.cuenta = QStringLiteral("2320051");
    s.cuentaAjuste = QStringLiteral("238095403");
    s.tipo = QStringLiteral("EX");
    s.detalle = QStringLiteral("Extractos Mes");
    s.nit.clear();
    return s;
}

Resultado ajustar(const QSqlDatabase &db, int usuario, const Solicitud &s,
                   const ReemplazoComprobante::Confirmar &confirmar)
{
    int numero = 0;
    Resultado r = revisar(db, s, kSinCuentaAjuste, &numero);
    if (!r)
        return r;
    // The nit given is used only on the single counterpart line of a non-one-to-one adjustment.
    double nit = 0;
    QString error;
    if (!validarNit(s.nit.trimmed(), &error, &nit))
        return rechazo(QStringLiteral("Nit: %1").arg(error), Foco::Nit);

    const QString a = s.cuenta.trimmed();
    const QString b = s.cuentaAjuste.trimmed();
    const QString tipo = s.tipo.trimmed();
    QString sql = QStringLiteral("SELECT M.CODIGOTIPOCOMPROBANTE, M.DOCUMENTO, M.TIPO, M.VALOR, M.DETALLE, "
                                 "M.DOCUMENTO1, M.CODIGOCENTROCOSTO, M.CODIGOPRODUCTO, M.NIT, M.PLACA "
                                 "FROM MOVIMIENTOCONTABLE M ")
                  + QString::fromLatin1(kFueraNiif);
    // The values follow the placeholders in kFueraNiif: company, account, range start, the day
    // after the range end, then the type and number of the voucher being replaced, which is
    // excluded.
    QVariantList valores = {s.compania, a, inicio(s.desde), inicio(s.hasta.addDays(1)), tipo, numero};
    // Without "Con Cierre", every line of the voucher's own type is left out as well, not just the
    // voucher being replaced.
    if (!s.conCierre) {
        sql += QStringLiteral("AND M.CODIGOTIPOCOMPROBANTE <> ? ");
        valores << tipo;
    }
    sql += QStringLiteral("ORDER BY M.CUENTA, M.FECHA, M.ITEM");

    Voucher v;
    v.compania = s.compania;
    v.tipo = tipo;
    v.numero = numero;
    v.fecha = inicio(s.fecha);
    QStringList productos;
    double neto = 0;
    VoucherLine ultima;
    QString productoUltimo;
    int k = 0;
    QSqlQuery q = Db::exec(db, sql, valores);
    while (Db::next(q)) {
        // Any stored side other than "C" is treated as a debit.
        const QChar lado = Db::text(q, 2) == QLatin1String("C") ? QLatin1Char('C') : QLatin1Char('D');
        const double valor = Db::number(q, 3);
        r.leidas.append({Db::text(q, 0), Db::text(q, 1), lado, valor});
        // Debits count positive. Example: debits of 100 and credits of 30 give neto 70.
        neto += lado == QLatin1Char('D') ? valor : -valor;
        VoucherLine l;
        l.cuenta = a;
        // Each read line is reversed on the cleared account: a debit of 100 becomes a credit of
        // 100.
        l.tipo = lado == QLatin1Char('D') ? QLatin1Char('C') : QLatin1Char('D');
        l.valor = valor;
        // The detail is the request's text plus the original detail, cut to 60 characters.
        l.detalle = (s.detalle + QLatin1Char(' ') + Db::text(q, 4)).left(60);
        l.documento = Db::text(q, 1);
        l.documento1 = Db::text(q, 5);
        l.centroCosto = Db::text(q, 6);
        l.nit = Db::number(q, 8);
        l.placa = Db::text(q, 9);
        // Items are numbered 1, 2, 3… in the order lines are appended, which the product updates
        // rely on.
        l.item = ++k;
        const QString producto = Db::text(q, 7);
        v.lineas.append(l);
        productos.append(producto);
        // One-to-one mode mirrors each line onto the adjustment account on its original side, so
        // every pair balances by itself.
        if (s.unoAUno) {
            VoucherLine c = l;
            c.cuenta = b;
            c.tipo = lado;
            c.item = ++k;
            v.lineas.append(c);
            productos.append(producto);
        }
        // The last line read lends its document, cost center, placa and product to the single
        // counterpart.
        ultima = l;
        productoUltimo = producto;
    }
    // Rounded once, after the whole sum, so per-line rounding does not add up.
    neto = redondear(neto);
    // Otherwise one counterpart carries the net. With debits 100 and credits 30, the reversals
    // credit 100 and debit 30, and this line debits 70 on the adjustment account. With no rows
    // read, it is a zero-value line with an empty document.
    if (!s.unoAUno) {
        VoucherLine c;
        c.cuenta = b;
        c.tipo = neto >= 0 ? QLatin1Char('D') : QLatin1Char('C');
        c.valor = std::abs(neto);
        c.detalle = s.detalle + QStringLiteral(" De la cuenta ") + a;
        c.nit = nit;
        c.documento = ultima.documento;
        c.centroCosto = ultima.centroCosto;
        c.placa = ultima.placa;
        c.item = ++k;
        v.lineas.append(c);
        productos.append(productoUltimo);
    }
    // The adjustment writes lines on the cleared account and on the
    // adjustment account only: a stored voucher of that number with any
    // line elsewhere is another document and goes only when confirmed.
    const ReemplazoComprobante::Decision d = ReemplazoComprobante::revisar(
        db, s.compania, tipo, numero,
        [&](const Voucher &g) {
            // A stored voucher with lines only on these two accounts counts as one this generator
            // wrote, so it is replaced without asking.
            for (const VoucherLine &l : g.lineas)
                if (l.cuenta.trimmed() != a && l.cuenta.trimmed() != b)
                    return false;
            return true;
        },
        confirmar);
    // A refusal here happens before escribir, so the stored voucher stays as it was.
    if (!d)
        return rechazo(d.mensaje, Foco::Numero);
    escribir(db, usuario, v, productos);
    r.ok = true;
    r.numero = numero;
    r.lineas = int(v.lineas.size());
    r.mensaje = kTermino;
    return r;
}

Resultado cerrarPlacas(const QSqlDatabase &db, const QSqlDatabase &vehiculos, int usuario, const Solicitud &s,
                       const ReemplazoComprobante::Confirmar &confirmar)
{
    int numero = 0;
    Resultado r = revisar(db, s, QStringLiteral("Cuenta Resultado a saldo cero no existe"), &numero);
    if (!r)
        return r;
    // The owner of each plate is read from this connection, so it must be open before any work is
    // done.
    if (!vehiculos.isValid() || !vehiculos.isOpen())
        return rechazo(QStringLiteral("No hay conexión con la base de datos de vehículos"), Foco::Ninguno);

    const QString a = s.cuenta.trimmed();
    const QString b = s.cuentaAjuste.trimmed();
    const QString tipo = s.tipo.trimmed();
    const QVariantList base = {s.compania, a, inicio(s.desde), inicio(s.hasta.addDays(1)), tipo, numero};

    struct Placa
    {
        QString placa;
        double saldo = 0;
    };
    QVector<Placa> placas;
    // Per-plate balance of the statement account, using only lines whose voucher type starts with
    // 'DP', in plate order.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT M.PLACA, SUM(COALESCE(M.VALORDEBITO, 0)), "
                                          "SUM(COALESCE(M.VALORCREDITO, 0)) FROM MOVIMIENTOCONTABLE M ")
                               + QString::fromLatin1(kFueraNiif)
                               + QStringLiteral("AND M.CODIGOTIPOCOMPROBANTE STARTING WITH 'DP' "
                                                "GROUP BY M.PLACA ORDER BY M.PLACA"),
                           base);
    while (Db::next(q)) {
        const QString placa = Db::text(q, 0);
        // saldo is debits minus credits, rounded to cents.
        placas.append({placa, redondear(Db::number(q, 1) - Db::number(q, 2))});
        // The grid shows each plate's balance as an amount and a side: debit when debits are at
        // least the credits.
        r.leidas.append({QStringLiteral("DP"), placa, Db::number(q, 1) >= Db::number(q, 2) ? QLatin1Char('D')
                                                                                               : QLatin1Char('C'),
                         std::abs(placas.last().saldo)});
    }

    Voucher v;
    v.compania = s.compania;
    v.tipo = tipo;
    v.numero = numero;
    v.fecha = inicio(s.fecha);
    bool rojo = false;
    int k = 0;
    for (const Placa &p : placas) {
        // A plate group with an empty plate refuses the whole run before anything is written.
        if (p.placa.isEmpty())
            return rechazo(QStringLiteral("Hay movimientos de la cuenta %1 sin placa; asígneles la placa antes de "
                                          "cerrar los extractos")
                               .arg(a),
                           Foco::Cuenta);
        const QVariant propietario = Db::scalar(
            vehiculos, QStringLiteral("SELECT PROPIETARIODOCUMENTO FROM VEHICULOS WHERE PLACA = ?"), {p.placa});
        if (!propietario.isValid())
            return rechazo(QStringLiteral("La placa %1 no existe en la base de datos de vehículos").arg(p.placa),
                           Foco::Ninguno);
        QVariantList valores = base;
        valores << p.placa;
        // Deductions and credits on this plate from lines of other voucher types, skipping those
        // starting with 'PD' or 'DP' and non-positive values.
        QSqlQuery d = Db::exec(db,
                               QStringLiteral("SELECT SUM(COALESCE(M.VALORDEBITO, 0)), SUM(COALESCE(M.VALORCREDITO, 0)) "
                                              "FROM MOVIMIENTOCONTABLE M ")
                                   + QString::fromLatin1(kFueraNiif)
                                   + QStringLiteral("AND M.PLACA = ? AND M.VALOR > 0 "
                                                    "AND M.CODIGOTIPOCOMPROBANTE NOT STARTING WITH 'PD' "
                                                    "AND M.CODIGOTIPOCOMPROBANTE NOT STARTING WITH 'DP'"),
                               valores);
        double deducciones = 0, creditos = 0;
        if (Db::next(d)) {
            deducciones = Db::number(d, 0);
            creditos = Db::number(d, 1);
        }
        // The sign of saldo is dropped. Example: a balance of -500 with 120 of deductions and 20
        // of credits gives 400, so the statement account is debited 400 and the closing account
        // credited 400. With 600 of deductions, the result is -80, the red case.
        const double neto = redondear(std::abs(p.saldo) - deducciones + creditos);
        VoucherLine l;
        l.nit = propietario.toDouble();
        l.documento = p.placa;
        l.placa = p.placa;
        VoucherLine c = l;
        // A negative net flips the statement line to a credit and moves the counterpart from the
        // closing account to kCuentaRojo as a debit.
        if (neto >= 0) {
            l.cuenta = a;
            l.tipo = QLatin1Char('D');
            l.detalle = s.detalle;
            c.cuenta = b;
            c.tipo = QLatin1Char('C');
        } else {
            rojo = true;
            l.cuenta = a;
            l.tipo = QLatin1Char('C');
            l.detalle = QStringLiteral("Rojo ") + s.detalle;
            c.cuenta = kCuentaRojo;
            c.tipo = QLatin1Char('D');
        }
        // Both lines of a plate carry the same amount, so each pair balances.
        l.valor = c.valor = std::abs(neto);
        c.detalle = l.detalle;
        l.item = ++k;
        c.item = ++k;
        v.lineas << l << c;
    }
    // The red account is checked only when some plate closed in red, after all lines are built but
    // before anything is replaced.
    if (rojo && !cuentaExiste(db, kCuentaRojo))
        return rechazo(QStringLiteral("Cuenta %1 para los extractos en rojo no existe").arg(kCuentaRojo), Foco::Ninguno);
    if (rojo && !deMovimiento(db, kCuentaRojo))
        return rechazo(noEsDeMovimiento(kCuentaRojo), Foco::Ninguno);
    // The closing writes, per plate, lines on the statement account and on
    // the closing (or red) account, each with the plate as its document: a
    // stored voucher of that number with any other line is another document
    // and goes only when confirmed.
    const ReemplazoComprobante::Decision d = ReemplazoComprobante::revisar(
        db, s.compania, tipo, numero,
        [&](const Voucher &g) {
            // A stored voucher counts as a plate closing only when every line is on one of the
            // three accounts and its document equals its non-empty plate.
            for (const VoucherLine &l : g.lineas) {
                const QString c = l.cuenta.trimmed();
                if ((c != a && c != b && c != kCuentaRojo) || l.placa.trimmed().isEmpty()
                    || l.documento.trimmed() != l.placa.trimmed())
                    return false;
            }
            return true;
        },
        confirmar);
    if (!d)
        return rechazo(d.mensaje, Foco::Numero);
    // Plate closings set no products, so the list is empty.
    escribir(db, usuario, v, {});
    r.ok = true;
    r.numero = numero;
    r.lineas = int(v.lineas.size());
    r.mensaje = kTermino;
    return r;
}

} // namespace AjusteCero
