/*
 * Builds and renders two printed reports over a company's imputation form: the plan, listing each
 * payment type with its operation and counter accounts, and the month's report, which groups each
 * type's expense rows with totals per type and for the whole report. Each public entry pairs an
 * SQL record source with a report definition. plan() and informe() first probe the source with
 * next() and refuse with a Spanish message when no row comes, then rewind so rendering starts at
 * the first record. Both reports share cabecera() for the page header: the title, the company
 * name, its NIT line and the page number.
 */
#include "RendicionReport.h"

#include "Engine.h"
#include "Format.h"

using namespace Rpt;

namespace RendicionReport {

namespace {

// Pattern for every amount cell: thousands grouping and two decimals.
const QString kMoneda = QStringLiteral("###,###.00");
// Width every band is laid out across; it equals 215.9, Letter's width in millimetres, less the
// two 10s passed to setMargins.
constexpr double kAncho = 195.9;

// The NIT is formatted with the "###,###" pattern, and "-" plus the check digit is added only when
// DV is not empty.
QString encabezadoCompania(const Record &r)
{
    QString nit = Fmt::formatFloat(QStringLiteral("###,###"), r.number(QStringLiteral("NIT")));
    const QString dv = r.text(QStringLiteral("DV"));
    if (!dv.isEmpty())
        nit += QLatin1Char('-') + dv;
    return QStringLiteral("Nit: ") + nit;
}

// Title, company, NIT and year, over every page.
void cabecera(Report &rep, Band &t, const QString &titulo)
{
    // The title sits at the top, with the company name and the NIT line below it, read from the
    // current record; the page number takes the right-most 40 units of the first row, over the
    // title's span.
    rep.setTitle(titulo);
    t.label(0, 0, kAncho, 7, titulo).bold().center().size(12);
    t.field(0, 7, kAncho, 5, QStringLiteral("NOMBRE")).bold().center();
    t.expr(0, 12, kAncho, 5, encabezadoCompania).center();
    t.pageNumber(kAncho - 40, 0, 40, 5).right().size(7);
}

} // namespace

// An invalid date gives an empty string, so the report then prints "Periodo " with nothing after
// it.
QString periodoDe(const QDate &fecha)
{
    return fecha.isValid() ? Fmt::formatDate(QStringLiteral("mmmm yyyy"), fecha) : QString();
}

// One row per payment type; the company columns repeat on every row so the page header can read
// NOMBRE, NIT, DV and ANO from any record.
std::unique_ptr<RecordSource> fuentePlan(const QSqlDatabase &db, const QString &compania)
{
    return std::make_unique<SqlSource>(
        db,
        QStringLiteral("SELECT F.ITEM, F.TIPO, F.DESCRIPCION, F.CUENTADB, F.CUENTACR, C.NOMBRE, C.NIT, C.DV, C.ANO "
                       "FROM FORMULARIOIMPUTACION F JOIN COMPANIA C ON C.CODIGOCOMPANIA = F.CODIGOCOMPANIA "
                       "WHERE F.CODIGOCOMPANIA = ? ORDER BY F.ITEM, F.TIPO"),
        QVariantList{compania});
}

Report definicionPlan()
{
    Report rep;
    rep.setPaper(Paper::Letter);
    rep.setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 8);
    // Left edges of the four columns; each field's width stops short of the next column's edge,
    // and the last one runs to kAncho.
    constexpr double kItem = 0, kDescripcion = 16, kCuentaDb = 120, kCuentaCr = 158;
    Band &t = rep.pageHeader(32);
    cabecera(rep, t, QStringLiteral("PLAN INFORME MENSUAL"));
    t.expr(0, 17, kAncho, 5, [](const Record &r) { return QStringLiteral("Vigencia ") + r.text(QStringLiteral("ANO")); })
        .center();
    t.line(0, 24, kAncho, 24).pen(0.3);
    t.label(kItem, 25.5, 14, 5, QStringLiteral("Item")).bold();
    t.label(kDescripcion, 25.5, 100, 5, QStringLiteral("Descripciòn")).bold();
    t.label(kCuentaDb, 25.5, 36, 5, QStringLiteral("Cuenta Operaciòn")).bold();
    t.label(kCuentaCr, 25.5, kAncho - kCuentaCr, 5, QStringLiteral("Contra Partida")).bold();
    t.line(0, 31, kAncho, 31).pen(0.2);

    Band &d = rep.detail(5);
    d.field(kItem, 0, 12, 4.8, QStringLiteral("ITEM")).right();
    d.field(kDescripcion, 0, 102, 4.8, QStringLiteral("DESCRIPCION"));
    d.field(kCuentaDb, 0, 36, 4.8, QStringLiteral("CUENTADB"));
    d.field(kCuentaCr, 0, kAncho - kCuentaCr, 4.8, QStringLiteral("CUENTACR"));

    Band &s = rep.summary(10);
    s.line(0, 1, kAncho, 1).pen(0.3);
    s.label(0, 3, kAncho, 5, QStringLiteral("Fin Reporte")).bold().center();
    return rep;
}

bool plan(const QSqlDatabase &db, const QString &compania, const QString &path, QString *error)
{
    std::unique_ptr<RecordSource> src = fuentePlan(db, compania);
    // The probe consumes the first record, so an empty result is found without rendering an empty
    // report.
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("La compañía %1 no tiene tipos de pago en el formulario de imputación").arg(compania);
        return false;
    }
    // Returns to the record the probe consumed; otherwise rendering would start past it.
    src->rewind();
    return renderToFile(definicionPlan(), *src, path, error);
}

// The LEFT JOIN keeps a payment type with no expense rows, which comes once with NULL row columns.
// GRUPO joins ITEM and TIPO with "|" (item 1, kind "A" gives "1|A"), one key per type for the
// grouping. Ordering by CUENTADB first keeps the types that share an operation account next to
// each other.
std::unique_ptr<RecordSource> fuenteInforme(const QSqlDatabase &db, const QString &compania)
{
    return std::make_unique<SqlSource>(
        db,
        QStringLiteral("SELECT F.ITEM, F.TIPO, TRIM(CAST(F.ITEM AS VARCHAR(12))) || '|' || F.TIPO AS GRUPO, "
                       "F.DESCRIPCION AS TIPODESCRIPCION, F.CUENTADB, F.CUENTAIVA, F.CUENTARTF, F.CUENTAICA, "
                       "F.CUENTACR, D.CONSECUTIVO, D.DESCRIPCION, D.CCONIT, D.DOCUMENTO, D.VALOR, D.IVA, D.RTFFUENTE, "
                       "D.ICA, D.PORPAGAR, C.NOMBRE, C.NIT, C.DV, C.ANO "
                       "FROM FORMULARIOIMPUTACION F JOIN COMPANIA C ON C.CODIGOCOMPANIA = F.CODIGOCOMPANIA "
                       "LEFT JOIN FORMULARIOIMPUTACIOND D ON D.CODIGOCOMPANIA = F.CODIGOCOMPANIA AND D.ITEM = F.ITEM "
                       "AND D.TIPO = F.TIPO WHERE F.CODIGOCOMPANIA = ? "
                       "ORDER BY F.CUENTADB, F.ITEM, F.TIPO, D.CONSECUTIVO"),
        QVariantList{compania});
}

Report definicionInforme(const QString &periodo)
{
    Report rep;
    rep.setPaper(Paper::Letter);
    rep.setMargins(10, 8, 10, 8);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5);
    // The five amount columns share the width right of the detail: (195.9 - 76) / 5 = 23.98 each.
    constexpr double kDetalle = 0, kMontos = 76, kW = (kAncho - kMontos) / 5;
    const QStringList titulos = {QStringLiteral("Valor"), QStringLiteral("Iva"), QStringLiteral("Rte Fuente"),
                                 QStringLiteral("Ica"), QStringLiteral("Neto")};
    const QStringList montos = {QStringLiteral("VALOR"), QStringLiteral("IVA"), QStringLiteral("RTFFUENTE"),
                                QStringLiteral("ICA"), QStringLiteral("PORPAGAR")};
    const QStringList cuentas = {QStringLiteral("CUENTADB"), QStringLiteral("CUENTAIVA"), QStringLiteral("CUENTARTF"),
                                 QStringLiteral("CUENTAICA"), QStringLiteral("CUENTACR")};

    Band &t = rep.pageHeader(32);
    cabecera(rep, t, QStringLiteral("INFORME MENSUAL DE CUENTAS"));
    t.expr(0, 17, kAncho / 2 - 2, 5, [](const Record &r) {
         return QStringLiteral("Vigencia ") + r.text(QStringLiteral("ANO"));
     }).right();
    t.label(kAncho / 2 + 2, 17, kAncho / 2 - 2, 5, QStringLiteral("Periodo ") + periodo);
    t.line(0, 24, kAncho, 24).pen(0.3);
    t.label(kDetalle, 25.5, kMontos, 5, QStringLiteral("Detalle")).bold();
    for (int i = 0; i < 5; ++i)
        t.label(kMontos + i * kW, 25.5, kW, 5, titulos.at(i)).bold().right();
    t.line(0, 31, kAncho, 31).pen(0.2);

    // A group breaks each time GRUPO changes, which the query's ordering makes once per payment
    // type.
    Group &g = rep.group(QStringLiteral("GRUPO"));
    Band &h = g.header(11);
    h.expr(0, 1, kMontos, 5, [](const Record &r) {
         return r.text(QStringLiteral("ITEM")) + QStringLiteral("  ") + r.text(QStringLiteral("TIPODESCRIPCION"));
     }).bold();
    // Under the type's title, each account is printed in the column of the amount it receives:
    // CUENTADB over Valor, CUENTAIVA over Iva, and so on to CUENTACR over Neto.
    for (int i = 0; i < 5; ++i)
        h.field(kMontos + i * kW, 5.5, kW, 4.5, cuentas.at(i)).right().italic();

    // A type without expenses comes from the LEFT JOIN as a row with NULL CONSECUTIVO; it still
    // opens its group but prints no detail line.
    auto hayGasto = [](const Record &r) { return !r.value(QStringLiteral("CONSECUTIVO")).isNull(); };
    Band &d = rep.detail(4.6);
    d.printWhen(hayGasto);
    d.field(kDetalle + 4, 0, kMontos - 4, 4.5, QStringLiteral("DESCRIPCION"));
    for (int i = 0; i < 5; ++i)
        d.field(kMontos + i * kW, 0, kW, 4.5, montos.at(i), kMoneda).right();

    Band &f = g.footer(8);
    f.line(kMontos, 0.5, kAncho, 0.5).pen(0.2);
    f.expr(kDetalle, 1.5, kMontos, 5, [](const Record &r) {
         return QStringLiteral("Total ") + r.text(QStringLiteral("TIPODESCRIPCION"));
     }).bold();
    // Per-group sums reset on each GRUPO change, giving one total line per payment type.
    for (int i = 0; i < 5; ++i)
        f.sum(kMontos + i * kW, 1.5, kW, 5, montos.at(i), kMoneda).bold().right().perGroup(QStringLiteral("GRUPO"));

    Band &s = rep.summary(10);
    s.line(kMontos, 1, kAncho, 1).pen(0.3);
    s.label(kDetalle, 2.5, kMontos, 5, QStringLiteral("TOTAL GENERAL")).bold();
    // Running sums over every record, printed once at the end as the grand total.
    for (int i = 0; i < 5; ++i)
        s.sum(kMontos + i * kW, 2.5, kW, 5, montos.at(i), kMoneda).bold().right().perReport();
    return rep;
}

bool informe(const QSqlDatabase &db, const QString &compania, const QString &periodo, const QString &path,
             QString *error)
{
    std::unique_ptr<RecordSource> src = fuenteInforme(db, compania);
    // Same probe and rewind as plan(): no payment types means no file and a Spanish refusal.
    if (!src->next()) {
        if (error)
            *error = QStringLiteral("La compañía %1 no tiene tipos de pago en el formulario de imputación").arg(compania);
        return false;
    }
    src->rewind();
    return renderToFile(definicionInforme(periodo), *src, path, error);
}

} // namespace RendicionReport
