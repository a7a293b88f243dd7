/*
 * Reads stored cash receipts and their voucher lines from the database and turns them into records
 * for three uses: a printed receipt voucher, a listing of receipt vouchers over a date range, and
 * a lookup of one CXC invoice with its ledger movements. For a single receipt, buscar finds the RC
 * rows and fuenteRecibo flattens the first match and its MOVIMIENTOCONTABLE lines into rows for
 * the layout built by definicionRecibo. imprimirRecibo ties these together: it checks with
 * sinImpresion first, then renders. The listing follows the same source-then-layout pattern with
 * fuenteListado and definicionListado, joined by imprimirListado.
 */
#include "RecibosReport.h"

#include "Database.h"
#include "Engine.h"
#include "Format.h"
#include "VoucherReport.h"

#include <QHash>
#include <QVariantMap>

namespace RecibosReport {

namespace {

using namespace Rpt;

// Two-decimal amount format shared by the receipt's amount fields and totals.
const QString kMoneda = QStringLiteral("#,##0.00");

// Columns of the receipt lines (mm from the left margin).
constexpr double kItem = 0, kCuenta = 9, kNombre = 28, kDebito = 100, kCredito = 124, kOmDebito = 148,
                 kOmCredito = 172, kFin = 195.9, kHueco = 1.5;

// Midnight at the start of the date, used to build a half-open timestamp range so that the time of
// day stored in FECHA does not drop rows.
QDateTime inicioDia(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

using VoucherReport::Empresa;
using VoucherReport::leerEmpresa;

// An amount only where there is one.
ValueFn siHay(const QString &campo)
{
    // Gives an empty value when the amount is 0, so a debit line shows a blank credit cell instead
    // of 0.00, and the other way round.
    return [campo](const Record &r) {
        return r.number(campo) != 0 ? QVariant(r.number(campo)) : QVariant();
    };
}

} // namespace

// Finds the stored receipts with this number in the company. A blank box or type, after trimming,
// is left out of the filter, so several receipts can match; the caller decides which one to use.
QVector<Guardado> buscar(const QSqlDatabase &db, const QString &compania, const QString &caja, int numero,
                         const QString &tipo)
{
    QString sql = QStringLiteral("SELECT CODIGOCOMPANIA, CODIGOCAJA, TIPODOC, NUMERORECIBOCAJA, FECHA, NIT, VALOR, DETALLE "
                                 "FROM RC WHERE CODIGOCOMPANIA = ? AND NUMERORECIBOCAJA = ?");
    QVariantList v = {compania.trimmed(), numero};
    if (!caja.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CODIGOCAJA = ?");
        v << caja.trimmed();
    }
    if (!tipo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND TIPODOC = ?");
        v << tipo.trimmed();
    }
    // This order decides which receipt fuenteRecibo takes when several match: the lowest TIPODOC,
    // then the lowest CODIGOCAJA.
    sql += QStringLiteral(" ORDER BY TIPODOC, CODIGOCAJA");
    QVector<Guardado> r;
    QSqlQuery q = Db::exec(db, sql, v);
    while (Db::next(q)) {
        Guardado g;
        g.compania = Db::text(q, 0);
        g.caja = Db::text(q, 1);
        g.tipo = Db::text(q, 2);
        g.numero = q.value(3).toInt();
        g.fecha = q.value(4).toDateTime().date();
        g.nit = q.value(5).toDouble();
        g.valor = q.value(6).toDouble();
        // DETALLE is read as blob text, so a long receipt detail comes back whole.
        g.detalle = Db::blobText(q, 7);
        r.append(g);
    }
    return r;
}

// Builds one record per voucher line of the first receipt found. The company, header and total
// values are copied onto every row because the page header, group header and group footer read
// them from the records. When no receipt matches, the source is empty.
std::unique_ptr<RecordSource> fuenteRecibo(const QSqlDatabase &db, const Seleccion &s)
{
    QVector<QVariantMap> rows;
    const QVector<Guardado> recibos = buscar(db, s.compania, s.caja, s.numero, s.tipo);
    if (recibos.isEmpty())
        return std::make_unique<ListSource>(rows);
    const Guardado rc = recibos.first();
    const Empresa e = leerEmpresa(db, rc.compania, rc.tipo);
    // The box description is looked up by box code alone; an unknown box leaves only the code in
    // the CAJA text.
    const QString caja = Db::valueText(
        Db::scalar(db, QStringLiteral("SELECT DESCRIPCION FROM CAJAS WHERE CODIGOCAJA = ?"), {rc.caja}));
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT M.ITEM, M.CUENTA, P.DESCRIPCION, M.DETALLE, M.NIT, M.TIPO, M.VALOR, M.VALOROTRAMONEDA, "
                       "M.FECHA, T.NIT, T.RAZONSOCIAL FROM MOVIMIENTOCONTABLE M "
                       "LEFT JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                       "LEFT JOIN TERCEROS T ON T.NIT = M.NIT "
                       "WHERE M.CODIGOCOMPANIA = ? AND M.CODIGOTIPOCOMPROBANTE = ? AND M.NUMEROCOMPROBANTE = ? "
                       "ORDER BY M.CODIGOCOMPANIA, M.NUMEROCOMPROBANTE, M.ITEM"),
        {rc.compania, rc.tipo, rc.numero});
    double debitos = 0, creditos = 0, omDebitos = 0, omCreditos = 0;
    QString tercero;
    QDate fecha;
    while (Db::next(q)) {
        QVariantMap r;
        // Any TIPO other than "D" counts as a credit. Each line fills one side and leaves the
        // other at 0.0, which siHay then prints blank.
        const bool debito = Db::text(q, 5) == QLatin1String("D");
        const double valor = q.value(6).toDouble();
        const double ajena = q.value(7).toDouble();
        r[QStringLiteral("ITEM")] = q.value(0).toInt();
        r[QStringLiteral("CUENTA")] = Db::text(q, 1);
        r[QStringLiteral("NOMBRECUENTA")] = Db::text(q, 2);
        r[QStringLiteral("DETALLE")] = Db::text(q, 3);
        r[QStringLiteral("DEBITO")] = debito ? valor : 0.0;
        r[QStringLiteral("CREDITO")] = debito ? 0.0 : valor;
        r[QStringLiteral("OMDEBITO")] = debito ? ajena : 0.0;
        r[QStringLiteral("OMCREDITO")] = debito ? 0.0 : ajena;
        (debito ? debitos : creditos) += valor;
        (debito ? omDebitos : omCreditos) += ajena;
        // The party line comes from the first voucher line. The third argument tells terceroTexto
        // whether the TERCEROS join found a row for that NIT.
        if (tercero.isEmpty())
            tercero = VoucherReport::terceroTexto(q.value(4).toDouble(), Db::text(q, 10), !q.value(9).isNull());
        // The voucher date, and with it the period heading, is taken from the first line that has
        // a valid date.
        if (!fecha.isValid())
            fecha = q.value(8).toDateTime().date();
        rows.append(r);
    }
    // The balance check compares only the local-currency totals. The foreign-currency columns are
    // summed but have no bearing on "Ok!" or "(Revisar!)".
    const bool cuadra = Fmt::sameAmount(debitos, creditos);
    for (QVariantMap &r : rows) {
        r[QStringLiteral("EMPRESA")] = e.nombre;
        r[QStringLiteral("EMPRESANIT")] = e.nit;
        r[QStringLiteral("PERIODO")] = QStringLiteral("Periodo : ") + VoucherReport::periodo(fecha);
        r[QStringLiteral("FECHA")] = fecha;
        r[QStringLiteral("NUMERO")] = rc.numero;
        r[QStringLiteral("TIPO")] = rc.tipo;
        r[QStringLiteral("TIPODESCRIPCION")] = e.tipoDescripcion;
        r[QStringLiteral("TERCERO")] = tercero;
        r[QStringLiteral("CAJA")] = rc.caja + QStringLiteral("  ") + caja;
        r[QStringLiteral("DETALLERECIBO")] = rc.detalle;
        r[QStringLiteral("VALORRECIBO")] = rc.valor;
        r[QStringLiteral("TOTALDEBITOS")] = debitos;
        r[QStringLiteral("TOTALCREDITOS")] = creditos;
        r[QStringLiteral("TOTALOMDEBITOS")] = omDebitos;
        r[QStringLiteral("TOTALOMCREDITOS")] = omCreditos;
        r[QStringLiteral("CUADRE")] = cuadra ? QStringLiteral("Ok!") : QStringLiteral("(Revisar!)");
    }
    return std::make_unique<ListSource>(rows);
}

// The layout is fixed, so the database and the selection are not used. Everything variable comes
// from the fields of the records.
Report definicionRecibo(const QSqlDatabase &db, const Seleccion &s)
{
    Q_UNUSED(db);
    Q_UNUSED(s);
    Report rep;
    rep.setTitle(QStringLiteral("Informe de comprobantes"));
    rep.setPaper(Paper::Letter).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);

    Band &head = rep.pageHeader(22);
    head.field(0, 0, 140, 7, QStringLiteral("EMPRESA")).bold().size(13);
    head.field(0, 7, 140, 5, QStringLiteral("EMPRESANIT"));
    head.field(0, 13, 140, 5, QStringLiteral("PERIODO")).bold();
    head.label(142, 0, 26, 5.5, QStringLiteral("Fecha :")).bold().right();
    head.field(169, 0, 27, 5.5, QStringLiteral("FECHA"), QStringLiteral("dd/mmm/yyyy"));
    head.label(142, 6.5, 26, 5.5, QStringLiteral("Comprobante :")).bold().right();
    head.field(169, 6.5, 27, 5.5, QStringLiteral("NUMERO")).bold().size(11);
    head.line(0, 20, kFin, 20).pen(0.5);

    // Records are grouped by type and number joined with "|". For example, type "X" and number 15
    // give the key "X|15". Each receipt starts on a new page and repeats its header when it runs
    // over a page.
    Group &comprobante = rep.group(QStringLiteral("COMPROBANTE"), [](const Record &r) {
        return QVariant(r.text(QStringLiteral("TIPO")) + QLatin1Char('|') + r.text(QStringLiteral("NUMERO")));
    });
    comprobante.newPage().repeatHeader();
    Band &gh = comprobante.header(38);
    gh.field(0, 0, 14, 6, QStringLiteral("TIPO")).bold().size(11);
    gh.field(14, 0, 120, 6, QStringLiteral("TIPODESCRIPCION")).bold().size(11);
    gh.label(136, 0, 30, 6, QStringLiteral("Recibo de Caja No.")).bold();
    gh.field(166, 0, 30, 6, QStringLiteral("NUMERO")).bold().size(11).right();
    gh.label(0, 7, 18, 5, QStringLiteral("Tercero")).bold();
    gh.field(18, 7, 178, 5, QStringLiteral("TERCERO"));
    gh.label(0, 12.5, 18, 5, QStringLiteral("Caja")).bold();
    gh.field(18, 12.5, 100, 5, QStringLiteral("CAJA"));
    gh.label(120, 12.5, 30, 5, QStringLiteral("Valor Recibo")).bold();
    gh.field(150, 12.5, 46, 5, QStringLiteral("VALORRECIBO"), kMoneda).right();
    gh.memo(0, 18, kFin, 9, QStringLiteral("DETALLERECIBO")).size(7).wrap();
    // A shaded box behind the two-row column headings. Its rows at 29 and 33 mm line up with the
    // two rows of each detail line.
    gh.rect(0, 28.5, kFin, 9).fill(QColor(0xE6, 0xE9, 0xEF)).pen(0.2);
    gh.label(kItem + kHueco, 29, kCuenta - kItem - kHueco, 4, QStringLiteral("Item")).bold().size(7.5);
    gh.label(kCuenta, 29, kNombre - kCuenta - kHueco, 4, QStringLiteral("Cuenta")).bold().size(7.5);
    gh.label(kNombre, 29, kDebito - kNombre - kHueco, 4, QStringLiteral("Nombre de la cuenta")).bold().size(7.5);
    gh.label(kNombre, 33, kDebito - kNombre - kHueco, 4, QStringLiteral("Detalle")).italic().size(7.5);
    gh.label(kDebito, 29, kCredito - kDebito - kHueco, 4, QStringLiteral("Debito")).bold().right().size(7.5);
    gh.label(kCredito, 29, kOmDebito - kCredito - kHueco, 4, QStringLiteral("Credito")).bold().right().size(7.5);
    gh.label(kOmDebito, 29, kFin - kOmDebito - kHueco, 4, QStringLiteral("Valor Otra Moneda")).bold().center().size(7.5);
    gh.label(kOmDebito, 33, kOmCredito - kOmDebito - kHueco, 4, QStringLiteral("Debito")).right().size(7);
    gh.label(kOmCredito, 33, kFin - kOmCredito - kHueco, 4, QStringLiteral("Credito")).right().size(7);

    // Each voucher line takes two rows. The item, account and account name go on the first; the
    // line's detail goes in italics on the second, spanning every column up to the debit column.
    Band &line = rep.detail(8.6);
    line.field(kItem + kHueco, 0.3, kCuenta - kItem - kHueco, 4, QStringLiteral("ITEM"));
    line.field(kCuenta, 0.3, kNombre - kCuenta - kHueco, 4, QStringLiteral("CUENTA"));
    line.field(kNombre, 0.3, kDebito - kNombre - kHueco, 4, QStringLiteral("NOMBRECUENTA")).size(7);
    line.field(kItem + kHueco, 4.3, kDebito - kItem - kHueco, 4, QStringLiteral("DETALLE")).italic().size(7)
        .color(QColor(0x33, 0x33, 0x55));
    // The amount cells go through siHay, so only the side a line actually posts shows a figure.
    line.expr(kDebito, 0.3, kCredito - kDebito - kHueco, 4, siHay(QStringLiteral("DEBITO")), kMoneda).right();
    line.expr(kCredito, 0.3, kOmDebito - kCredito - kHueco, 4, siHay(QStringLiteral("CREDITO")), kMoneda).right();
    line.expr(kOmDebito, 0.3, kOmCredito - kOmDebito - kHueco, 4, siHay(QStringLiteral("OMDEBITO")), kMoneda).right().size(7);
    line.expr(kOmCredito, 0.3, kFin - kOmCredito - kHueco, 4, siHay(QStringLiteral("OMCREDITO")), kMoneda).right().size(7);
    line.line(0, 8.5, kFin, 8.5).pen(0.1).color(QColor(0xBB, 0xBB, 0xBB));

    // The footer repeats the totals under their columns with the balance check, then two signature
    // boxes.
    Band &foot = comprobante.footer(46);
    foot.line(kDebito, 0.8, kFin, 0.8).pen(0.4);
    foot.label(kNombre, 1.5, 40, 5.5, QStringLiteral("Total ")).bold().right().size(9);
    foot.field(kNombre + 42, 1.5, 28, 5.5, QStringLiteral("CUADRE")).bold().center().size(9);
    foot.field(kDebito, 1.5, kCredito - kDebito - kHueco, 5.5, QStringLiteral("TOTALDEBITOS"), kMoneda).bold().right();
    foot.field(kCredito, 1.5, kOmDebito - kCredito - kHueco, 5.5, QStringLiteral("TOTALCREDITOS"), kMoneda).bold().right();
    foot.field(kOmDebito, 1.5, kOmCredito - kOmDebito - kHueco, 5.5, QStringLiteral("TOTALOMDEBITOS"), kMoneda).right().size(7);
    foot.field(kOmCredito, 1.5, kFin - kOmCredito - kHueco, 5.5, QStringLiteral("TOTALOMCREDITOS"), kMoneda).right().size(7);
    // Each box takes half the width after a 10 mm gap: w = (195.9 - 10) / 2 = 92.95. The boxes
    // start at x = 0 and x = 102.95, and the second ends at the right edge, 195.9.
    const double w = (kFin - 10) / 2;
    const QStringList firmas = {QStringLiteral("ELABORADOR POR"), QStringLiteral("AUTORIZADO POR")};
    for (int k = 0; k < 2; ++k) {
        const double x = k * (w + 10);
        foot.rect(x, 12, w, 26).pen(0.3);
        foot.line(x + 8, 31, x + w - 8, 31).pen(0.2);
        foot.label(x, 32, w, 5, firmas.at(k)).bold().center().size(7.5);
    }

    Band &pie = rep.pageFooter(7);
    pie.line(0, 1, kFin, 1).pen(0.2);
    pie.printDate(0, 2, 80, 4.5, QStringLiteral("dd/mm/yyyy hh:nn")).size(7);
    pie.pageNumber(116, 2, 80, 4.5).right().size(7);
    return rep;
}

// Returns the reason the receipt cannot be printed, or empty when it can. The check for missing
// voucher lines runs only when a type is given; with a blank type, imprimirRecibo catches an empty
// receipt afterwards.
QString sinImpresion(const QSqlDatabase &db, const Seleccion &s)
{
    if (buscar(db, s.compania, s.caja, s.numero, s.tipo).isEmpty())
        return QStringLiteral("Recibo no Existe");
    // SELECT FIRST 1 1 returns a row only when at least one voucher line exists. Otherwise the
    // QVariant is invalid, which marks the receipt as voided, since voiding removes its lines.
    const QVariant lineas = Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? "
                                                          "AND CODIGOTIPOCOMPROBANTE = ? AND NUMEROCOMPROBANTE = ?"),
                                       {s.compania.trimmed(), s.tipo.trimmed(), s.numero});
    if (!s.tipo.trimmed().isEmpty() && !lineas.isValid())
        return QStringLiteral("El recibo de caja %1 no tiene movimientos (anulado)").arg(s.numero);
    return {};
}

// Prints the selected receipt to `path`. On a refusal it returns false and puts the message in
// `error` when a pointer is given.
bool imprimirRecibo(const QSqlDatabase &db, const Seleccion &s, const QString &path, QString *error)
{
    const QString falta = sinImpresion(db, s);
    if (!falta.isEmpty()) {
        if (error)
            *error = falta;
        return false;
    }
    std::unique_ptr<RecordSource> src = fuenteRecibo(db, s);
    // This second guard covers the blank-type case that sinImpresion lets through: a receipt with
    // no voucher lines gives no records and is reported as voided.
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("El recibo de caja %1 no tiene movimientos (anulado)").arg(s.numero);
        return false;
    }
    // The test above used up the first record, so the source is rewound before rendering starts
    // from the beginning.
    src->rewind();
    return renderToFile(definicionRecibo(db, s), *src, path, error);
}

// Lists the receipt vouchers of one type in the range, one row per group of number, date,
// document, account and party, adding up the debit amounts of the D lines. A voucher that debits
// two accounts therefore shows up twice under the same number.
std::unique_ptr<RecordSource> fuenteListado(const QSqlDatabase &db, const Rango &r)
{
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT M.NUMEROCOMPROBANTE, M.FECHA, M.DOCUMENTO, P.DESCRIPCION, T.RAZONSOCIAL, "
                       "SUM(M.VALORDEBITO) FROM MOVIMIENTOCONTABLE M "
                       "LEFT JOIN PLANUNICOCUENTAS P ON P.CUENTA = M.CUENTA "
                       "LEFT JOIN TERCEROS T ON T.NIT = M.NIT "
                       "WHERE M.CODIGOCOMPANIA = ? AND M.CODIGOTIPOCOMPROBANTE = ? AND M.TIPO = 'D' "
                       "AND M.FECHA >= ? AND M.FECHA < ? "
                       "GROUP BY M.NUMEROCOMPROBANTE, M.FECHA, M.DOCUMENTO, P.DESCRIPCION, T.RAZONSOCIAL "
                       "ORDER BY M.NUMEROCOMPROBANTE"),
        {r.compania, r.tipo, inicioDia(r.desde), inicioDia(r.hasta.addDays(1))});
    QVector<QVariantMap> rows;
    while (Db::next(q))
        rows.append(QVariantMap{{QStringLiteral("NUMERO"), q.value(0).toInt()},
                                {QStringLiteral("FECHA"), q.value(1).toDateTime().date()},
                                {QStringLiteral("DOCUMENTO"), Db::text(q, 2)},
                                {QStringLiteral("CUENTA"), Db::text(q, 3)},
                                {QStringLiteral("TERCERO"), Db::text(q, 4)},
                                {QStringLiteral("VALOR"), q.value(5).toDouble()}});
    return std::make_unique<ListSource>(rows);
}

Report definicionListado(const QSqlDatabase &db, const Rango &r)
{
    // The company name, NIT and voucher-type description come from the same reader the voucher
    // report uses. When the type has no description, the title falls back to "Recibos de Caja".
    const Empresa e = leerEmpresa(db, r.compania, r.tipo);
    Report rep;
    rep.setTitle(e.tipoDescripcion.isEmpty() ? QStringLiteral("Recibos de Caja") : e.tipoDescripcion);
    rep.setPaper(Paper::Letter).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    Band &head = rep.pageHeader(26);
    head.label(0, 0, kFin, 7, e.nombre).center().bold().size(12);
    head.label(0, 7, kFin, 5, e.nit).center();
    head.label(0, 12, kFin, 6, e.tipoDescripcion).center().bold().size(10);
    head.label(0, 19, 20, 5, QStringLiteral("De Fecha")).bold();
    head.label(20, 19, 30, 5, Fmt::formatDate(QStringLiteral("dd mmm yyyy"), r.desde));
    head.label(52, 19, 18, 5, QStringLiteral("A Fecha")).bold();
    head.label(70, 19, 30, 5, Fmt::formatDate(QStringLiteral("dd mmm yyyy"), r.hasta));
    head.printDate(110, 19, 50, 5, QStringLiteral("dd/mm/yyyy")).right();
    head.pageNumber(160, 19, 36, 5, QStringLiteral("Pagina : %1")).right();
    head.line(0, 25, kFin, 25).pen(0.4);
    Band &cols = rep.columnHeader(6);
    cols.label(0, 0, 18, 5, QStringLiteral("Numero")).bold().right();
    cols.label(21, 0, 24, 5, QStringLiteral("Fecha")).bold();
    cols.label(46, 0, 24, 5, QStringLiteral("Documento")).bold();
    cols.label(71, 0, 50, 5, QStringLiteral("Cuenta")).bold();
    cols.label(122, 0, 46, 5, QStringLiteral("Tercero")).bold();
    cols.label(168, 0, 28, 5, QStringLiteral("Valor")).bold().right();
    Band &d = rep.detail(5);
    d.field(0, 0, 18, 5, QStringLiteral("NUMERO")).right();
    d.field(21, 0, 24, 5, QStringLiteral("FECHA"), QStringLiteral("dd mmm yyyy"));
    d.field(46, 0, 24, 5, QStringLiteral("DOCUMENTO"));
    d.field(71, 0, 50, 5, QStringLiteral("CUENTA")).size(7);
    d.field(122, 0, 46, 5, QStringLiteral("TERCERO")).size(7);
    // The listing shows whole amounts with thousands separators and no decimals, unlike the
    // receipt voucher.
    d.field(168, 0, 28, 5, QStringLiteral("VALOR"), QStringLiteral("###,###.")).right();
    Band &sum = rep.summary(8);
    sum.line(140, 1, kFin, 1).pen(0.3);
    sum.label(122, 2, 40, 5, QStringLiteral("TOTAL")).bold();
    // The summary adds VALOR over every row of the listing, so the total equals the sum of the
    // debit lines shown.
    sum.sum(150, 2, 46, 5, QStringLiteral("VALOR"), QStringLiteral("###,###.")).bold().right();
    return rep;
}

// Renders even when the range has no receipts, which produces a report with headers and no lines.
bool imprimirListado(const QSqlDatabase &db, const Rango &r, const QString &path, QString *error)
{
    std::unique_ptr<RecordSource> src = fuenteListado(db, r);
    return renderToFile(definicionListado(db, r), *src, path, error);
}

QString facturaNoExiste(int consecutivo)
{
    return QStringLiteral("Factura No Existe ") + QString::number(consecutivo);
}

// Reads one CXC invoice by company and consecutive number, with the customer's name taken from
// TERCEROS. When no row matches, existe stays false and the other fields keep their defaults.
FacturaCxc facturaCxc(const QSqlDatabase &db, const QString &compania, int consecutivo)
{
    FacturaCxc f;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT X.CONSECUTIVO, X.NUMERODOCUMENTO, X.NITCLIENTE, T.RAZONSOCIAL, "
                                          "X.CUENTACAUSADA, X.FECHA, X.FECHAVENCIMIENTO, X.VALOR, X.APAGAR, X.STATUS, "
                                          "X.DETALLE FROM CXC X LEFT JOIN TERCEROS T ON T.NIT = X.NITCLIENTE "
                                          "WHERE X.CODIGOCOMPANIA = ? AND X.CONSECUTIVO = ?"),
                           {compania, consecutivo});
    if (!Db::next(q))
        return f;
    f.existe = true;
    f.consecutivo = q.value(0).toInt();
    f.documento = Db::text(q, 1);
    f.nit = q.value(2).toDouble();
    f.cliente = Db::text(q, 3);
    f.cuenta = Db::text(q, 4);
    f.fecha = q.value(5).toDateTime().date();
    f.vencimiento = q.value(6).toDateTime().date();
    f.valor = q.value(7).toDouble();
    f.aPagar = q.value(8).toDouble();
    f.status = Db::text(q, 9);
    f.detalle = Db::text(q, 10);
    return f;
}

// All ledger lines on the invoice's account and document number, from any voucher type and any
// NIT, in date order, then by voucher type, number and item.
QVector<Movimiento> movimientosFactura(const QSqlDatabase &db, const QString &compania, const FacturaCxc &f)
{
    QVector<Movimiento> r;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, DETALLE, TIPO, VALOR "
                                          "FROM MOVIMIENTOCONTABLE WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND "
                                          "DOCUMENTO = ? ORDER BY FECHA, CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, ITEM"),
                           {compania, f.cuenta, f.documento});
    while (Db::next(q)) {
        Movimiento m;
        m.tipo = Db::text(q, 0);
        m.numero = q.value(1).toInt();
        m.fecha = q.value(2).toDateTime().date();
        m.detalle = Db::text(q, 3);
        const bool debito = Db::text(q, 4) == QLatin1String("D");
        (debito ? m.debito : m.credito) = q.value(5).toDouble();
        r.append(m);
    }
    return r;
}

} // namespace RecibosReport
