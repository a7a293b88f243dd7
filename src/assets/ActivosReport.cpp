/*
 * Builds the fixed-asset listing for one company, either as a report layout with its records or as
 * spreadsheet cells. filas is the single data path: it checks the company, reads the register
 * joined to cost centres and the account plan, then adds each asset's booked depreciation. informe
 * and llenarHoja both start from its rows. informe lays out a page header, a group per cost centre
 * with header, detail and footer totals, and a report summary, then hands the rows over as maps
 * whose keys must match the field names used in the bands. llenarHoja writes the same columns and
 * computes the centre and general totals itself while walking the rows.
 */
#include "ActivosReport.h"

#include "Database.h"
#include "Sheet.h"

#include <QSqlQuery>

namespace ActivosReport {

namespace {

// Number format shared by every amount cell and every total of the printed report.
const QString kMonto = QStringLiteral("###,###.");
constexpr double kAncho = 259.4;   // letter, landscape, inside the margins

} // namespace

// Joins the labels and the asset's fields without trimming, so an empty brand, model or serial
// still leaves its label in the line.
QString lineaDescripcion(const Activo &a)
{
    return a.descripcion + QStringLiteral(" Marca ") + a.marca + QStringLiteral(" Modelo ") + a.modelo
           + QStringLiteral(" Serie") + a.numeroDeSerie;
}

QVector<Fila> filas(const QSqlDatabase &db, const QString &compania, const QString &desde, const QString &hasta)
{
    // An empty code fails before any query; an unknown company throws ActivosError, so neither
    // caller builds output for it.
    const QString cia = compania.trimmed();
    if (cia.isEmpty()
        || !Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {cia}).isValid())
        throw ActivosError(QStringLiteral("No existe la compañía %1").arg(cia));
    QString sql = QStringLiteral(
        "SELECT A.CODIGO, A.CUENTA, A.DESCRIPCION, A.MARCA, A.MODELO, A.NUMERODESERIE, A.CODIGOCENTROCOSTO, "
        "A.SALDOINICIAL, A.FECHAADQUISICION, A.VALORCOMPRA, C.DESCRIPCION, P.CUENTADEPRECIACIONCR "
        "FROM ACTIVOSFIJOS A JOIN CENTROCOSTO C ON (C.CODIGOCENTROCOSTO = A.CODIGOCENTROCOSTO) "
        "LEFT JOIN PLANUNICOCUENTAS P ON (P.CUENTA = A.CUENTA) "
        "WHERE A.CODIGOCOMPANIA = ?");
    QVariantList v = {cia};
    // Each bound is trimmed and compared as text, inclusive; an empty bound adds no condition.
    // With desde "02" and hasta empty, only centres whose code sorts at or after "02" are listed.
    // Parameters are appended in the same order as their placeholders.
    if (!desde.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND A.CODIGOCENTROCOSTO >= ?");
        v << desde.trimmed();
    }
    if (!hasta.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND A.CODIGOCENTROCOSTO <= ?");
        v << hasta.trimmed();
    }
    // Sorting by centre description, then centre code, keeps each centre's assets contiguous even
    // when two centres share a description; both the report group and the sheet's total rows rely
    // on that.
    sql += QStringLiteral(" ORDER BY C.DESCRIPCION, A.CODIGOCENTROCOSTO, A.CODIGO");
    QSqlQuery q = Db::exec(db, sql, v);
    QVector<Fila> out;
    while (Db::next(q)) {
        Fila f;
        f.activo.compania = cia;
        f.activo.codigo = Db::text(q, 0);
        f.activo.cuenta = Db::text(q, 1);
        f.activo.descripcion = Db::text(q, 2);
        f.activo.marca = Db::text(q, 3);
        f.activo.modelo = Db::text(q, 4);
        f.activo.numeroDeSerie = Db::text(q, 5);
        f.activo.centroCosto = Db::text(q, 6);
        f.activo.cantidad = Db::number(q, 7);
        f.activo.fechaAdquisicion = q.value(8).toDate();
        f.activo.valorCompra = Db::number(q, 9);
        f.nombreCentro = Db::text(q, 10);
        // The LEFT JOIN keeps assets whose account has no plan row; the loop below skips any asset
        // whose credit account reads as empty.
        f.cuentaDepreciacionCr = Db::text(q, 11);
        out.append(f);
    }
    // A second pass, after the cursor is exhausted, issues one sum query per asset. Rows without a
    // credit account keep depreciado at 0, so their book value equals the purchase value.
    for (Fila &f : out) {
        if (f.cuentaDepreciacionCr.isEmpty())
            continue;
        f.depreciado = Db::scalar(db,
                                  QStringLiteral("SELECT SUM(VALORCREDITO) DEPRECIADO FROM MOVIMIENTOCONTABLE "
                                                 "WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND PLACA = ?"),
                                  {cia, f.cuentaDepreciacionCr, f.activo.codigo.left(10)})
                           .toDouble();
    }
    return out;
}

BalanceReports::Informe informe(const QSqlDatabase &db, const QString &compania, const QString &desde,
                                const QString &hasta)
{
    // Reading the rows first means an unknown company throws before any layout work.
    const QVector<Fila> rows = filas(db, compania, desde, hasta);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, compania.trimmed());
    // The company's ANO value is printed after "Vigencia" in the header.
    const QString ano = Db::valueText(
        Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania.trimmed()}));
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("ACTIVOS FIJOS"));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7);
    Rpt::Band &h = rep.pageHeader(22);
    h.label(0, 0, kAncho, 6, QStringLiteral("ACTIVOS FIJOS")).center().bold().size(11);
    h.label(0, 6, kAncho, 5, e.nombre).center().bold().size(9);
    h.label(0, 11, kAncho, 4.5, QStringLiteral("Nit: ") + e.nit).center().size(8);
    h.label(0, 16, 60, 4, QStringLiteral("Vigencia ") + ano).size(8);
    // The print date spans the middle 30% of the width, from 0.35 to 0.65 of kAncho (about 90.8 to
    // 168.6); the page number takes the last 60 units, from 199.4 to 259.4.
    h.printDate(kAncho * 0.35, 16, kAncho * 0.3, 4, QStringLiteral("'Impreso : 'dd/mm/yyyy hh:nn")).center().size(7);
    h.pageNumber(kAncho - 60, 16, 60, 4, QStringLiteral("Pagina : %1")).right().size(7);

    // placa, description, account, purchase value, date, depreciated, book value
    const double xPlaca = 0, xDesc = 24, xCuenta = 136, xCompra = 160, xFecha = 186, xDep = 208, xLibro = 234;
    // Amount columns are 25.4 wide; each start plus its width stays inside kAncho, e.g. xLibro 234
    // + 25.4 = 259.4.
    const double wMonto = 25.4;
    // The group breaks on CODIGOCENTROCOSTO, the same key the records carry, so its header and
    // footer repeat once per centre in the order filas sorted them.
    Rpt::Group &g = rep.group(QStringLiteral("CODIGOCENTROCOSTO"));
    Rpt::Band &gh = g.header(11);
    gh.field(0, 0.5, 16, 4.5, QStringLiteral("CODIGOCENTROCOSTO")).bold();
    gh.field(16, 0.5, 120, 4.5, QStringLiteral("NOMBRECENTRO")).bold();
    gh.label(xPlaca, 6, 24, 4, QStringLiteral("Placa")).bold();
    gh.label(xDesc, 6, 110, 4, QStringLiteral("Descripcion   Marca Modelo Numero de Serie")).bold();
    gh.label(xCuenta, 6, 24, 4, QStringLiteral("Cuenta")).bold();
    gh.label(xCompra, 6, wMonto, 4, QStringLiteral("Valor Compra")).bold().right();
    gh.label(xFecha, 6, 21, 4, QStringLiteral("Fecha Compra")).bold().right();
    gh.label(xDep, 6, wMonto, 4, QStringLiteral("Valor Depreciado")).bold().right();
    gh.label(xLibro, 6, wMonto, 4, QStringLiteral("Valor Libro")).bold().right();
    gh.line(0, 10.5, kAncho, 10.5);
    // Every field name in the detail must be a key of the records built below; LINEA and LIBRO
    // exist only in those maps.
    Rpt::Band &d = rep.detail(4);
    d.field(xPlaca, 0, 23, 4, QStringLiteral("CODIGO"));
    d.field(xDesc, 0, 111, 4, QStringLiteral("LINEA"));
    d.field(xCuenta, 0, 24, 4, QStringLiteral("CUENTA"));
    d.field(xCompra, 0, wMonto, 4, QStringLiteral("VALORCOMPRA"), kMonto).right();
    d.field(xFecha, 0, 21, 4, QStringLiteral("FECHAADQUISICION"), QStringLiteral("dd/mm/yyyy")).right();
    d.field(xDep, 0, wMonto, 4, QStringLiteral("DEPRECIADO"), kMonto).right();
    d.field(xLibro, 0, wMonto, 4, QStringLiteral("LIBRO"), kMonto).right();
    Rpt::Band &gf = g.footer(7);
    gf.line(xCompra, 0.5, kAncho, 0.5);
    // The footer caption is computed from the record's NOMBRECENTRO rather than printed as a plain
    // field.
    gf.expr(xDesc, 1.5, 130, 4.5, [](const Rpt::Record &r) { return QVariant(QStringLiteral("Total Centro ") + r.text(QStringLiteral("NOMBRECENTRO"))); }).bold();
    // The group sums restart for each centre, while the summary's perReport sums accumulate over
    // every record to give the general total.
    gf.sum(xCompra, 1.5, wMonto, 4.5, QStringLiteral("VALORCOMPRA"), kMonto).right().bold();
    gf.sum(xDep, 1.5, wMonto, 4.5, QStringLiteral("DEPRECIADO"), kMonto).right().bold();
    gf.sum(xLibro, 1.5, wMonto, 4.5, QStringLiteral("LIBRO"), kMonto).right().bold();
    Rpt::Band &s = rep.summary(8);
    s.line(xCompra, 0.5, kAncho, 0.5);
    s.label(xDesc, 2, 100, 5, QStringLiteral("TOTAL GENERAL")).bold();
    s.sum(xCompra, 2, wMonto, 5, QStringLiteral("VALORCOMPRA"), kMonto).right().bold().perReport();
    s.sum(xDep, 2, wMonto, 5, QStringLiteral("DEPRECIADO"), kMonto).right().bold().perReport();
    s.sum(xLibro, 2, wMonto, 5, QStringLiteral("LIBRO"), kMonto).right().bold().perReport();

    // One map per row; VALORCOMPRA, DEPRECIADO and LIBRO stay numeric so the sums and kMonto
    // apply, and the date stays a QDate for its dd/mm/yyyy format.
    QVector<QVariantMap> records;
    for (const Fila &f : rows)
        records.append(QVariantMap{{QStringLiteral("CODIGOCENTROCOSTO"), f.activo.centroCosto},
                                   {QStringLiteral("NOMBRECENTRO"), f.nombreCentro},
                                   {QStringLiteral("CODIGO"), f.activo.codigo},
                                   {QStringLiteral("LINEA"), lineaDescripcion(f.activo)},
                                   {QStringLiteral("CUENTA"), f.activo.cuenta},
                                   {QStringLiteral("VALORCOMPRA"), f.activo.valorCompra},
                                   {QStringLiteral("FECHAADQUISICION"), f.activo.fechaAdquisicion},
                                   {QStringLiteral("DEPRECIADO"), f.depreciado},
                                   {QStringLiteral("LIBRO"), f.valorLibro()}});
    // The source goes into the Informe under unique ownership, so returning inf hands both layout
    // and data to the caller.
    inf.fuente = std::make_unique<Rpt::ListSource>(records);
    return inf;
}

void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const QString &compania, const QString &desde,
                const QString &hasta)
{
    const QVector<Fila> rows = filas(db, compania, desde, hasta);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, compania.trimmed());
    // Rows 1 to 3 carry the title block, row 5 the column headings, and data starts at row 6; rows
    // and columns are 1-based.
    hoja.setText(1, 1, QStringLiteral("ACTIVOS FIJOS"));
    hoja.setText(2, 1, e.nombre);
    hoja.setText(3, 1, QStringLiteral("Nit: ") + e.nit);
    const QStringList cab{QStringLiteral("Centro de Costos"), QStringLiteral("Placa"),
                          QStringLiteral("Descripcion   Marca Modelo Numero de Serie"), QStringLiteral("Cuenta"),
                          QStringLiteral("Valor Compra"), QStringLiteral("Fecha Compra"),
                          QStringLiteral("Valor Depreciado"), QStringLiteral("Valor Libro")};
    for (int c = 0; c < cab.size(); ++c) {
        hoja.setText(5, c + 1, cab[c]);
        hoja.setBold(5, c + 1);
    }
    hoja.setBold(1, 1);
    hoja.setColumnWidth(1, 28);
    hoja.setColumnWidth(2, 12);
    hoja.setColumnWidth(3, 60);
    hoja.setColumnWidth(4, 12);
    // Text format on the account column keeps codes such as 15240501 as text instead of numbers.
    hoja.setColumnFormat(4, QStringLiteral("@"));
    // Purchase, depreciated and book value share a thousands-separated integer format.
    for (int c : {5, 7, 8}) {
        hoja.setColumnWidth(c, 16);
        hoja.setColumnFormat(c, QStringLiteral("#,##0"));
    }
    hoja.setColumnWidth(6, 12);
    int r = 6;
    // cCompra and cDep accumulate the current centre, compra and dep the whole sheet; book-value
    // totals are derived as purchase minus depreciation, which equals the sum of valorLibro.
    double compra = 0, dep = 0, cCompra = 0, cDep = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Fila &f = rows[i];
        hoja.setText(r, 1, f.activo.centroCosto + QStringLiteral(" ") + f.nombreCentro);
        hoja.setText(r, 2, f.activo.codigo);
        hoja.setText(r, 3, lineaDescripcion(f.activo));
        hoja.setText(r, 4, f.activo.cuenta);
        hoja.setNumber(r, 5, f.activo.valorCompra);
        // An invalid date leaves the cell empty.
        if (f.activo.fechaAdquisicion.isValid())
            hoja.setDate(r, 6, f.activo.fechaAdquisicion);
        hoja.setNumber(r, 7, f.depreciado);
        hoja.setNumber(r, 8, f.valorLibro());
        cCompra += f.activo.valorCompra;
        cDep += f.depreciado;
        ++r;
        // A centre ends at the last row or when the next row's centre code differs, which works
        // only because filas returns each centre's rows together. Example: three assets of centre
        // 01 on rows 6 to 8 put its total on row 9, and the next centre starts on row 11, after
        // one blank row.
        if (i + 1 == rows.size() || rows[i + 1].activo.centroCosto != f.activo.centroCosto) {
            hoja.setText(r, 3, QStringLiteral("Total Centro ") + f.nombreCentro);
            hoja.setNumber(r, 5, cCompra);
            hoja.setNumber(r, 7, cDep);
            hoja.setNumber(r, 8, cCompra - cDep);
            for (int c : {3, 5, 7, 8})
                hoja.setBold(r, c);
            compra += cCompra;
            dep += cDep;
            cCompra = cDep = 0;
            r += 2;
        }
    }
    // With no rows the general total lands on row 6 with zeros; otherwise it sits two rows below
    // the last centre total.
    hoja.setText(r, 3, QStringLiteral("TOTAL GENERAL"));
    hoja.setNumber(r, 5, compra);
    hoja.setNumber(r, 7, dep);
    hoja.setNumber(r, 8, compra - dep);
    for (int c : {3, 5, 7, 8})
        hoja.setBold(r, c);
}

} // namespace ActivosReport
