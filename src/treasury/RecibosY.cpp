/*
 * Implements the receivables-table cash receipt. The customer's CXC rows are rebuilt from the
 * ledger's open documents, read back as Documento values carrying their ledger balances, turned
 * into voucher lines, and posted through Recibos::registrarCon. refrescarDentro is the shared
 * step, and each caller uses it differently: refrescar commits it, pendientesAlDia reads and then
 * rolls it back, and registrar runs it inside the posting with the receipt's own movements
 * subtracted. registrar checks the whole receipt before writing. Its `ademas` hook then stamps the
 * settled rows with the receipt number, re-checking each balance and throwing to refuse the
 * receipt. The last functions read and store the company's receipt settings in COMPANIA.
 */
#include "RecibosY.h"

#include "Cartera.h"
#include "Database.h"
#include "Format.h"
#include "Pagos.h"
#include "Reintento.h"
#include "UserMessage.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace RecibosY {

namespace {

using Recibos::r2;

// CXC column widths. Documents and details are cut to these lengths before being stored or
// matched, so any lookup by document must cut the same way, as registrar's CONSECUTIVO search
// does.
constexpr int kAnchoDocumentoCxc = 10;
constexpr int kAnchoDetalleCxc = 60;
// Prefix of the exchange-difference line's detail, followed by "RC-<number>". registrar's hook
// finds these lines by rebuilding exactly this text, so lineas and the hook must build it the same
// way.
const QString kDiferenciaCambio = QStringLiteral("Diferencia Cambio En Recibo de caja ");

// Amounts as shown in registrar's refusal messages, with thousands separators and two decimals.
QString monto(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

// Debits - credits of one document in the ledger, local and foreign.
void saldoLibro(const QSqlDatabase &db, const QString &compania, Documento &d)
{
    // Overwrites the document's two balance fields in place. registrar passes a copy (`ahora`)
    // where the caller's values must stay untouched.
    const Recibos::SaldoLibro s = Recibos::saldoLibro(db, compania, d.cuenta, d.nit, d.documento);
    d.saldo = s.local;
    d.saldoOtraMoneda = s.otraMoneda;
}

// What a receipt's own lines moved on each document (signed, debit positive),
// by account and document: the refresh done inside its posting takes it back
// out, so the rows show the balances the receipt was made on.
struct Movido
{
    double local = 0;
    double otraMoneda = 0;
};
using Movidos = QHash<QString, Movido>;

// Both parts are trimmed, so padded CHAR values from the database match typed ones. The same key
// is used by movidosPor, the refresh lookup and registrar's duplicate check.
QString claveDocumento(const QString &cuenta, const QString &documento)
{
    return cuenta.trimmed() + QLatin1Char('|') + documento.trimmed();
}

// One voucher's lines for this NIT, summed per account and document, debits positive and credits
// negative. The result is empty when the voucher has no lines yet. Values are added with +=
// because two grouped rows can trim to the same key.
Movidos movidosPor(const QSqlDatabase &db, const QString &compania, const QString &tipo, int numero, double nit)
{
    Movidos m;
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT CUENTA, DOCUMENTO, COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOR ELSE -VALOR END), 0), "
        "COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOROTRAMONEDA ELSE -VALOROTRAMONEDA END), 0) "
        "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? "
        "AND NIT = ? GROUP BY CUENTA, DOCUMENTO"),
        {compania, tipo, numero, nit});
    while (Db::next(q)) {
        Movido &x = m[claveDocumento(Db::text(q, 0), Db::text(q, 1))];
        x.local += Db::number(q, 2);
        x.otraMoneda += Db::number(q, 3);
    }
    return m;
}

// The refresh, inside the caller's transaction.
Refresco refrescarDentro(const QSqlDatabase &db, const QString &compania, double nit, const QDate &corte,
                         const Movidos &movidos = {})
{
    Refresco r;
    // Every row of the customer starts as paid. Only documents the ledger still shows open are put
    // back to 'G' below, so a document settled elsewhere drops out of pendientes().
    Db::exec(db, QStringLiteral("UPDATE CXC SET STATUS = 'P' WHERE CODIGOCOMPANIA = ? AND NITCLIENTE = ?"),
             {compania, nit});
    Cartera::Seleccion s;
    s.compania = compania;
    s.lado = Cartera::Lado::PorCobrar;
    s.corte = corte;
    s.nitDesde = s.nitHasta = nit;
    s.fechaBase = Cartera::FechaBase::Factura;
    // Every document with something left in either currency; the threshold is applied below.
    // A document the receipt settled to zero counts too: its lines are taken back out.
    s.umbral = movidos.isEmpty() ? Cartera::Umbral::informe() : Cartera::Umbral{-1e18, false};
    // This threshold decides open versus paid on the adjusted balance. registrar's hook and its
    // replaced-documents loop use the same one, so all three agree on what counts as paid.
    const Cartera::Umbral umbral = Cartera::Umbral::reciboCartera();
    for (const Cartera::Partida &p : Cartera::partidas(db, s)) {
        // The local balance is debits minus credits. Taking this receipt's movement back out
        // restores the balance it was made on. Example: a document with a 1,000 debit that this
        // receipt credited 400 shows 600 in the ledger, and 600 - (-400) gives 1,000.
        double local = r2(p.valorDb - p.valorCr);
        double otra = r2(p.valorOtraMoneda);
        const auto m = movidos.constFind(claveDocumento(p.cuenta, p.documento));
        if (m != movidos.cend()) {
            local = r2(local - m->local);
            otra = r2(otra - m->otraMoneda);
        }
        // A positive foreign balance makes the row foreign: its amount is that balance and
        // CODIGOMONEDA is "2". Otherwise the local balance is used with currency "1", so a foreign
        // document with no foreign balance left is judged by its local balance.
        const bool extranjera = otra > 0;
        const double b = extranjera ? otra : local;
        if (!umbral.abierto(b))
            continue;
        const QString documento = p.documento.left(kAnchoDocumentoCxc);
        const QVariantList clave{compania, p.cuenta, documento, nit};
        // The existence check uses the same four-column key as the UPDATE below, with the document
        // already cut to the column width.
        const int filas = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM CXC WHERE CODIGOCOMPANIA = ? AND "
                                                        "CUENTACAUSADA = ? AND NUMERODOCUMENTO = ? AND NITCLIENTE = ?"),
                                     clave).toInt();
        if (filas == 0) {
            // The new number is the company's highest CONSECUTIVO plus one, read inside the
            // caller's transaction.
            const int consecutivo = Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(CONSECUTIVO), 0) + 1 FROM CXC "
                                                                  "WHERE CODIGOCOMPANIA = ?"),
                                               {compania}).toInt();
            const QDateTime fecha(p.fecha, QTime(0, 0));
            // A created row takes the partida date as issue, due and recording date. It has one
            // instalment and zero withholdings. A foreign row's rate is local over foreign
            // balance, e.g. 3,800,000 / 1,000 gives 3,800. The document type is the document's
            // first two characters.
            Db::exec(db, QStringLiteral(
                "INSERT INTO CXC (CODIGOCOMPANIA, CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, CODIGOMONEDA, VALOR, APAGAR, "
                "FECHA, FECHAVENCIMIENTO, FECHAGRABACION, NUMEROCUOTAS, CUENTACAUSADA, DETALLE, CAUSADO, STATUS, NC, "
                "RETENCION, ICA, RETEIVA, RETIVA, VALORCREE, VALORIMPUESTO1, VALORIMPUESTO2, VALORIMPUESTO3, VALORND, "
                "VALORNC, VENDEDOR, TASACAMBIO, CODIGOTIPODOCUMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 'S', "
                "'G', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ?, ?)"),
                {compania, consecutivo, documento, nit, extranjera ? QStringLiteral("2") : QStringLiteral("1"), b, b,
                 fecha, fecha, fecha, p.cuenta, p.detalle.left(kAnchoDetalleCxc),
                 extranjera ? r2(local / b) : 0.0, documento.left(2)});
            ++r.nuevos;
        }
        // This runs for existing and new rows alike. It reopens the row with APAGAR and VALOR both
        // equal to the current balance and leaves its other columns, such as RC, as they were.
        Db::exec(db, QStringLiteral("UPDATE CXC SET STATUS = 'G', APAGAR = ?, VALOR = ? WHERE CODIGOCOMPANIA = ? AND "
                                    "CUENTACAUSADA = ? AND NUMERODOCUMENTO = ? AND NITCLIENTE = ?"),
                 {b, b, compania, p.cuenta, documento, nit});
        ++r.abiertos;
    }
    return r;
}

// A standalone refresh in its own transaction. No receipt is being posted, so no movements are
// subtracted.
Refresco refrescarUnaVez(const QSqlDatabase &db, const QString &compania, double nit, const QDate &corte)
{
    Db::Transaction t(db);
    const Refresco r = refrescarDentro(db, compania, nit, corte);
    t.commit();
    return r;
}

} // namespace

namespace {

// The interest the receipt collects: none when the memorandum balance is not a debit.
double interesCobrado(const Recibo &r) { return r2(r.interes) > 0 ? r2(r.interes) : 0.0; }

} // namespace

// The local money left for foreign documents is RC.VALOR less the interest collected and less what
// each local document with positive neto() consigns. Example: value 4,100,000, interest 100,000,
// and a local document consigning 200,000, against 1,000 foreign, gives 3,800,000 / 1,000 = 3,800.
// The result is 0 when there is no foreign value or no money left, which registrar refuses for
// foreign documents.
double tasa(const Recibo &r)
{
    const double otra = r2(r.valorOtraMoneda);
    if (otra <= 0)
        return 0;
    double local = r.valor - interesCobrado(r);
    for (const Documento &d : r.documentos)
        if (!d.extranjera() && d.neto() > 0)
            local -= d.valorConsignado();
    local = r2(local);
    return local > 0 ? r2(local / otra) : 0.0;
}

// Withholdings, ICA, rete-IVA and the discount come off APAGAR; the credit note does not. Example:
// APAGAR 1,000, retencion 25, ica 10 gives 965.
double Documento::valorConsignado() const { return r2(apagar - (ica + retencion + reteIva + valorNd)); }

// Adds the credit note to valorConsignado's amount. Example: APAGAR 1,000, valorNc 50, valorNd 20,
// retencion 25 gives 1,005. A document at 0 or below gets no voucher lines and is skipped by
// registrar's hook.
double Documento::neto() const { return r2(apagar + valorNc - valorNd - (retencion + ica + reteIva)); }

Refresco refrescar(const QSqlDatabase &db, const QString &compania, double nit, const QDate &corte)
{
    // A twin CONSECUTIVO from another user's commit is a lost turn: it starts again.
    return Db::enTurno([&] { return refrescarUnaVez(db, compania, nit, corte); }, kOcupado, 5, true);
}

// Rows the refresh creates here have a CONSECUTIVO only inside the rolled-back transaction. That
// is why registrar with `refrescar` looks its rows up again by account and document.
QVector<Documento> pendientesAlDia(const QSqlDatabase &db, const QString &compania, double nit, const QDate &corte)
{
    return Db::enTurno([&] {
        // Refreshed and read in one transaction that is then undone: nothing is written.
        Db::Transaction t(db);
        refrescarDentro(db, compania, nit, corte);
        QVector<Documento> r = pendientes(db, compania, nit);
        t.rollback();
        return r;
    }, kOcupado, 5, true);
}

// Only 'G' rows are read. The inner block ends the query before saldoLibro runs its own query for
// each row.
QVector<Documento> pendientes(const QSqlDatabase &db, const QString &compania, double nit)
{
    QVector<Documento> r;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral(
            "SELECT CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, CUENTACAUSADA, DETALLE, FECHA, CODIGOMONEDA, VALOR, "
            "APAGAR, RETENCION, ICA, RETEIVA, VALORND, VALORNC, TASACAMBIO FROM CXC WHERE CODIGOCOMPANIA = ? AND "
            "NITCLIENTE = ? AND STATUS = 'G' ORDER BY FECHA, NUMERODOCUMENTO, CONSECUTIVO"),
            {compania, nit});
        while (Db::next(q)) {
            Documento d;
            d.consecutivo = Db::number(q, 0);
            d.documento = Db::text(q, 1);
            d.nit = Db::number(q, 2);
            d.cuenta = Db::text(q, 3);
            d.detalle = Db::text(q, 4);
            d.fecha = q.value(5).toDateTime().date();
            // A blank CODIGOMONEDA is read as "1" (local), so extranjera() is false for it.
            d.moneda = Db::text(q, 6).trimmed().isEmpty() ? QStringLiteral("1") : Db::text(q, 6).trimmed();
            d.valor = Db::number(q, 7);
            d.apagar = Db::number(q, 8);
            d.retencion = Db::number(q, 9);
            d.ica = Db::number(q, 10);
            d.reteIva = Db::number(q, 11);
            d.valorNd = Db::number(q, 12);
            d.valorNc = Db::number(q, 13);
            d.tasaCambio = Db::number(q, 14);
            r.append(d);
        }
    }
    for (Documento &d : r)
        saldoLibro(db, compania, d);
    return r;
}

// The balance covers every date on the memorandum account for this NIT. A credit balance comes
// back negative, and interesCobrado then collects nothing.
double interes(const QSqlDatabase &db, const QString &compania, double nit)
{
    return r2(Db::scalar(db, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPO = 'D' THEN VALOR ELSE -VALOR END), 0) "
                                            "FROM MOVIMIENTOFISCAL WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND NIT = ?"),
                          {compania, kCuentaInteres, nit})
                  .toDouble());
}

QString tipoRecibo(const QSqlDatabase &db, const QString &compania)
{
    // Empty both when the column is blank and when the company has no row. registrar and anular
    // refuse on empty.
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT TIPRECIBOSCAJA FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                    {compania}))
        .trimmed();
}

// Checks run in this order and the first refusal is returned: receipt value under 1, missing
// foreign value for a foreign document, then a repeat by CONSECUTIVO. registrar checks repeats
// differently, by account and document.
QString puedeAsignar(const Recibo &r, const Documento &d)
{
    if (r2(r.valor) < 1)
        return kSinValor;
    if (d.extranjera() && r2(r.valorOtraMoneda) < 1)
        return kSinValorOtraMoneda;
    for (const Documento &a : r.documentos)
        if (a.consecutivo == d.consecutivo)
            return QStringLiteral("El documento %1 ya está en el recibo").arg(d.documento.trimmed());
    return {};
}

// Each APAGAR is in its own document's currency, so a receipt mixing local and foreign documents
// adds the two kinds of amount together.
double abono(const Recibo &r)
{
    double s = 0;
    for (const Documento &d : r.documentos)
        s += d.apagar;
    return r2(s);
}

// Every assigned document is listed at its valorConsignado(), including those with neto() <= 0
// that get no voucher lines.
QString detalle(const Recibo &r)
{
    QVector<Recibos::Item> items;
    for (const Documento &d : r.documentos) {
        Recibos::Item i;
        i.documento = d.documento.trimmed();
        i.fecha = d.fecha;
        i.paga = d.valorConsignado();
        items.append(i);
    }
    return Recibos::detalleRecibo(items);
}

Cuentas leerCuentas(const QSqlDatabase &db, const QString &compania)
{
    Cuentas c;
    // Fills the base Recibos::Cuentas part through a slicing assignment. Only the discount account
    // is read here.
    static_cast<Recibos::Cuentas &>(c) = Recibos::leerCuentas(db, compania);
    c.proveedores = Db::valueText(Db::scalar(db, QStringLiteral("SELECT CTAPROVEEDORES FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                                             {compania}))
                        .trimmed();
    return c;
}

QVector<VoucherLine> lineas(const Recibo &r, const Recibos::Caja &caja, const Cuentas &c, int numero)
{
    QVector<VoucherLine> ls;
    const QString rc = QStringLiteral("RC-%1").arg(numero);
    const QString det = detalle(r);
    // The receipt's own lines (interest, cash, credit, exchange difference) carry "RC-<number>",
    // the receipt's NIT and local currency. Document lines instead carry the document, its NIT and
    // its currency.
    auto delRecibo = [&](VoucherLine l) {
        l.documento = rc;
        l.nit = r.nit;
        l.codigoMoneda = QStringLiteral("1");
        return l;
    };
    const double interes = interesCobrado(r);
    const double tasaRecibo = tasa(r);
    // The interest lines are one debit and two credits. The extra credit to income is matched by
    // the cash debit, whose RC.VALOR includes the interest.
    if (interes > 0) {
        const QString recaudo = QStringLiteral("Recuado Intereses Moratorios");
        ls << delRecibo(VoucherLine::debito(kCuentaInteresContra, interes, recaudo))
           << delRecibo(VoucherLine::credito(kCuentaInteres, interes, recaudo))
           << delRecibo(VoucherLine::credito(kCuentaInteresIngreso, interes,
                                             QStringLiteral("Ingreso Pos Intereses de Mora")));
    }
    double g = 0;   // foreign settled
    bool extranjeros = false;
    for (const Documento &d : r.documentos) {
        if (d.neto() <= 0)
            continue;
        const QString doc = d.documento.trimmed();
        // For a foreign document `valor` is foreign money. It becomes valorOtraMoneda, and the
        // local value is converted at the receipt's rate: a retention of 10 at 3,800 is 38,000
        // local.
        auto linea = [&](const QString &cuenta, QChar tipo, double valor, const QString &detalle) {
            VoucherLine l = tipo == QLatin1Char('D') ? VoucherLine::debito(cuenta, r2(valor), detalle)
                                                     : VoucherLine::credito(cuenta, r2(valor), detalle);
            l.documento = doc;
            l.nit = d.nit;
            l.codigoMoneda = d.moneda.trimmed();
            if (d.extranjera()) {
                l.valorOtraMoneda = r2(valor);
                l.valor = r2(tasaRecibo * valor);
                l.tasa = tasaRecibo;
            }
            return l;
        };
        // For a foreign document the settlement credit's local value is then replaced using the
        // booking rate. `g` gathers the foreign APAGARs that the cash line reports as its foreign
        // amount.
        VoucherLine cancela = linea(d.cuenta, QLatin1Char('C'), d.apagar, QStringLiteral("Can. Doc. ") + doc);
        if (d.extranjera()) {
            // Settled at the rate it was booked at; the day's rate only shows on the line.
            cancela.valor = r2(d.tasaCambio * d.apagar);
            g += r2(d.apagar);
            extranjeros = true;
        }
        ls << cancela;
        // Each withholding or discount above 0 after rounding becomes a debit on the company's
        // account for it. The prompt-payment discount (valorNd) goes to CTAPROVEEDORES.
        const struct { QString cuenta; double valor; QString rotulo; } descuentos[] = {
            {c.retencion, d.retencion, QStringLiteral("Retenc. Doc. ")},
            {c.ica, d.ica, QStringLiteral("Ica Doc. ")},
            {c.reteIva, d.reteIva, QStringLiteral("Rete.Iva. Doc. ")},
            {c.proveedores, d.valorNd, QStringLiteral("Descuento Doc. ")},
        };
        for (const auto &x : descuentos)
            if (r2(x.valor) > 0)
                ls << linea(x.cuenta, QLatin1Char('D'), x.valor, x.rotulo + doc);
    }
    // The cash debit's foreign amount is the documents' foreign APAGARs, not the receipt's
    // valorOtraMoneda.
    VoucherLine efectivo = delRecibo(VoucherLine::debito(caja.cuenta, r2(r.valor), det));
    efectivo.valorOtraMoneda = r2(g);
    ls << efectivo;
    if (r.documentos.isEmpty()) {
        // The interest is income of its own: the credit account takes the rest.
        const double resto = r2(r.valor - interes);
        // When the value is all interest, no credit line is added.
        if (resto > 0)
            ls << delRecibo(VoucherLine::credito(r.cuentaCredito.trimmed(), resto, det));
    } else if (extranjeros) {
        // The foreign documents leave at their booking rate; what their money
        // was worth above or below it is the exchange difference.
        double debitos = 0, creditos = 0;
        for (const VoucherLine &l : ls)
            (l.tipo == QLatin1Char('D') ? debitos : creditos) += l.valor;
        // Example: a foreign APAGAR of 1,000 booked at 3,700, receipt value 3,800,000, no
        // interest. The credits are 3,700,000 and the cash debit is 3,800,000, so e is -100,000
        // and 100,000 is credited to CTAPDIFERNCIACR.
        const double e = r2(creditos - debitos);
        const QString texto = kDiferenciaCambio + rc;
        if (e > 0)
            ls << delRecibo(VoucherLine::debito(c.difCambioDb, e, texto));
        else if (e < 0)
            ls << delRecibo(VoucherLine::credito(c.difCambioCr, -e, texto));
    }
    return ls;
}

// Every check runs before anything is written: the voucher type, the value, the credit account
// when no document is paid, then each document in turn. After that the posting is handed to the
// receipt core, with two closures that run inside its transaction.
Recibos::Resultado registrar(const QSqlDatabase &db, int usuario, const Recibo &r,
                             const std::function<void()> &antesDeConfirmar)
{
    Recibos::Resultado res;
    auto rechazo = [&](const QString &m) {
        res.ok = false;
        res.mensaje = m;
        return res;
    };
    const QString tipo = tipoRecibo(db, r.compania);
    if (tipo.isEmpty())
        return rechazo(QStringLiteral("La compañía %1 no tiene tipo de comprobante para los recibos de caja")
                           .arg(r.compania));
    if (r2(r.valor) < 1)
        return rechazo(kSinValor);
    if (r.documentos.isEmpty() && r.cuentaCredito.trimmed().isEmpty())
        return rechazo(QStringLiteral("Falta la cuenta crédito del recibo"));
    // Repeats are found by trimmed account and document, so two CXC rows of the same document are
    // refused even when their CONSECUTIVO differ.
    QSet<QString> vistos;
    for (const Documento &d : r.documentos) {
        const QString doc = d.documento.trimmed();
        if (vistos.contains(claveDocumento(d.cuenta, d.documento)))
            return rechazo(QStringLiteral("El documento %1 está más de una vez en el recibo; el recibo no se contabiliza")
                               .arg(doc));
        vistos.insert(claveDocumento(d.cuenta, d.documento));
        for (double v : {d.apagar, d.retencion, d.ica, d.reteIva, d.valorNd, d.valorNc})
            if (v < 0)
                return rechazo(QStringLiteral("Los valores del documento %1 no pueden ser negativos").arg(doc));
        // APAGAR is compared with the ledger balance in the document's currency. A Documento that
        // did not come through pendientes() has a balance of 0, so any APAGAR above 0 is refused.
        if (r2(d.apagar) > r2(d.saldoDocumento()))
            return rechazo(QStringLiteral("El valor a pagar del documento %1 (%2) supera su saldo (%3)")
                               .arg(doc, monto(d.apagar), monto(d.saldoDocumento())));
        if (d.extranjera()) {
            if (r2(r.valorOtraMoneda) < 1)
                return rechazo(kSinValorOtraMoneda);
            if (d.tasaCambio <= 0)
                return rechazo(QStringLiteral("El documento %1 en otra moneda no tiene tasa de cambio").arg(doc));
            if (tasa(r) <= 0)
                return rechazo(QStringLiteral("El valor del recibo no deja nada para el documento %1 en otra moneda")
                                   .arg(doc));
        }
    }

    Recibos::Recibo base;
    base.compania = r.compania;
    base.caja = r.caja;
    base.tipo = tipo;
    base.nit = r.nit;
    base.fecha = r.fecha;
    base.tasa = tasa(r);
    base.numero = r.numero;
    base.reemplazar = r.reemplazar;
    const Recibos::Caja caja = Recibos::leerCaja(db, r.caja);
    const Cuentas cuentas = leerCuentas(db, r.compania);

    Recibos::Posteo p;
    p.valor = r.valor;
    p.valorOtraMoneda = r.valorOtraMoneda;
    p.detalle = detalle(r);
    // Set by p.lineas to the number the lines were built with, so the hook can tell when the
    // posting ended up under another number.
    int previo = 0;
    p.lineas = [&](int numero) {
        previo = numero;
        return lineas(r, caja, cuentas, numero);
    };
    // The hook runs once the voucher lines exist. movidosPor therefore finds this receipt's lines
    // to take back out, and saldoLibro below includes them.
    p.ademas = [&](int numero) {
        // The rows brought up to date with the receipt: a refused receipt leaves them as they were.
        if (r.refrescar)
            refrescarDentro(db, r.compania, r.nit, r.fecha, movidosPor(db, r.compania, tipo, numero, r.nit));
        // Another user took the number meanwhile: the exchange difference names the one taken.
        if (numero != previo)
            Db::exec(db, QStringLiteral("UPDATE MOVIMIENTOCONTABLE SET DETALLE = ? WHERE CODIGOCOMPANIA = ? AND "
                                        "CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ? AND DETALLE = ?"),
                     {kDiferenciaCambio + QStringLiteral("RC-%1").arg(numero), r.compania, tipo, numero,
                      kDiferenciaCambio + QStringLiteral("RC-%1").arg(previo)});
        // The documents of the receipt written over leave it; they are left below as the ledger now says.
        QVector<Documento> reemplazados;
        // The old documents must be read before the loop below sets RC to this number on the
        // receipt's documents. Otherwise those would be gathered with the old ones.
        if (r.reemplazar) {
            QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CONSECUTIVO, NUMERODOCUMENTO, NITCLIENTE, CUENTACAUSADA "
                                                      "FROM CXC WHERE CODIGOCOMPANIA = ? AND RC = ?"),
                                   {r.compania, numero});
            while (Db::next(q)) {
                Documento d;
                d.consecutivo = int(Db::number(q, 0));
                d.documento = Db::text(q, 1);
                d.nit = Db::number(q, 2);
                d.cuenta = Db::text(q, 3);
                reemplazados << d;
            }
        }
        for (const Documento &d : r.documentos) {
            if (d.neto() <= 0)
                continue;
            // The ledger as it stands now, this receipt's lines included: another
            // user's receipt may have paid part of the document since it was listed.
            Documento ahora = d;
            // Example: a document listed at 1,000 that another receipt paid 300 of meanwhile,
            // settled here for 1,000, gives resto -300 and refuses the receipt.
            saldoLibro(db, r.compania, ahora);
            const double resto = r2(ahora.saldoDocumento());
            if (resto < 0)
                throw Db::DbError::forUser(
                    QStringLiteral("El documento %1 quedaría con saldo %2: otro recibo lo abonó mientras tanto; el "
                                   "recibo no se contabiliza").arg(d.documento.trimmed(), monto(resto)), 0);
            // Paid when what is left is no more than what the refresh leaves paid.
            const bool pagado = !Cartera::Umbral::reciboCartera().abierto(resto);
            int consecutivo = d.consecutivo;
            // With `refrescar` the row is found again among 'G' rows by account, cut document and
            // NIT, taking the lowest CONSECUTIVO. When none is found the value is 0.
            if (r.refrescar) {
                // The row as the refresh above left it (a new one has its number only now).
                const QVariant c = Db::scalar(db, QStringLiteral(
                    "SELECT FIRST 1 CONSECUTIVO FROM CXC WHERE CODIGOCOMPANIA = ? AND CUENTACAUSADA = ? AND "
                    "NUMERODOCUMENTO = ? AND NITCLIENTE = ? AND STATUS = 'G' ORDER BY CONSECUTIVO"),
                    {r.compania, d.cuenta, d.documento.left(kAnchoDocumentoCxc), d.nit});
                consecutivo = c.isValid() ? c.toInt() : 0;
            }
            QSqlQuery u = Db::exec(db, QStringLiteral(
                "UPDATE CXC SET RC = ?, STATUS = ?, APAGAR = ?, RETENCION = ?, ICA = ?, RETEIVA = ?, VALORND = ?, "
                "VALORNC = ? WHERE CODIGOCOMPANIA = ? AND CONSECUTIVO = ? AND STATUS = 'G'"),
                {numero, pagado ? QStringLiteral("P") : QStringLiteral("G"), r2(d.apagar), r2(d.retencion), r2(d.ica),
                 r2(d.reteIva), r2(d.valorNd), r2(d.valorNc), r.compania, consecutivo});
            // The update only matches a row that is still 'G'. Anything other than exactly one row
            // throws a user error, which refuses the whole receipt.
            if (u.numRowsAffected() != 1)
                throw Db::DbError::forUser(
                    QStringLiteral("El documento %1 ya no está pendiente (otro recibo lo canceló); el recibo no se "
                                   "contabiliza").arg(d.documento.trimmed()), 0);
        }
        for (Documento &d : reemplazados) {
            // An old document still settled by this receipt with neto() > 0 was handled in the
            // loop above. It is matched by CONSECUTIVO, so a row re-found under a new number is
            // not counted here.
            const bool enEste = std::any_of(r.documentos.cbegin(), r.documentos.cend(), [&](const Documento &x) {
                return x.consecutivo == d.consecutivo && x.neto() > 0;
            });
            if (enEste)
                continue;
            saldoLibro(db, r.compania, d);
            // As in the refresh, the foreign balance is used when positive and the local one
            // otherwise. The row is reopened at that balance or marked paid, and its RC is cleared
            // either way.
            const double b = r2(d.saldoOtraMoneda) > 0 ? r2(d.saldoOtraMoneda) : r2(d.saldo);
            if (Cartera::Umbral::reciboCartera().abierto(b))
                Db::exec(db, QStringLiteral("UPDATE CXC SET RC = 0, STATUS = 'G', APAGAR = ?, VALOR = ? WHERE "
                                            "CODIGOCOMPANIA = ? AND CONSECUTIVO = ?"),
                         {b, b, r.compania, d.consecutivo});
            else
                Db::exec(db, QStringLiteral("UPDATE CXC SET RC = 0, STATUS = 'P' WHERE CODIGOCOMPANIA = ? AND "
                                            "CONSECUTIVO = ?"),
                         {r.compania, d.consecutivo});
        }
    };
    return Recibos::registrarCon(db, usuario, base, p, antesDeConfirmar);
}

Recibos::Resultado anular(const QSqlDatabase &db, const QString &compania, const QString &caja, int numero)
{
    // Without a voucher type the message is returned and the core is never called.
    const QString tipo = tipoRecibo(db, compania);
    if (tipo.isEmpty()) {
        Recibos::Resultado r;
        r.mensaje = QStringLiteral("La compañía %1 no tiene tipo de comprobante para los recibos de caja").arg(compania);
        return r;
    }
    return Recibos::anular(db, compania, caja, tipo, numero, Recibos::kReaperturaAnulacion, [&](double nit) {
        // The core passes the receipt's NIT. Only that customer's rows carrying this number lose
        // it.
        Db::exec(db, QStringLiteral("UPDATE CXC SET RC = 0 WHERE CODIGOCOMPANIA = ? AND NITCLIENTE = ? AND RC = ?"),
                 {compania, nit, numero});
    });
}

QString fijarConsecutivo(const QSqlDatabase &db, const QString &compania, const QString &texto)
{
    // The parsed value is stored as it is; nothing compares it with the receipts already posted.
    const Fmt::Parsed n = Fmt::parseInteger(texto.trimmed(), 0);
    if (!n.ok)
        return kNumeroInvalido;
    Db::enTurno([&] {
        Db::Transaction t(db);
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET CSRECIBOSCAJA = ? WHERE CODIGOCOMPANIA = ?"),
                 {int(n.value), compania});
        t.commit();
    }, kOcupado);
    return {};
}

int consecutivo(const QSqlDatabase &db, const QString &compania)
{
    // 0 when the column is null. A missing company gives an invalid QVariant, and toInt() turns
    // that into 0 as well.
    return Db::scalar(db, QStringLiteral("SELECT COALESCE(CSRECIBOSCAJA, 0) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                      {compania})
        .toInt();
}

QStringList camposCuentas()
{
    // This order is the order of leerParametros' result and of the values guardarParametros
    // expects. Both build their SQL from it.
    return {QStringLiteral("CTARETENCION"), QStringLiteral("CTAICA"), QStringLiteral("CTARETEIVA"),
            QStringLiteral("CTAPROVEEDORES"), QStringLiteral("CTAPDIFERNCIA"), QStringLiteral("CTAPDIFERNCIACR")};
}

QStringList leerParametros(const QSqlDatabase &db, const QString &compania)
{
    QStringList r;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT %1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?")
                                   .arg(camposCuentas().join(QStringLiteral(", "))),
                           {compania});
    // When the company has no row, each entry is empty, so the list still has one entry per field.
    const bool hay = Db::next(q);
    for (int i = 0; i < camposCuentas().size(); ++i)
        r << (hay ? Db::text(q, i).trimmed() : QString());
    return r;
}

QString guardarParametros(const QSqlDatabase &db, const QString &compania, const QStringList &cuentas)
{
    // Every non-empty account is checked against the chart before anything is written. Values are
    // stored trimmed, and the company is appended last for the WHERE.
    const QStringList campos = camposCuentas();
    if (cuentas.size() != campos.size())
        return QStringLiteral("Faltan cuentas de los parámetros");
    QVariantList v;
    for (const QString &c : cuentas) {
        if (!c.trimmed().isEmpty() && !Pagos::cuentaExiste(db, c.trimmed()))
            return QStringLiteral("La Cuenta No esta Creada [%1]").arg(c.trimmed());
        v << c.trimmed();
    }
    v << compania;
    QStringList sets;
    for (const QString &f : campos)
        sets << f + QStringLiteral(" = ?");
    Db::enTurno([&] {
        Db::Transaction t(db);
        Db::exec(db, QStringLiteral("UPDATE COMPANIA SET %1 WHERE CODIGOCOMPANIA = ?").arg(sets.join(QStringLiteral(", "))),
                 v);
        t.commit();
    }, kOcupado);
    return {};
}

} // namespace RecibosY
