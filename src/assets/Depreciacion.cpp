/*
 * Computes depreciation vouchers from ledger balances kept per asset plate and writes them, and
 * turns a stored fiscal depreciation voucher into its reversed NIIF counterpart. ejecutar runs
 * saldos, then lineas, to get one debit and one credit per asset. It checks that a numbered target
 * is a voucher of its own kind and hands the voucher to VoucherWriter, whose antesDeRevisar hook
 * recomputes and rechecks inside the writer's transaction. reversar reads a fiscal voucher, swaps
 * each line's side, prefixes "Rev " to its detail and writes it under a NIIF type. The detail
 * prefixes are what ajeno uses to recognise vouchers this code may overwrite.
 */
#include "Depreciacion.h"

#include "Database.h"
#include "Format.h"

#include <QSqlQuery>

namespace Depreciacion {

const QString kProcesoCompletado = QStringLiteral("Proceso Completado");
const QString kTransaccionDevuelta = QStringLiteral("Transacción Devuelta");
const QString kMismoNumero = QStringLiteral("Lo copia con el mismo Número ?");
const QString kMismaFecha = QStringLiteral("No se puede copiar con la misma fecha !!!!!");
const QString kNoEncontrado = QStringLiteral("Comprobante No Encontrado!");

namespace {

// The detail prefix of each class; a fiscal detail passed through reversar gains "Rev " and then
// starts with the NIIF prefix, so ejecutar may also replace reversal vouchers.
const QString kDetalleFiscal = QStringLiteral("Drprccion Mes ");
const QString kDetalleNiif = QStringLiteral("Rev Drprccion Mes ");

QString prefijo(Clase c)
{
    return c == Clase::Fiscal ? kDetalleFiscal : kDetalleNiif;
}

void exigirCompania(const QSqlDatabase &db, const QString &compania)
{
    if (compania.trimmed().isEmpty()
        || !Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania.trimmed()})
                .isValid())
        throw ActivosError(QStringLiteral("No existe la compañía %1").arg(compania.trimmed()));
}

// NIT stamped on every generated line, taken from the first REGISTRO row; with no row it reads as
// 0.
double nitRegistro(const QSqlDatabase &db)
{
    return Db::scalar(db, QStringLiteral("SELECT FIRST 1 NIT FROM REGISTRO")).toDouble();
}

// Why the stored voucher may not be replaced by this run (empty: it may, or
// there is none): only a voucher every line of which this run's kind wrote.
QString ajeno(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, const QString &detalle)
{
    const QVariantList key = {compania, tipo, numero};
    if (!Db::scalar(db,
                    QStringLiteral("SELECT FIRST 1 1 FROM COMPROBANTECONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                   "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                    key)
             .isValid())
        return {};
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DETALLE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                          "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                           key);
    // A voucher with a header but no lines also counts as foreign, because lineas must be above 0.
    int lineas = 0;
    bool propio = true;
    while (Db::next(q)) {
        ++lineas;
        // Every line's detail must start with the prefix; one line with any other detail makes the
        // whole voucher foreign.
        if (!Db::text(q, 0).startsWith(detalle))
            propio = false;
    }
    if (lineas > 0 && propio)
        return {};
    return QStringLiteral("El comprobante %1 %2 ya existe y no es una depreciación de este tipo: no se reemplaza. "
                          "Use otro número.")
        .arg(tipo)
        .arg(numero);
}

} // namespace

// Indexed by month 1 to 12; any other value yields an empty name, so the detail only loses the
// month.
QString nombreMes(int mes)
{
    static const char *const nombres[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                                          "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nombres[mes - 1]) : QString();
}

// The same base value is printed as "Saldo" in the line details.
double base(double saldoAd)
{
    return Fmt::Trunc(Fmt::Round2(saldoAd));
}

// The annual amount is porcentaje percent of the base; monthly runs divide it by 12 through
// RoundPesos. Example: 20 on a base of 24,000,000 gives 4,800,000 a year, or 400,000 a month. The
// cap keeps a charge from exceeding the base, as a rate above 100 on an annual run would.
double monto(double porcentaje, double base, bool mensual)
{
    double m = porcentaje * base / 100;
    if (mensual)
        m = Fmt::RoundPesos(m / 12);
    if (m > base)
        m = base;
    return Fmt::Trunc(Fmt::Round2(m));
}

// tipoExcluido and numeroExcluido leave out the voucher about to be replaced, so rerunning with
// the same number does not count that voucher's earlier lines as depreciation already booked.
QVector<Saldo> saldos(const QSqlDatabase &db, const QString &compania, const QString &tipoExcluido, int numeroExcluido)
{
    const QString cia = compania.trimmed();
    const QVariant fechaFin =
        Db::scalar(db, QStringLiteral("SELECT FECHAFIN FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {cia});
    // Lines without a plate belong to no asset: they are left to whoever
    // booked them.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT M.CUENTA, M.PLACA, P.CUENTADEPRECIACIONDB, P.CUENTADEPRECIACIONCR, P.PORCENTAJE, "
                       "SUM(COALESCE(M.VALORDEBITO, 0)) - SUM(COALESCE(M.VALORCREDITO, 0)) "
                       "FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P ON (P.CUENTA = M.CUENTA) "
                       "WHERE M.CODIGOCOMPANIA = ? AND P.MOVIMIENTO = 'S' AND P.DEPRECIA = 'S' "
                       "AND TRIM(M.PLACA) <> '' "
                       "AND NOT (M.CODIGOTIPOCOMPROBANTE = ? AND M.NUMEROCOMPROBANTE = ?) "
                       "GROUP BY M.CUENTA, M.PLACA, P.CUENTADEPRECIACIONDB, P.CUENTADEPRECIACIONCR, P.PORCENTAJE "
                       "ORDER BY M.CUENTA, M.PLACA"),
        {cia, tipoExcluido, numeroExcluido});
    // One row per account and plate, with the net debit-minus-credit balance; COALESCE stops a
    // null side from nulling the sum.
    QVector<Saldo> out;
    while (Db::next(q)) {
        Saldo s;
        s.cuenta = Db::text(q, 0);
        s.placa = Db::text(q, 1);
        s.cuentaDebito = Db::text(q, 2);
        s.cuentaCredito = Db::text(q, 3);
        s.porcentaje = Db::number(q, 4);
        s.saldo = Db::number(q, 5);
        out.append(s);
    }
    // Then, per row, the credits on the depreciation credit account with the same plate, still
    // excluding the replaced voucher, give totalCr.
    for (Saldo &s : out) {
        QString sql = QStringLiteral("SELECT SUM(VALORCREDITO)TOTALCR FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                     "AND CUENTA = ? AND PLACA = ? "
                                     "AND NOT (CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?)");
        QVariantList v = {cia, s.cuentaCredito, s.placa, tipoExcluido, numeroExcluido};
        // The accumulated depreciation counts up to the end of the working
        // period (all of it when the company has none).
        if (!fechaFin.isNull() && fechaFin.isValid()) {
            sql += QStringLiteral(" AND FECHA < ?");
            // Comparing with midnight of the following day keeps every time of the period's last
            // day.
            v.append(QDateTime(fechaFin.toDate().addDays(1), QTime(0, 0)));
        }
        s.totalCr = Db::scalar(db, sql, v).toDouble();
    }
    return out;
}

QVector<VoucherLine> lineas(const QVector<Saldo> &filas, Clase clase, bool mensual, const QDate &fecha, double nit)
{
    const QString mes = nombreMes(fecha.month());
    QVector<VoucherLine> out;
    for (const Saldo &s : filas) {
        // The negated comparison also skips a NaN balance.
        if (!(s.saldoAd() > 0))
            continue;
        const double b = base(s.saldoAd());
        // Only fiscal runs drop a base that comes out as zero; NIIF rows are not filtered on the
        // base.
        if (clase == Clase::Fiscal && !(b > 0))
            continue;
        const double m = monto(s.porcentaje, b, mensual);
        const QString texto = prefijo(clase) + mes + QStringLiteral(" Valor ");
        VoucherLine a, c;
        a.cuenta = s.cuentaDebito;
        c.cuenta = s.cuentaCredito;
        // Fiscal runs debit cuentaDebito and credit cuentaCredito; NIIF swaps both sides. Both
        // lines carry the plate, so the credit line feeds totalCr on the next saldos call.
        a.tipo = clase == Clase::Fiscal ? QLatin1Char('D') : QLatin1Char('C');
        c.tipo = clase == Clase::Fiscal ? QLatin1Char('C') : QLatin1Char('D');
        a.valor = c.valor = m;
        // The debit-account line prints whole amounts and the credit-account line two decimals;
        // both begin with the class prefix that ajeno checks.
        a.detalle = texto + Fmt::formatFloat(QStringLiteral("###,###"), m) + QStringLiteral(" Saldo ")
                    + Fmt::formatFloat(QStringLiteral("###,###"), b);
        c.detalle = texto + Fmt::formatFloat(QStringLiteral("###,###.00"), m) + QStringLiteral(" Saldo ")
                    + Fmt::formatFloat(QStringLiteral("###,###.00"), b);
        a.placa = c.placa = s.placa;
        a.nit = c.nit = nit;
        out << a << c;
    }
    return out;
}

// Voucher types of the class, TIPO 5 for fiscal and X for NIIF, in code order, so the first one is
// the default.
QStringList tiposDeClase(const QSqlDatabase &db, const QString &compania, Clase clase)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? "
                                          "AND TIPO = ? ORDER BY CODIGOTIPOCOMPROBANTE"),
                           {compania.trimmed(), clase == Clase::Fiscal ? QStringLiteral("5") : QStringLiteral("X")});
    QStringList out;
    while (Db::next(q))
        out << Db::text(q, 0);
    return out;
}

int numeroPropuesto(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    // A writer with user 0 is built only to ask for the next number; nothing is written.
    return VoucherWriter(db, 0).siguienteNumero(compania.trimmed(), tipo.trimmed());
}

Resultado ejecutar(const QSqlDatabase &db, int usuario, const Opciones &op, const std::function<void()> &antesDeEscribir)
{
    // Checked in order: company, date, type, number; each failure throws before any balance is
    // read.
    const QString cia = op.compania.trimmed();
    exigirCompania(db, cia);
    if (!op.fecha.isValid())
        throw ActivosError(QStringLiteral("Falta la fecha de la depreciación"));
    const QStringList tipos = tiposDeClase(db, cia, op.clase);
    QString tipo = op.tipo.trimmed();
    // An empty type defaults to the first type of its class; a given type must belong to that
    // class.
    if (tipo.isEmpty()) {
        if (tipos.isEmpty())
            throw ActivosError(op.clase == Clase::Fiscal
                                   ? QStringLiteral("No hay tipos de comprobante de depreciación (tipo 5)")
                                   : QStringLiteral("No hay tipos de comprobante NIIF (tipo X)"));
        tipo = tipos.first();
    } else if (!tipos.contains(tipo)) {
        throw ActivosError(op.clase == Clase::Fiscal
                               ? QStringLiteral("El tipo de comprobante %1 no es de depreciación (tipo 5)").arg(tipo)
                               : QStringLiteral("El tipo de comprobante %1 no es NIIF (tipo X)").arg(tipo));
    }
    // Number 0 asks the writer for a new voucher; a positive number replaces that voucher.
    if (op.numero < 0)
        throw ActivosError(QStringLiteral("El número del comprobante no puede ser negativo"));
    const double nit = nitRegistro(db);

    // Everything is checked before the first write; the writer checks it
    // again inside its transaction.
    auto calcular = [&] {
        return lineas(saldos(db, cia, tipo, op.numero), op.clase, op.mensual, op.fecha, nit);
    };
    const QString detalle = prefijo(op.clase);
    // Only a positive number can point at an existing voucher, so ownership is checked only then;
    // an empty line set throws so that no empty voucher is written.
    auto exigir = [&](const QVector<VoucherLine> &ls) {
        if (op.numero > 0) {
            const QString motivo = ajeno(db, cia, tipo, op.numero, detalle);
            if (!motivo.isEmpty())
                throw ActivosError(motivo);
        }
        if (ls.isEmpty())
            throw ActivosError(QStringLiteral("No hay activos por depreciar en la compañía %1").arg(cia));
    };
    VoucherWriter w(db, usuario);
    Voucher v;
    v.compania = cia;
    v.tipo = tipo;
    v.numero = op.numero;
    v.fecha = QDateTime(op.fecha, QTime(0, 0));
    v.lineas = calcular();
    exigir(v.lineas);
    // The writer's motivoRechazo verdict on company, date and lines is taken once here, before its
    // transaction.
    const QString motivo = w.motivoRechazo(cia, op.fecha, v.lineas);
    if (!motivo.isEmpty())
        throw ActivosError(motivo);

    // Inside the transaction, under the type's turn: the ledger read again
    // without the voucher being replaced.
    w.antesDeRevisar = [&] {
        v.lineas = calcular();
        exigir(v.lineas);
    };
    if (antesDeEscribir)
        w.antesDeEscribir = antesDeEscribir;
    // tambien receives a number from the writer and stores it in the company's CSCDEPRESIACION
    // column.
    w.tambien = [&](int numero) {
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CSCDEPRESIACION = ? WHERE CODIGOCOMPANIA = ?"), {numero, cia});
    };
    Resultado r;
    r.tipo = tipo;
    if (op.numero > 0) {
        w.reemplazar(v);
        r.numero = op.numero;
    } else {
        r.numero = w.crear(v);
    }
    // The totals read v.lineas after the write, so they follow any recomputation made in the hook;
    // each asset contributes exactly one D line, so the total is the whole charge and activos is
    // half the line count.
    for (const VoucherLine &l : std::as_const(v.lineas))
        if (l.tipo == QLatin1Char('D'))
            r.total += l.valor;
    r.activos = int(v.lineas.size() / 2);
    return r;
}

Resultado reversar(const QSqlDatabase &db, int usuario, const Reversa &rv)
{
    const QString cia = rv.compania.trimmed();
    exigirCompania(db, cia);
    const QString origen = rv.tipoOrigen.trimmed();
    // The source must be a fiscal type of this company; the target defaults to the first NIIF
    // type, and with none destino stays empty and fails the check below with the no-NIIF-types
    // message.
    if (!tiposDeClase(db, cia, Clase::Fiscal).contains(origen))
        throw ActivosError(QStringLiteral("El tipo de comprobante %1 no es de depreciación (tipo 5)").arg(origen));
    const QStringList niif = tiposDeClase(db, cia, Clase::Niif);
    QString destino = rv.tipoDestino.trimmed();
    if (destino.isEmpty() && !niif.isEmpty())
        destino = niif.first();
    if (!niif.contains(destino))
        throw ActivosError(destino.isEmpty() ? QStringLiteral("No hay tipos de comprobante NIIF (tipo X)")
                                             : QStringLiteral("El tipo de comprobante %1 no es NIIF (tipo X)").arg(destino));
    VoucherWriter w(db, usuario);
    const Voucher fuente = w.leer(cia, origen, rv.numeroOrigen);
    // A returned voucher with number 0 or no lines is treated as not found.
    if (fuente.numero <= 0 || fuente.lineas.isEmpty())
        throw ActivosError(kNoEncontrado);
    if (!rv.fecha.isValid())
        throw ActivosError(QStringLiteral("Falta la fecha del comprobante NIIF"));
    // The reversal must be dated on a different day from its source.
    if (rv.fecha == fuente.fecha.date())
        throw ActivosError(kMismaFecha);
    Voucher v;
    v.compania = cia;
    v.tipo = destino;
    v.numero = rv.numeroDestino;
    v.fecha = QDateTime(rv.fecha, QTime(0, 0));
    // Each line keeps its account, amount and other attributes, and only its side and its detail
    // change.
    for (const VoucherLine &l : fuente.lineas) {
        VoucherLine c;
        c.item = l.item;
        c.cuenta = l.cuenta;
        c.valor = l.valor;
        c.tipo = l.tipo == QLatin1Char('D') ? QLatin1Char('C') : QLatin1Char('D');
        c.codigoMoneda = l.codigoMoneda;
        c.centroCosto = l.centroCosto;
        c.nit = l.nit;
        c.placa = l.placa;
        c.documento = l.documento;
        c.detalle = QStringLiteral("Rev ") + l.detalle;
        v.lineas.append(c);
    }
    const QString motivo = w.motivoRechazo(cia, rv.fecha, v.lineas);
    if (!motivo.isEmpty())
        throw ActivosError(motivo);
    // A positive number replaces an existing voucher only if every line starts with "Rev "; the
    // same check runs again inside the writer's transaction through antesDeRevisar.
    if (v.numero > 0) {
        const QString otro = ajeno(db, cia, destino, v.numero, QStringLiteral("Rev "));
        if (!otro.isEmpty())
            throw ActivosError(otro);
        w.antesDeRevisar = [&] {
            const QString m = ajeno(db, cia, destino, v.numero, QStringLiteral("Rev "));
            if (!m.isEmpty())
                throw ActivosError(m);
        };
        w.reemplazar(v);
    } else {
        v.numero = w.crear(v);
    }
    Resultado r;
    r.tipo = destino;
    r.numero = v.numero;
    r.activos = 0;
    // total sums the debit lines; activos counts plated credit lines, which for a reversed
    // depreciation voucher, where both lines of a pair carry the plate, gives one per asset.
    for (const VoucherLine &l : std::as_const(v.lineas)) {
        if (l.tipo == QLatin1Char('D'))
            r.total += l.valor;
        if (!l.placa.trimmed().isEmpty() && l.tipo == QLatin1Char('C'))
            ++r.activos;
    }
    return r;
}

} // namespace Depreciacion
