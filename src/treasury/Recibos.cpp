/*
 * Builds and posts cash receipts that settle a customer's receivable documents and add free
 * concepts. pendientes and pendientesVehiculo list the open documents with the amount to pay
 * preset to each balance. lineas turns a Recibo into voucher lines, and the box's cash account
 * takes the net. registrarInterno validates the receipt, resolves and balances the lines, then
 * lets VoucherWriter create or replace the voucher. The writer's tambien callback writes the RC
 * row, the counters, the customer lock and the balance check with the final number. anular
 * reverses a posted receipt and recomputes the customer's CXC rows, and the remaining functions
 * read or save boxes, concepts and company accounts and register the tables.
 */
#include "Recibos.h"

#include "ContadorPeriodo.h"
#include "Database.h"
#include "Format.h"
#include "Pagos.h"
#include "Reintento.h"
#include "UserMessage.h"
#include "ValidaPeriodo.h"

#include <QLocale>
#include <QSet>

namespace Recibos {

namespace {

// Midnight of the day. It is the timestamp written for the voucher and the RC row, and with corte
// plus one day it is the exclusive upper bound of a cut: corte 3 Mar gives FECHA < 4 Mar 00:00, so
// every movement of 3 Mar counts.
QDateTime inicioDia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

QString nombreCuenta(const QSqlDatabase &db, const QString &cuenta)
{
    const QVariant v = Db::scalar(db, QStringLiteral("SELECT DESCRIPCION FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                                  {cuenta});
    // When the chart has no such account, the item still gets a readable name instead of an empty
    // one.
    return v.isValid() ? Db::valueText(v) : QStringLiteral("Cuenta Indeterminada");
}

// Thousands grouping and two decimals, used only in the receipt detail text.
QString monto(double v) { return Fmt::formatFloat(QStringLiteral("###,###.00"), v); }

// The month as the receipt detail writes it ("3 Mar 2026").
QString fechaDetalle(const QDate &d)
{
    return QStringLiteral("%1 %2 %3").arg(d.day()).arg(Fmt::monthName(d.month(), true)).arg(d.year());
}

} // namespace

// Every money comparison and sum in this file goes through this two-decimal rounding, so amounts
// that differ only by floating residue compare equal.
double r2(double v) { return Fmt::Round2(v); }

// Selects one customer (nitDesde equals nitHasta) on the receivable side, aged by invoice date,
// and maps each partida to an Item. Each item costs one chart query for its account name.
QVector<Item> pendientes(const QSqlDatabase &db, const QString &compania, double nit, const QDate &corte,
                         const Cartera::Umbral &umbral)
{
    Cartera::Seleccion s;
    s.compania = compania;
    s.lado = Cartera::Lado::PorCobrar;
    s.corte = corte;
    s.nitDesde = s.nitHasta = nit;
    s.fechaBase = Cartera::FechaBase::Factura;
    s.umbral = umbral;
    // A vehicle's documents are owed per plate: they are offered only with the plate chosen.
    s.sinVehiculos = true;
    QVector<Item> items;
    for (const Cartera::Partida &p : Cartera::partidas(db, s)) {
        Item i;
        i.cuenta = p.cuenta;
        i.nit = p.nit;
        i.documento = p.documento;
        i.detalle = p.detalle;
        i.fecha = p.fecha;
        // The due date is always 30 days after the document date: 3 Mar gives 2 Apr.
        i.fechaVencimiento = p.fecha.addDays(30);
        i.saldo = p.valor;
        // The amount to pay starts at the whole balance; registrarInterno refuses any paga above
        // saldo.
        i.paga = p.valor;
        i.nombreCuenta = nombreCuenta(db, p.cuenta);
        items.append(i);
    }
    return items;
}

namespace {

// An account kept by vehicle plate (ADMINISTRAVEHICULOS 'S').
bool cuentaDeVehiculos(const QSqlDatabase &db, const QString &cuenta)
{
    const QVariant v = Db::scalar(db, QStringLiteral("SELECT ADMINISTRAVEHICULOS FROM PLANUNICOCUENTAS WHERE CUENTA = ?"),
                                  {cuenta.trimmed()});
    return Db::valueText(v).trimmed() == QLatin1String("S");
}

} // namespace

QVector<Item> pendientesVehiculo(const QSqlDatabase &db, const QString &compania, double nit, const QString &placa,
                                 const QDate &corte)
{
    // The plate documents are appended after the ordinary ones, which come from pendientes with
    // its default threshold.
    QVector<Item> items = pendientes(db, compania, nit, corte);
    struct Grupo { QString cuenta, documento, placa; double saldo; };
    QVector<Grupo> grupos;
    {
        // Net balance per account, document and plate (debits minus credits), only on auxiliary
        // 'B' accounts kept by vehicle, before the day after the cut, leaving out voucher types
        // whose TIPO is 'X'. The plate is trimmed and upper-cased to match stored plates.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT M.CUENTA, M.DOCUMENTO, M.PLACA, "
                                                  "SUM(CASE WHEN M.TIPO = 'D' THEN M.VALOR ELSE -M.VALOR END) "
                                                  "FROM MOVIMIENTOCONTABLE M JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                                                  "WHERE M.CODIGOCOMPANIA = ? AND M.NIT = ? AND M.PLACA = ? AND M.FECHA < ? "
                                                  "AND P.TIPOAUXILIAR = 'B' AND P.ADMINISTRAVEHICULOS = 'S' AND NOT EXISTS "
                                                  "(SELECT 1 FROM TIPOCOMPROBANTE T WHERE T.CODIGOCOMPANIA = M.CODIGOCOMPANIA "
                                                  "AND T.CODIGOTIPOCOMPROBANTE = M.CODIGOTIPOCOMPROBANTE AND T.TIPO = 'X') "
                                                  "GROUP BY M.CUENTA, M.DOCUMENTO, M.PLACA ORDER BY M.CUENTA, M.DOCUMENTO"),
                               {compania, nit, placa.trimmed().toUpper(), inicioDia(corte.addDays(1))});
        // The groups are collected first and this query is closed before the per-group queries
        // below run on the same connection.
        while (Db::next(q))
            grupos.append({Db::text(q, 0), Db::text(q, 1), Db::text(q, 2), r2(q.value(3).toDouble())});
    }
    for (const Grupo &g : grupos) {
        // A zero or credit net is not owed: 100 debited and 100 credited nets 0 and offers
        // nothing.
        if (g.saldo <= 0)
            continue;
        Item i;
        i.cuenta = g.cuenta;
        i.nit = nit;
        // The item keeps the plate cut to kAnchoPlaca characters, while the detail query below
        // still uses the full plate from the group.
        i.placa = g.placa.left(kAnchoPlaca);
        i.documento = g.documento;
        // Date and detail come from the earliest debit of that document and plate, ordered by
        // FECHA then ITEM. With no debit the date stays invalid and so does the due date.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT FIRST 1 FECHA, DETALLE FROM MOVIMIENTOCONTABLE WHERE "
                                                  "CODIGOCOMPANIA = ? AND NIT = ? AND CUENTA = ? AND DOCUMENTO = ? AND "
                                                  "PLACA = ? AND TIPO = 'D' ORDER BY FECHA, ITEM"),
                               {compania, nit, g.cuenta, g.documento, g.placa});
        if (Db::next(q)) {
            i.fecha = q.value(0).toDateTime().date();
            i.detalle = Db::text(q, 1);
        }
        i.fechaVencimiento = i.fecha.isValid() ? i.fecha.addDays(30) : QDate();
        i.saldo = i.paga = g.saldo;
        i.nombreCuenta = nombreCuenta(db, g.cuenta);
        items.append(i);
    }
    return items;
}

// One fragment per item, including items paying 0, each ending in a space: document A12 of 3 Mar
// 2026 paying 1500 gives "Can Doc. A12 De 3 Mar 2026   Por Valor $1,500.00 ".
QString detalleRecibo(const QVector<Item> &items)
{
    QString d;
    for (const Item &i : items)
        d += QStringLiteral("Can Doc. ") + i.documento + QStringLiteral(" De ") + fechaDetalle(i.fecha)
             + QStringLiteral("   Por Valor $") + monto(i.paga) + QLatin1Char(' ');
    return d;
}

// Rounded once at the end: items paying 150 and 50.25 plus a concept of 10 give 210.25.
double valorRecibo(const Recibo &r)
{
    double v = 0;
    for (const Item &i : r.items)
        v += i.paga;
    for (const Concepto &c : r.conceptos)
        v += c.valor;
    return r2(v);
}

// Only a matching row sets existe; otherwise every field stays empty and the caller must check
// existe before using the account.
Caja leerCaja(const QSqlDatabase &db, const QString &codigo)
{
    Caja c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCAJA, DESCRIPCION, CUENTACONTABLE FROM CAJAS "
                                              "WHERE CODIGOCAJA = ?"),
                           {codigo.trimmed()});
    if (Db::next(q)) {
        c.codigo = Db::text(q, 0);
        c.descripcion = Db::text(q, 1);
        c.cuenta = Db::text(q, 2);
        c.existe = true;
    }
    return c;
}

// Finds the company's bank account whose ledger account is the box's cash account. With no match
// both fields stay empty and the RC row is written without bank data.
Consignacion consignacion(const QSqlDatabase &db, const QString &compania, const QString &cuentaCaja)
{
    Consignacion c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NITBANCO, CUENTABANCARIA FROM CUENTABANCARIA "
                                              "WHERE CUENTACONTABLE = ? AND CODIGOCOMPANIA = ?"),
                           {cuentaCaja.trimmed(), compania});
    if (Db::next(q)) {
        // The NIT comes back as a number; casting to qint64 drops the fraction, so 123456.0 is
        // written "123456".
        c.banco = QString::number(qint64(Db::number(q, 0)));
        c.cuentaBancaria = Db::text(q, 1).trimmed();
    }
    return c;
}

// Columns 4 to 6 are the three tax accounts and 7 to 9 their labels, read in step by k.
Cuentas leerCuentas(const QSqlDatabase &db, const QString &compania)
{
    Cuentas c;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CTARETENCION, CTAICA, CTARETEIVA, CTACREERC, CTAIMPUESTO1RC, "
                                              "CTAIMPUESTO2RC, CTAIMPUESTO3RC, CTAIMPUESTO1RCL, CTAIMPUESTO2RCL, "
                                              "CTAIMPUESTO3RCL, CTAPDIFERNCIA, CTAPDIFERNCIACR, CTAPROVEEDORES FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                           {compania});
    if (Db::next(q)) {
        c.retencion = Db::text(q, 0);
        c.ica = Db::text(q, 1);
        c.reteIva = Db::text(q, 2);
        c.cree = Db::text(q, 3);
        for (int k = 0; k < 3; ++k) {
            c.impuesto[k] = Db::text(q, 4 + k);
            c.etiqueta[k] = Db::text(q, 7 + k);
        }
        c.difCambioDb = Db::text(q, 10);
        c.difCambioCr = Db::text(q, 11);
        c.proveedores = Db::text(q, 12);
    }
    return c;
}

// Every non-empty account is checked against the chart before anything is written, and the first
// missing one returns its message. Empty accounts are allowed and saved empty. An empty string
// means success.
QString guardarCuentas(const QSqlDatabase &db, const QString &compania, const Cuentas &c)
{
    // The order here must match the first ten placeholders of the UPDATE; the labels and then the
    // company follow in that order.
    const QStringList cuentas = {c.retencion, c.ica, c.reteIva, c.cree, c.impuesto[0], c.impuesto[1], c.impuesto[2],
                                 c.difCambioDb, c.difCambioCr, c.proveedores};
    for (const QString &cuenta : cuentas)
        if (!cuenta.trimmed().isEmpty() && !Pagos::cuentaExiste(db, cuenta))
            return QStringLiteral("La Cuenta No esta Creada [%1]").arg(cuenta.trimmed());
    // The commit is reached only when the UPDATE does not throw.
    Db::enTurno([&] {
        Db::Transaction t(db);
        QVariantList v;
        for (const QString &cuenta : cuentas)
            v << cuenta.trimmed();
        for (const QString &e : c.etiqueta)
            v << e.trimmed().left(8);
        v << compania;
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CTARETENCION = ?, CTAICA = ?, CTARETEIVA = ?, CTACREERC = ?, "
                                    "CTAIMPUESTO1RC = ?, CTAIMPUESTO2RC = ?, CTAIMPUESTO3RC = ?, CTAPDIFERNCIA = ?, "
                                    "CTAPDIFERNCIACR = ?, CTAPROVEEDORES = ?, CTAIMPUESTO1RCL = ?, CTAIMPUESTO2RCL = ?, "
                                    "CTAIMPUESTO3RCL = ? WHERE CODIGOCOMPANIA = ?"),
                 v);
        t.commit();
    }, kOcupado);
    return {};
}

// Each concept comes with value 0 and no document, ready to be filled in on a receipt.
QVector<Concepto> conceptos(const QSqlDatabase &db)
{
    QVector<Concepto> r;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCONCEPTO, DESCRIPCION, CUENTACONTABLE FROM RCCONCEPTO "
                                              "ORDER BY CODIGOCONCEPTO"));
    while (Db::next(q))
        r.append({Db::text(q, 0), Db::text(q, 1), Db::text(q, 2), 0, {}});
    return r;
}

// The trimmed code must have 1 to 5 characters, the width of CAJAS.CODIGOCAJA. UPDATE OR INSERT
// MATCHING overwrites a box with the same code or creates it. Description and responsible are cut
// to 40.
QString guardarCaja(const QSqlDatabase &db, const Caja &c, const QString &responsable)
{
    const QString codigo = c.codigo.trimmed();
    if (codigo.isEmpty() || codigo.size() > 5)
        return QStringLiteral("El código de la caja debe tener de 1 a 5 caracteres");
    if (!Pagos::cuentaExiste(db, c.cuenta))
        return QStringLiteral("La Cuenta No esta Creada [%1]").arg(c.cuenta.trimmed());
    Db::enTurno([&] {
        Db::Transaction t(db);
        Db::exec(db, QStringLiteral("UPDATE OR INSERT INTO CAJAS (CODIGOCAJA, DESCRIPCION, CUENTACONTABLE, RESPONSABLE) "
                                    "VALUES (?, ?, ?, ?) MATCHING (CODIGOCAJA)"),
                 {codigo, c.descripcion.trimmed().left(40), c.cuenta.trimmed(), responsable.trimmed().left(40)});
        t.commit();
    }, kOcupado);
    return {};
}

// The concept is taken by reference because a new one (empty code) gets its assigned code written
// back into c. A code longer than 5 characters is refused before the account check.
QString guardarConcepto(const QSqlDatabase &db, Concepto &c)
{
    if (c.codigo.trimmed().size() > 5)
        return QStringLiteral("El código del concepto debe tener hasta 5 caracteres");
    if (!Pagos::cuentaExiste(db, c.cuenta))
        return QStringLiteral("La Cuenta No esta Creada [%1]").arg(c.cuenta.trimmed());
    const bool nuevo = c.codigo.trimmed().isEmpty();
    Db::enTurno([&] {
        Db::Transaction t(db);
        if (nuevo) {
            // The new code is the highest numeric code plus one; codes that are not numbers count
            // as 0 through toInt: codes "1", "7" and "A" give "8".
            int alto = 0;
            QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CODIGOCONCEPTO FROM RCCONCEPTO"));
            while (Db::next(q))
                alto = qMax(alto, Db::text(q, 0).toInt());
            // The select is finished before the INSERT runs on the same connection.
            q.finish();
            c.codigo = QString::number(alto + 1);
            // A twin code from another user's commit is a duplicate key: the turn starts again.
            Db::exec(db, QStringLiteral("INSERT INTO RCCONCEPTO (CODIGOCONCEPTO, DESCRIPCION, DEBITOCREDITO, "
                                        "CUENTACONTABLE, PODERADOR) VALUES (?, ?, 'C', ?, 0)"),
                     {c.codigo, c.descripcion.trimmed().left(40), c.cuenta.trimmed()});
        } else {
            Db::exec(db, QStringLiteral("UPDATE OR INSERT INTO RCCONCEPTO (CODIGOCONCEPTO, DESCRIPCION, DEBITOCREDITO, "
                                        "CUENTACONTABLE) VALUES (?, ?, 'C', ?) MATCHING (CODIGOCONCEPTO)"),
                     {c.codigo.trimmed(), c.descripcion.trimmed().left(40), c.cuenta.trimmed()});
        }
        t.commit();
    }, kOcupado, 5, true);
    return {};
}

// Per paid item: a credit cancelling the document, an optional exchange-difference pair, and a
// debit for each withholding. Then one credit per concept, and finally the cash line for the net.
// numero is used only to name the cash line "RC-n".
QVector<VoucherLine> lineas(const Recibo &r, const Caja &caja, const Cuentas &c, int numero)
{
    QVector<VoucherLine> ls;
    double efectivo = 0;
    const Item *ultimo = nullptr;
    for (const Item &i : r.items) {
        // Items whose payment rounds to zero give no lines and never become ultimo.
        if (r2(i.paga) <= 0)
            continue;
        ultimo = &i;
        // Currency code "1" is local; any other code, an empty one included, is treated as foreign
        // here.
        const bool extranjera = i.codigoMoneda.trimmed() != QLatin1String("1");
        auto linea = [&](const QString &cuenta, QChar tipo, double valor, const QString &detalle) {
            VoucherLine l = tipo == QLatin1Char('D') ? VoucherLine::debito(cuenta, valor, detalle)
                                                     : VoucherLine::credito(cuenta, valor, detalle);
            // A foreign line keeps the foreign amount and converts with the receipt's rate: paga
            // 100 at tasa 4000 gives valorOtraMoneda 100 and valor 400000.
            if (extranjera) {
                l.valorOtraMoneda = valor;
                l.valor = r2(r.tasa * valor);
            }
            l.documento = i.documento;
            l.nit = i.nit;
            l.placa = i.placa;
            l.codigoMoneda = i.codigoMoneda.trimmed();
            return l;
        };
        const QString sufijo = i.documento + QLatin1Char(' ') + i.detalle;
        VoucherLine cancela = linea(i.cuenta, QLatin1Char('C'), i.paga,
                                    i.nombreCuenta + QStringLiteral(" Can. Doc. ") + sufijo);
        ls.append(cancela);
        // efectivo adds the local value of each cancelling credit; withholdings subtract below and
        // concepts add.
        efectivo += cancela.valor;
        // Compares the receipt's rate with the item's own rate. Paying 100 at tasa 4000 against an
        // item rate of 3900 gives d = 400000 - 390000 = 10000: a debit of 10000 on the document's
        // account with 2.56 in the other currency, and a credit of 10000 on difCambioCr. The pair
        // nets zero, so efectivo is untouched.
        if (extranjera && i.tasaCambio > 0) {
            const double d = r2(cancela.valor - r2(i.paga * i.tasaCambio));
            if (d != 0) {
                VoucherLine dif = d > 0 ? VoucherLine::debito(i.cuenta, d) : VoucherLine::credito(i.cuenta, -d);
                dif.detalle = QStringLiteral("Diferencia Cambio. Doc. ") + i.documento;
                dif.valorOtraMoneda = r2(qAbs(d) / i.tasaCambio);
                dif.documento = i.documento;
                dif.nit = i.nit;
                dif.placa = i.placa;
                dif.codigoMoneda = i.codigoMoneda.trimmed();
                ls.append(dif);
                // What the rate gained or lost is income or expense, so the voucher balances.
                VoucherLine contra = d > 0 ? VoucherLine::credito(c.difCambioCr, d) : VoucherLine::debito(c.difCambioDb, -d);
                contra.detalle = dif.detalle;
                contra.documento = i.documento;
                contra.nit = i.nit;
                ls.append(contra);
            }
        }
        // Each withholding or tax the customer kept back is a debit on the company's account for
        // it and lowers the cash received. The three taxes use the company's own labels.
        const struct { QString cuenta; double valor; QString rotulo; } descuentos[] = {
            {c.retencion, i.retencion, QStringLiteral("Retenc. Doc. ")},
            {c.ica, i.ica, QStringLiteral("Ica Doc. ")},
            {c.reteIva, i.reteIva, QStringLiteral("Rete.Iva. Doc. ")},
            {c.cree, i.valorCree, QStringLiteral("Rete.Cree. Doc. ")},
            {c.impuesto[0], i.impuesto[0], c.etiqueta[0] + QStringLiteral(" Doc. ")},
            {c.impuesto[1], i.impuesto[1], c.etiqueta[1] + QStringLiteral(" Doc. ")},
            {c.impuesto[2], i.impuesto[2], c.etiqueta[2] + QStringLiteral(" Doc. ")},
        };
        for (const auto &d : descuentos) {
            if (r2(d.valor) <= 0)
                continue;
            // Built through linea, so a foreign item's withholdings are converted with the
            // receipt's rate like its cancelling credit.
            VoucherLine l = linea(d.cuenta, QLatin1Char('D'), d.valor, d.rotulo + sufijo);
            ls.append(l);
            efectivo -= l.valor;
        }
    }
    // The whole receipt detail is computed once and prefixed to every concept's description.
    const QString detalle = detalleRecibo(r.items);
    for (const Concepto &k : r.conceptos) {
        if (r2(k.valor) <= 0)
            continue;
        // Concept lines are always local currency, with no conversion, and carry the receipt's
        // NIT, plate and cost centre.
        VoucherLine l = VoucherLine::credito(k.cuenta, k.valor, (detalle + QLatin1Char(' ') + k.descripcion).trimmed());
        l.documento = k.documento;
        l.nit = r.nit;
        l.placa = r.placa;
        l.centroCosto = r.centroCosto;
        ls.append(l);
        efectivo += k.valor;
    }
    // A positive net debits the box ("Ingreso En"), a negative one credits it ("Faltan Por"), and
    // zero writes no cash line. A credit of 1000, a retention of 25 and a concept of 50 give a
    // debit of 1025.
    efectivo = r2(efectivo);
    if (efectivo != 0) {
        const QString descripcion = caja.descripcion.left(kAnchoCajaDescripcion);
        VoucherLine l = efectivo > 0 ? VoucherLine::debito(caja.cuenta, efectivo, QStringLiteral("Ingreso En ") + descripcion)
                                     : VoucherLine::credito(caja.cuenta, -efectivo, QStringLiteral("Faltan Por ") + descripcion);
        l.documento = QStringLiteral("RC-%1").arg(numero);
        l.nit = r.nit;
        l.placa = r.placa;
        // The cash line takes the currency of the last paid item, and its foreign amount divides
        // by the receipt's rate, or by 1 when that rate is not positive.
        if (ultimo && ultimo->codigoMoneda.trimmed() != QLatin1String("1")) {
            l.codigoMoneda = ultimo->codigoMoneda.trimmed();
            l.valorOtraMoneda = r2(qAbs(efectivo) / (r.tasa > 0 ? r.tasa : 1));
        }
        ls.append(l);
    }
    return ls;
}

// Any tipo other than 'D' counts as a credit. The voucher balances when debits minus credits round
// to zero, and an empty string is returned.
QString descuadre(const QVector<VoucherLine> &lineas)
{
    double db = 0, cr = 0;
    for (const VoucherLine &l : lineas)
        (l.tipo == QLatin1Char('D') ? db : cr) += l.valor;
    const double dif = r2(db - cr);
    if (dif == 0)
        return {};
    return QStringLiteral("El comprobante del recibo no cuadra: débitos %1, créditos %2, diferencia %3; no se contabiliza")
        .arg(Fmt::formatFloat(QStringLiteral("#,##0.00"), db), Fmt::formatFloat(QStringLiteral("#,##0.00"), cr),
             Fmt::formatFloat(QStringLiteral("#,##0.00"), dif));
}

// The voucher type must exist for the company and have TIPO "1"; each failure returns its own
// message, and an empty string means the type is usable.
QString tipoNoEsRecibo(const QSqlDatabase &db, const QString &compania, const QString &tipo)
{
    const QVariant v = Db::scalar(
        db, QStringLiteral("SELECT TIPO FROM TIPOCOMPROBANTE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ?"),
        {compania, tipo});
    if (!v.isValid())
        return QStringLiteral("El tipo de comprobante %1 no existe en la compañía %2").arg(tipo, compania);
    if (Db::valueText(v).trimmed() != QLatin1String("1"))
        return QStringLiteral("El tipo de comprobante %1 no es de recibos de caja; el recibo no se contabiliza").arg(tipo);
    return {};
}

// Hook run first inside the writer's callback, whenever it is set.
std::function<void()> antesDelTurnoCliente;

// Both updates write a row onto itself: no value changes, but the row is written inside the
// current transaction, so another transaction writing the same customer row conflicts with this
// one until it ends. With no TERCEROS row for the NIT, the company row is taken instead.
void bloquearCliente(const QSqlDatabase &db, const QString &compania, double nit)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("UPDATE TERCEROS SET NIT = NIT WHERE NIT = ?"), {nit});
    if (q.numRowsAffected() <= 0)
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CODIGOCOMPANIA = CODIGOCOMPANIA WHERE CODIGOCOMPANIA = ?"),
                 {compania});
}

// Net balance of one document in MOVIMIENTOFISCAL, local and foreign; COALESCE gives 0 when there
// are no rows. A plate narrows the sum, and sinNumero > 0 leaves out one voucher, so the receipt
// being posted does not count against itself.
SaldoLibro saldoLibro(const QSqlDatabase &db, const QString &compania, const QString &cuenta, double nit,
                      const QString &documento, const QString &placa, const QString &sinTipo, int sinNumero)
{
    QString sql = QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOR ELSE -VALOR END), 0), "
        "COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOROTRAMONEDA ELSE -VALOROTRAMONEDA END), 0) "
        "FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND NIT = ? AND DOCUMENTO = ?");
    QVariantList v{compania, cuenta, nit, documento};
    if (!placa.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND PLACA = ?");
        v << placa.trimmed();
    }
    if (sinNumero > 0) {
        sql += QStringLiteral(" AND NOT (CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?)");
        v << sinTipo << sinNumero;
    }
    SaldoLibro s;
    QSqlQuery q = Db::exec(db, sql, v);
    if (Db::next(q)) {
        s.local = r2(Db::number(q, 0));
        s.otraMoneda = r2(Db::number(q, 1));
    }
    return s;
}

namespace {

// The documents of the receipt, each once: a plate's document is its own.
QString claveItem(const Item &i)
{
    // Fields are trimmed before joining, so the same document under two plates gives two keys.
    return i.cuenta.trimmed() + QLatin1Char('|') + i.documento.trimmed() + QLatin1Char('|') + i.placa.trimmed();
}

// Inside the posting transaction, after the customer's turn: each document's
// balance as every other voucher leaves it (this receipt's own lines, the
// exchange difference among them, left out). A document another receipt
// settled since it was listed no longer owes what this one pays: the receipt
// is refused naming it.
void verificarSaldos(const QSqlDatabase &db, const Recibo &r, int numero)
{
    for (const Item &i : r.items) {
        if (r2(i.paga) <= 0)
            continue;
        // The documents of an account kept by vehicle carry their plate; the others "DOC".
        const QString placa = i.placa.trimmed() == QLatin1String("DOC") ? QString() : i.placa;
        // The item's own NIT is used when set, else the receipt's.
        const SaldoLibro s = saldoLibro(db, r.compania, i.cuenta, i.nit > 0 ? i.nit : r.nit, i.documento, placa,
                                        r.tipo, numero);
        const double saldo = i.codigoMoneda.trimmed() != QLatin1String("1") ? s.otraMoneda : s.local;
        // Compared in the item's currency: a balance of 300 against a payment of 500 throws a user
        // error, which registrarInterno turns into a refusal.
        if (r2(i.paga) > saldo)
            throw Db::DbError::forUser(
                QStringLiteral("El documento %1 tiene saldo %2 y este recibo le abona %3: otro recibo lo abonó "
                               "mientras tanto; el recibo no se contabiliza")
                    .arg(i.documento.trimmed(), Fmt::formatFloat(QStringLiteral("#,##0.00"), saldo),
                         Fmt::formatFloat(QStringLiteral("#,##0.00"), r2(i.paga))),
                0);
    }
}

} // namespace

// The posting of a receipt; `p` (registrarCon) gives the lines and the row's amounts instead of the items.
static Resultado registrarInterno(const QSqlDatabase &db, int usuario, const Recibo &r,
                                  const std::function<void()> &antesDeConfirmar, const Posteo *p)
{
    // rechazo returns a copy of res, so account warnings gathered before a refusal go back with
    // it.
    Resultado res;
    auto rechazo = [&](const QString &m) {
        res.ok = false;
        res.mensaje = m;
        return res;
    };
    // With a Posteo the receipt may have no items or concepts, since p supplies the lines; the
    // value check below still applies.
    if (!p && r.items.isEmpty() && r.conceptos.isEmpty())
        return rechazo(kVacio);
    const Caja caja = leerCaja(db, r.caja);
    if (!caja.existe)
        return rechazo(QStringLiteral("La caja %1 no existe").arg(r.caja));
    if (r.nit <= 0)
        return rechazo(QStringLiteral("Falta el cliente (NIT) del recibo"));
    if (!r.fecha.isValid())
        return rechazo(QStringLiteral("Falta la fecha del recibo"));
    const QString tipoMalo = tipoNoEsRecibo(db, r.compania, r.tipo);
    if (!tipoMalo.isEmpty())
        return rechazo(tipoMalo);
    // Items are checked in order and the first failing one refuses the whole receipt.
    QSet<QString> vistos;
    for (const Item &i : r.items) {
        if (vistos.contains(claveItem(i)))
            return rechazo(QStringLiteral("El documento %1 está más de una vez en el recibo; el recibo no se contabiliza")
                               .arg(i.documento.trimmed()));
        vistos.insert(claveItem(i));
        if (i.paga < 0)
            return rechazo(QStringLiteral("El valor a pagar del documento %1 es negativo").arg(i.documento));
        // Both sides are rounded first: paying 100.004 against a balance of 100.00 passes.
        if (r2(i.paga) > r2(i.saldo))
            return rechazo(QStringLiteral("El valor a pagar del documento %1 supera su saldo").arg(i.documento));
        if (i.codigoMoneda.trimmed() != QLatin1String("1") && r.tasa <= 0)
            return rechazo(QStringLiteral("Falta la tasa de cambio del recibo para el documento %1").arg(i.documento));
        // A vehicle's document is paid on its plate: without it the plate's balance would never go down.
        const QString placa = i.placa.trimmed();
        if ((placa.isEmpty() || placa == QLatin1String("DOC")) && cuentaDeVehiculos(db, i.cuenta))
            return rechazo(QStringLiteral("El documento %1 es de una cuenta que se lleva por vehículo (%2): se paga "
                                          "con la placa del vehículo; el recibo no se contabiliza")
                               .arg(i.documento.trimmed(), i.cuenta.trimmed()));
    }
    for (const Concepto &k : r.conceptos)
        if (k.valor < 0)
            return rechazo(QStringLiteral("El valor del concepto %1 es negativo").arg(k.codigo));
    // With a Posteo the value is p->valor; otherwise the sum of items and concepts.
    const double valor = p ? r2(p->valor) : valorRecibo(r);
    if (valor <= 0)
        return rechazo(kVacio);
    // ValidaPeriodo returns kPeriodoOk or the message to show.
    const QString periodo = ValidaPeriodo(db, r.compania, r.fecha);
    if (periodo != kPeriodoOk)
        return rechazo(periodo);

    VoucherWriter writer(db, usuario);
    // With numero 0 the writer numbers the voucher; an existing number is refused unless
    // reemplazar is set.
    if (r.numero > 0 && writer.existe(r.compania, r.tipo, r.numero) && !r.reemplazar)
        return rechazo(QStringLiteral("El comprobante %1 %2 ya existe y no se reemplaza; el recibo no se contabiliza")
                           .arg(r.tipo).arg(r.numero));

    // Every account as it will be posted (the nearest chart account when it is not in the chart).
    const Cuentas cuentas = leerCuentas(db, r.compania);
    // numeroPrevio is the number expected when the lines are built and names the cash line "RC-n".
    // The writer may assign another, so tambien and the loop at the end rename it.
    int numeroPrevio = r.numero > 0 ? r.numero : writer.siguienteNumero(r.compania, r.tipo);
    QVector<VoucherLine> ls = p ? p->lineas(numeroPrevio) : lineas(r, caja, cuentas, numeroPrevio);
    for (VoucherLine &l : ls) {
        // An empty account here means a company parameter is blank, for example a retention
        // charged with no retention account set.
        if (l.cuenta.trimmed().isEmpty())
            return rechazo(QStringLiteral("Falta la cuenta de la línea \"%1\" en los parámetros de recibos de caja")
                               .arg(l.detalle.left(40)));
        // The resolved account may differ from the one given; each distinct warning is collected
        // once and the line keeps the resolved account.
        const Pagos::CuentaResuelta c = Pagos::resolverCuenta(db, l.cuenta.trimmed());
        if (!c.ok)
            return rechazo(c.mensaje);
        if (!c.aviso.isEmpty() && !res.avisos.contains(c.aviso))
            res.avisos << c.aviso;
        l.cuenta = c.cuenta;
    }
    // Balance is checked after resolution and before anything is written.
    const QString cuadre = descuadre(ls);
    if (!cuadre.isEmpty())
        return rechazo(cuadre);

    Voucher v;
    v.compania = r.compania;
    v.tipo = r.tipo;
    v.numero = r.numero;
    v.fecha = inicioDia(r.fecha);
    v.descripcion = QStringLiteral("Rc");
    v.lineas = ls;
    const QString detalle = p ? p->detalle : detalleRecibo(r.items);
    const QString vigencia = ContadorPeriodo::vigencia(r.fecha);
    const Consignacion consignado = consignacion(db, r.compania, caja.cuenta);
    const QString banco = consignado.banco, cuentaBancaria = consignado.cuentaBancaria;
    // Receives the final number while the writer posts. The order matters: the RC row and counters
    // first, then the customer lock, then the balance check, so the balances read cannot be
    // changed by another receipt for the same customer until this one ends.
    writer.tambien = [&](int numero) {
        if (antesDelTurnoCliente)
            antesDelTurnoCliente();
        // The cash line names the receipt: the number is only sure here.
        if (numero != numeroPrevio) {
            // Only lines still named after the expected number are renamed.
            Db::exec(db, QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET DOCUMENTO = ? WHERE CODIGOCOMPANIA = ? AND "
                                        "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND DOCUMENTO = ?"),
                     {QStringLiteral("RC-%1").arg(numero), r.compania, r.tipo, numero,
                      QStringLiteral("RC-%1").arg(numeroPrevio)});
        }
        // A replaced voucher takes its receipt with it, whatever box it was in.
        Db::exec(db, QStringLiteral("DELETE FROM RC WHERE CODIGOCOMPANIA = ? AND TIPODOC = ? AND NUMERORECIBOCAJA = ?"),
                 {r.compania, r.tipo, numero});
        // VALOROTRAMONEDA is the value divided by the rate when the rate is positive: 400000 at
        // 4000 gives 100. The bank is cut to 25 characters to fit BANCO.
        Db::exec(db, QStringLiteral("INSERT INTO RC (CODIGOCOMPANIA, CODIGOCAJA, TIPODOC, NUMERORECIBOCAJA, FECHA, NIT, "
                                    "VALOR, NUMEROCHEQUETARJETA, BANCO, NUMEROCONSIGNACION, DETALLE, CUENTABANCARIA, "
                                    "TASA, VALOROTRAMONEDA) VALUES (?, ?, ?, ?, ?, ?, ?, '0', ?, 0, ?, ?, ?, ?)"),
                 {r.compania, caja.codigo, r.tipo, numero, inicioDia(r.fecha), r.nit, valor, banco.left(25),
                  detalle, cuentaBancaria, r.tasa,
                  p ? r2(p->valorOtraMoneda) : (r.tasa > 0 ? r2(valor / r.tasa) : 0.0)});
        // The company's receipt counter takes the number just used.
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CSRECIBOSCAJA = ? WHERE CODIGOCOMPANIA = ?"),
                 {numero, r.compania});
        ContadorPeriodo::fijar(db, r.compania, r.tipo, vigencia, numero);
        // The customer's turn: from here on no other receipt settles its documents.
        bloquearCliente(db, r.compania, r.nit);
        if (!p)
            verificarSaldos(db, r, numero);
        if (p && p->ademas)
            p->ademas(numero);
        if (antesDeConfirmar)
            antesDeConfirmar();
    };
    try {
        // Replacement needs a given number, the reemplazar flag and an existing voucher; anything
        // else creates.
        if (r.numero > 0 && r.reemplazar && writer.existe(r.compania, r.tipo, r.numero)) {
            writer.reemplazar(v);
            res.numero = r.numero;
        } else {
            res.numero = writer.crear(v);
        }
    } catch (const Db::DbError &e) {
        // User errors, such as a balance taken by another receipt, become a refusal; any other
        // error propagates.
        if (e.isForUser())
            return rechazo(e.message());
        throw;
    }
    // The returned lines are renamed the same way the database lines were, so both show the final
    // number.
    if (res.numero != numeroPrevio)
        for (VoucherLine &l : ls)
            if (l.documento == QStringLiteral("RC-%1").arg(numeroPrevio))
                l.documento = QStringLiteral("RC-%1").arg(res.numero);
    res.ok = true;
    res.valor = valor;
    res.lineas = ls;
    return res;
}

// For each distinct CXC document of the customer, recomputes debits and balance from
// MOVIMIENTOCONTABLE in the document's currency field. APAGAR takes the balance, VALOR the debits,
// and STATUS is G when the threshold calls the balance open, else P. Returns the rows updated.
int recalcularCxc(const QSqlDatabase &db, double nit, const Cartera::Umbral &reapertura)
{
    struct Doc { QString compania, cuenta, documento, moneda; };
    QVector<Doc> docs;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT DISTINCT CODIGOCOMPANIA, CUENTACAUSADA, NUMERODOCUMENTO, "
                                                  "CODIGOMONEDA FROM CXC WHERE NITCLIENTE = ?"),
                               {nit});
        while (Db::next(q))
            docs.append({Db::text(q, 0), Db::text(q, 1), Db::text(q, 2), Db::text(q, 3)});
    }
    int n = 0;
    for (const Doc &d : docs) {
        // Here an empty currency code counts as local.
        const bool extranjera = !d.moneda.isEmpty() && d.moneda != QLatin1String("1");
        const QString campo = extranjera ? QStringLiteral("VALOROTRAMONEDA") : QStringLiteral("VALOR");
        auto suma = [&](const char *tipo) {
            return Db::scalar(db, QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM MOVIMIENTOCONTABLE WHERE "
                                                 "CODIGOCOMPANIA = ? AND CUENTA = ? AND NIT = ? AND DOCUMENTO = ? "
                                                 "AND TIPO = ?").arg(campo),
                              {d.compania, d.cuenta, nit, d.documento, QString::fromLatin1(tipo)})
                .toDouble();
        };
        const double debitos = r2(suma("D"));
        // Debits of 1000 and credits of 400 give a balance of 600.
        const double saldo = r2(debitos - suma("C"));
        QSqlQuery u = Db::exec(db, QStringLiteral("UPDATE CXC SET APAGAR = ?, VALOR = ?, CAUSADO = 'S', STATUS = ? "
                                                  "WHERE CODIGOCOMPANIA = ? AND CUENTACAUSADA = ? AND "
                                                  "NUMERODOCUMENTO = ? AND NITCLIENTE = ?"),
                               {saldo, debitos, reapertura.abierto(saldo) ? QStringLiteral("G") : QStringLiteral("P"), d.compania,
                                d.cuenta, d.documento, nit});
        n += u.numRowsAffected();
    }
    return n;
}

// Locks the receipt row, checks the month of the receipt's date, deletes the voucher's lines,
// zeroes the voucher totals and marks the RC row "Anulado" with value 0, keeping the row. Then it
// recomputes the customer's CXC, runs ademas and commits; ok is true only when the message is
// kAnulado.
Resultado anular(const QSqlDatabase &db, const QString &compania, const QString &caja, const QString &tipo,
                 int numero, const Cartera::Umbral &reapertura, const std::function<void(double nit)> &ademas)
{
    Resultado res;
    res.numero = numero;
    try {
        res.mensaje = Db::enTurno([&]() -> QString {
            Db::Transaction t(db);
            QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NIT, FECHA, VALOR FROM RC WHERE CODIGOCOMPANIA = ? AND "
                                                      "CODIGOCAJA = ? AND TIPODOC = ? AND NUMERORECIBOCAJA = ? WITH LOCK"),
                                   {compania, caja, tipo, numero});
            if (!Db::next(q))
                return kNoExiste;
            const double nit = Db::number(q, 0);
            const QDate fecha = q.value(1).toDateTime().date();
            res.nit = nit;
            res.valor = Db::number(q, 2);
            // The locked select is finished before the other statements run on the connection.
            q.finish();
            // Voiding takes the lines out of the receipt's month: a closed month refuses it.
            const QString periodo = ValidaPeriodo(db, compania, fecha);
            if (periodo != kPeriodoOk)
                return periodo;
            // The count may be 0 when the voucher had no lines left.
            res.lineasAnuladas = Db::exec(db, QStringLiteral("DELETE FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND "
                                                             "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                                          {compania, tipo, numero})
                                     .numRowsAffected();
            Db::exec(db, QStringLiteral("UPDATE COMPROBANTECONTABLE SET VALORDB = 0, VALORCR = 0 WHERE CODIGOCOMPANIA = ? "
                                        "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                     {compania, tipo, numero});
            Db::exec(db, QStringLiteral("UPDATE RC SET VALOR = 0, DETALLE = 'Anulado' WHERE CODIGOCOMPANIA = ? AND "
                                        "CODIGOCAJA = ? AND TIPODOC = ? AND NUMERORECIBOCAJA = ?"),
                     {compania, caja, tipo, numero});
            // Recomputing after the delete gives the documents this receipt paid their balance
            // back.
            recalcularCxc(db, nit, reapertura);
            if (ademas)
                ademas(nit);
            t.commit();
            return kAnulado;
        }, kOcupado);
    } catch (const Db::DbError &e) {
        // A user error thrown inside becomes the message, so ok ends false.
        if (!e.isForUser())
            throw;
        res.mensaje = e.message();
    }
    res.ok = res.mensaje == kAnulado;
    return res;
}

// Posts from the receipt's items and concepts.
Resultado registrar(const QSqlDatabase &db, int usuario, const Recibo &r, const std::function<void()> &antesDeConfirmar)
{
    return registrarInterno(db, usuario, r, antesDeConfirmar, nullptr);
}

// Posts with the Posteo's lines, value, detail, foreign value and extra step instead of the items.
Resultado registrarCon(const QSqlDatabase &db, int usuario, const Recibo &r, const Posteo &p,
                       const std::function<void()> &antesDeConfirmar)
{
    return registrarInterno(db, usuario, r, antesDeConfirmar, &p);
}

} // namespace Recibos

// TIPODOC is written from the voucher type, and the key also holds the box, so one number may
// repeat across boxes and types.
void registerRecibosSchema(Db::SchemaRegistry &r)
{
    // Receipts; TIPODOC is the voucher type, part of the key: two types may
    // number their receipts alike in the same box.
    r.addTable(QStringLiteral("RC"), QStringLiteral(
        "CREATE TABLE RC (\n"
        "  CODIGOCOMPANIA CHAR(5) NOT NULL,\n"
        "  CODIGOCAJA CHAR(5) NOT NULL,\n"
        "  TIPODOC CHAR(5) NOT NULL,\n"
        "  NUMERORECIBOCAJA INTEGER NOT NULL,\n"
        "  FECHA TIMESTAMP,\n"
        "  NIT DOUBLE PRECISION,\n"
        "  VALOR DOUBLE PRECISION,\n"
        "  NUMEROCHEQUETARJETA CHAR(20),\n"
        "  BANCO CHAR(25),\n"
        "  STATUS CHAR(1),\n"
        "  NUMEROCONSIGNACION INTEGER,\n"
        "  CODIGOUSUARIO CHAR(6),\n"
        "  DETALLE BLOB SUB_TYPE TEXT,\n"
        "  CUENTABANCARIA CHAR(15),\n"
        "  TASA DOUBLE PRECISION,\n"
        "  VALOROTRAMONEDA DOUBLE PRECISION,\n"
        "  PRIMARY KEY (CODIGOCOMPANIA, CODIGOCAJA, TIPODOC, NUMERORECIBOCAJA))"));
    // CODIGOCAJA is CHAR(5), the limit guardarCaja enforces; DESCRIPCION and RESPONSABLE are
    // CHAR(40), matching its cuts.
    r.addTable(QStringLiteral("CAJAS"), QStringLiteral(
        "CREATE TABLE CAJAS (\n"
        "  CODIGOCAJA CHAR(5) NOT NULL,\n"
        "  DESCRIPCION CHAR(40),\n"
        "  CUENTACONTABLE CHAR(16),\n"
        "  RESPONSABLE CHAR(40),\n"
        "  PRIMARY KEY (CODIGOCAJA))"));
    // guardarConcepto writes DEBITOCREDITO as 'C', and only a new concept sets PODERADOR to 0.
    r.addTable(QStringLiteral("RCCONCEPTO"), QStringLiteral(
        "CREATE TABLE RCCONCEPTO (\n"
        "  CODIGOCONCEPTO CHAR(5) NOT NULL,\n"
        "  DESCRIPCION CHAR(40),\n"
        "  DEBITOCREDITO CHAR(1),\n"
        "  CUENTACONTABLE CHAR(16),\n"
        "  PODERADOR DOUBLE PRECISION,\n"
        "  CXC CHAR(1),\n"
        "  DOCUMENTO CHAR(12),\n"
        "  PRIMARY KEY (CODIGOCONCEPTO))"));
}
