/*
 * Builds the loan reports from the PRESTAMOS table and the ledger. `lineas` is the common reader:
 * one row per loan, plus two sums of ledger credits for that loan. `porConsecutivo`, `porFondo`,
 * `estado` and `llenarHoja` all read from it, and `abiertos` filters it. Each printed report first
 * declares its bands and columns, then attaches a ListSource of QVariantMap records, and each
 * record key must equal a field name used in the bands. `orientacion` and `tablaTexto` render a
 * schedule held in memory. The company code always comes from the loan parameters, read through a
 * throwaway `Prestamos` built with user code 0.
 */
#include "PrestamosReport.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "Prestamos.h"
#include "Sheet.h"

#include <QSqlQuery>

namespace PrestamosReport {

namespace {

// The mask for every money field and every sum in the printed reports. `monto` applies the same
// mask to build plain text.
const QString kMonto = QStringLiteral("###,###.00");
// Printable width in mm of a landscape Letter page with 10 mm margins: 279.4 − 2·10 = 259.4. Every
// landscape report sizes its header lines and its last column to this width.
constexpr double kAncho = 259.4;

QString monto(double v)
{
    return Fmt::formatFloat(kMonto, v);
}

} // namespace

// Reads all loans ordered by number. The company code is bound twice, once for each `?` in the two
// subqueries. The first sum, `abonado`, adds the credits ('C') on the loan's capital account
// (P.CUENTA). The second, `intereses`, adds the credits on its interest account
// (CUENTAINTERESESD). Both subqueries keep only rows whose DOCUMENTO is the loan number as text
// and whose NIT is the loan's. COALESCE turns a loan with no such movements into 0, not NULL. If
// the parameters have no company, only ledger rows with an empty company code are summed.
QVector<Linea> lineas(const QSqlDatabase &db)
{
    const QString cia = Prestamos(db, 0).parametros().compania;
    QVector<Linea> r;
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT P.NUMEROPRESTAMO, P.NIT, T.RAZONSOCIAL, P.PLACA, P.FECHADESEMBOLSO, P.FECHA, P.INTERES, P.VALOR, "
        "P.NUMEROCUOTAS, P.AFILIADOSOCIO, P.TIPOPRESTAMO, P.STATUS, P.FECHAULTIMOPAGO, P.CAPITALPAGADO, "
        "(SELECT COALESCE(SUM(M.VALOR), 0) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = ? AND M.CUENTA = P.CUENTA "
        "  AND M.TIPO = 'C' AND M.DOCUMENTO = CAST(P.NUMEROPRESTAMO AS VARCHAR(10)) AND M.NIT = P.NIT), "
        "(SELECT COALESCE(SUM(M.VALOR), 0) FROM MOVIMIENTOCONTABLE M WHERE M.CODIGOCOMPANIA = ? "
        "  AND M.CUENTA = P.CUENTAINTERESESD AND M.TIPO = 'C' AND M.DOCUMENTO = CAST(P.NUMEROPRESTAMO AS VARCHAR(10)) "
        "  AND M.NIT = P.NIT) "
        "FROM PRESTAMOS P LEFT JOIN TERCEROS T ON (T.NIT = P.NIT) ORDER BY P.NUMEROPRESTAMO"),
        {cia, cia});
    while (Db::next(q)) {
        Linea l;
        l.numero = q.value(0).toInt();
        l.nit = Db::number(q, 1);
        // The join to TERCEROS is a LEFT JOIN, so a null name means the NIT has no third-party
        // row. In that case the text placeholder is shown instead of an empty name.
        l.beneficiario = q.value(2).isNull() ? QStringLiteral("No Existe Registro de Tercero") : Db::text(q, 2);
        l.placa = Db::text(q, 3);
        l.desembolso = q.value(4).toDate();
        l.fechaPago = q.value(5).toDate();
        l.interes = Db::number(q, 6);
        l.valor = Db::number(q, 7);
        l.cuotas = q.value(8).toInt();
        l.vinculo = Db::text(q, 9);
        l.tipo = Db::text(q, 10);
        l.status = Db::text(q, 11);
        // FECHAULTIMOPAGO is the column read into `ultimaCausacion`.
        l.ultimaCausacion = q.value(12).toDate();
        l.capitalPagado = Db::number(q, 13);
        // Columns 14 and 15 are the two subquery sums described above, not stored loan columns.
        l.abonado = Db::number(q, 14);
        l.intereses = Db::number(q, 15);
        r.append(l);
    }
    return r;
}

// Keeps only loans with status "N" and the given type. A `nit` of 0 means any borrower. The whole
// loan list is read and then filtered in memory.
QVector<Linea> abiertos(const QSqlDatabase &db, const QString &tipo, double nit)
{
    QVector<Linea> r;
    for (const Linea &l : lineas(db))
        if (l.status == QLatin1String("N") && l.tipo == tipo && (nit == 0 || l.nit == nit))
            r.append(l);
    return r;
}

// Prints the customer-guidance schedule for loan data `d` and instalments `cuotas` already
// computed in memory, so no loan row has to exist. A customer NIT missing from TERCEROS leaves
// name, address, phone and email blank, because the four strings stay empty.
BalanceReports::Informe orientacion(const QSqlDatabase &db, const Amortizacion::Datos &d,
                                    const QVector<Amortizacion::Cuota> &cuotas, double nitCliente)
{
    const QString cia = Prestamos(db, 0).parametros().compania;
    // Without loan parameters, the header falls back to the lowest company code in COMPANIA.
    const QString ciaInforme = cia.isEmpty()
        ? Db::valueText(Db::scalar(db, QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")))
        : cia;
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, ciaInforme);
    QString nombre, direccion, telefono, email;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT RAZONSOCIAL, DIRECCION, TELEFONO, EMAIL FROM TERCEROS WHERE NIT = ?"),
                           {nitCliente});
    if (Db::next(q)) {
        nombre = Db::text(q, 0);
        direccion = Db::text(q, 1);
        telefono = Db::text(q, 2);
        email = Db::text(q, 3);
    }
    // Releases the result set before the report is built, since `q` stays in scope until the
    // function returns.
    q.finish();
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    // Portrait Letter width less the margins: 215.9 − 20 = 195.9 mm.
    const double ancho = 195.9;
    rep.setTitle(QStringLiteral("INFORME ORIENTACIÓN AL CLIENTE"));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Portrait).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5);
    Rpt::Band &t = rep.title(52);
    t.label(0, 0, ancho, 6, e.nombre).center().bold().size(11);
    t.label(0, 6, ancho, 5, QStringLiteral("INFORME ORIENTACIÓN AL CLIENTE")).center().bold().size(10);
    t.label(0, 13, 110, 4.5, QStringLiteral("Nombre : ") + nombre);
    t.label(110, 13, 85, 4.5, QStringLiteral("Nit : ") + Fmt::formatFloat(QStringLiteral("###,###"), nitCliente));
    t.label(0, 18, 110, 4.5, QStringLiteral("Dirección : ") + direccion);
    t.label(110, 18, 85, 4.5, QStringLiteral("Teléfono : ") + telefono);
    t.label(0, 23, 110, 4.5, QStringLiteral("Email : ") + email);
    t.label(0, 29, ancho, 4.5, QStringLiteral("Interes a : ") + Fmt::formatFloat(QStringLiteral("0.00"), d.interes) + QStringLiteral("%"));
    t.label(0, 34, ancho, 4.5, QStringLiteral("Tipo Liquidacion : Cuota Fija,  Número De Cuotas ") + QString::number(d.cuotas));
    t.label(0, 39, ancho, 4.5, QStringLiteral("Valor a Prestar : $") + monto(d.valor));
    Rpt::Band &ch = rep.columnHeader(6);
    struct Col { double x, w; const char *titulo, *campo; };
    // Each entry gives the x position and width in mm, the column title, and the record key. A
    // detail field and its header label share the same x and w, so they line up.
    const Col cols[] = {{0, 14, "Cuota", "CUOTA"},          {14, 24, "Vencimiento", "FECHA"},
                        {38, 28, "Capital", "CAPITAL"},     {66, 28, "Intereses", "INTERES"},
                        {94, 26, "Seguro", "SEGURO"},       {120, 36, " A pagar", "PAGO"},
                        {156, 39.9, "Nuevo Saldo", "SALDO"}};
    Rpt::Band &det = rep.detail(4.5);
    ch.line(0, 0.3, ancho, 0.3);
    for (const Col &c : cols) {
        const QString campo = QString::fromLatin1(c.campo);
        // Columns starting at x ≥ 38 (Capital through Nuevo Saldo) are numeric, so they get right
        // alignment and the money mask. Cuota and Vencimiento arrive as preformatted strings.
        const bool num = c.x >= 38;
        auto &l = ch.label(c.x, 1, c.w, 4, QString::fromUtf8(c.titulo)).bold();
        if (num) {
            l.right();
            det.field(c.x, 0, c.w, 4.5, campo, kMonto).right();
        } else {
            det.field(c.x, 0, c.w, 4.5, campo);
        }
    }
    ch.line(0, 5.5, ancho, 5.5);
    Rpt::Band &s = rep.summary(40);
    s.line(38, 0.5, ancho, 0.5);
    s.label(0, 1.5, 38, 4.5, QStringLiteral("Totales")).bold();
    // Sums only the columns with 38 ≤ x < 150: Capital, Intereses, Seguro and " A pagar". Nuevo
    // Saldo, at x = 156, gets no total.
    for (const Col &c : cols)
        if (c.x >= 38 && c.x < 150)
            s.sum(c.x, 1.5, c.w, 4.5, QString::fromLatin1(c.campo), kMonto).right().bold().perReport();
    // Three 55 mm signature lines, each with a centred caption below it.
    s.line(5, 28, 60, 28);
    s.line(70, 28, 125, 28);
    s.line(135, 28, 190, 28);
    s.label(5, 29, 55, 4.5, QStringLiteral("GERENTE")).center();
    s.label(70, 29, 55, 4.5, QStringLiteral("ASOCIADO")).center();
    s.label(135, 29, 55, 4.5, QStringLiteral("REVISOR FISCAL")).center();
    Rpt::Band &pf = rep.pageFooter(6);
    pf.label(0, 1, 120, 4, QStringLiteral("Impreso : ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    pf.pageNumber(ancho - 60, 1, 60, 4).right();
    QVector<QVariantMap> records;
    // Cuota numbers and due dates go in as text because their fields have no mask. The money
    // values stay as doubles so the summary sums can add them.
    for (const Amortizacion::Cuota &c : cuotas)
        records.append(QVariantMap{{QStringLiteral("CUOTA"), QString::number(c.cuota)},
                                   {QStringLiteral("FECHA"), c.vencimiento.toString(QStringLiteral("dd/MM/yyyy"))},
                                   {QStringLiteral("CAPITAL"), c.capital},
                                   {QStringLiteral("INTERES"), c.interes},
                                   {QStringLiteral("SEGURO"), c.seguro},
                                   {QStringLiteral("PAGO"), c.valorPago()},
                                   {QStringLiteral("SALDO"), c.saldo}});
    inf.fuente = std::make_unique<Rpt::ListSource>(records);
    return inf;
}

namespace {

// Maps a link-type code to its group caption. Any code not in the table is shown as it is, for
// example "X" stays "X".
QString textoVinculo(const QString &v)
{
    static const QHash<QString, QString> textos{{QStringLiteral("A"), QStringLiteral("A Accionistas")},
                                                {QStringLiteral("P"), QStringLiteral("A Producido")},
                                                {QStringLiteral("F"), QStringLiteral("A Afiliados")},
                                                {QStringLiteral("G"), QStringLiteral("A Agencistas")},
                                                {QStringLiteral("O"), QStringLiteral("A Otros")}};
    return textos.value(v, v);
}

// The loan list; by link type with group totals when porFondo; only `solo` when set.
BalanceReports::Informe lista(const QSqlDatabase &db, bool porFondo, int solo)
{
    // All three report variants need the company for the header and the ledger sums. Without it
    // they refuse with a PrestamoError before building anything.
    const QString cia = Prestamos(db, 0).parametros().compania;
    if (cia.isEmpty())
        throw PrestamoError(QStringLiteral("Faltan los parámetros de préstamos (compañía, cuentas y comprobantes)"));
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, cia);
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    // A single-loan request takes precedence over `porFondo` when choosing the title.
    const QString titulo = solo ? QStringLiteral("Estado de Prestamo") : porFondo ? QStringLiteral("Reporte Por Fondo") : QStringLiteral("Prestamos Por Consecutivo");
    rep.setTitle(titulo);
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7);
    Rpt::Band &h = rep.pageHeader(17);
    h.label(0, 0, kAncho, 6, e.nombre).center().bold().size(11);
    h.label(0, 6, kAncho, 4.5, QStringLiteral("Nit: ") + e.nit).center().size(8.5);
    h.label(0, 11, kAncho, 5, titulo).center().bold().size(10);
    Rpt::Band &ch = rep.columnHeader(6);
    ch.line(0, 0.3, kAncho, 0.3);
    struct Col { double x, w; const char *titulo, *campo; bool monto; };
    const Col cols[] = {{0, 14, "Prestamo", "NUMERO", false},       {14, 22, "Nit", "NIT", false},
                        {36, 54, "Beneficiario", "NOMBRE", false},  {90, 12, "Placa", "PLACA", false},
                        {102, 20, "Fecha Desembolso", "DESEMBOLSO", false}, {122, 17, "Fecha Pago", "FECHAPAGO", false},
                        {139, 9, "%", "INTERES", false},            {148, 24, "Valor Prestamo", "VALOR", true},
                        {172, 11, "Cuotas", "CUOTAS", false},       {183, 25, "Valor Bonado", "ABONADO", true},
                        {208, 25, "Recaudo Intereses", "INTERESES", true}, {233, 26.4, "Saldo", "SALDO", true}};
    Rpt::Band &d = rep.detail(4);
    for (const Col &c : cols) {
        auto &l = ch.label(c.x, 1, c.w, 4, QString::fromUtf8(c.titulo)).bold();
        if (c.monto)
            l.right();
        if (c.monto)
            d.field(c.x, 0, c.w, 4, QString::fromLatin1(c.campo), kMonto).right();
        else
            d.field(c.x, 0, c.w, 4, QString::fromLatin1(c.campo));
    }
    ch.line(0, 5.5, kAncho, 5.5);
    // The group breaks on the FONDO record key, which holds the caption from `textoVinculo`. The
    // rows must therefore arrive sorted by link type, which the sort below provides.
    if (porFondo) {
        auto &g = rep.group(QStringLiteral("FONDO"));
        g.header(6).field(0, 1, 80, 5, QStringLiteral("FONDO")).bold();
        Rpt::Band &gf = g.footer(7);
        gf.line(148, 0.5, kAncho, 0.5);
        // Looks up each summed key by name in `cols` to reuse that column's position and width.
        // The group footer adds ABONADO, INTERESES and SALDO for each fund.
        for (const char *c : {"ABONADO", "INTERESES", "SALDO"})
            for (const Col &col : cols)
                if (QLatin1String(col.campo) == QLatin1String(c))
                    gf.sum(col.x, 1.5, col.w, 4.5, QString::fromLatin1(c), kMonto).right().bold().perGroup(QStringLiteral("FONDO"));
    }
    Rpt::Band &s = rep.summary(7);
    s.line(148, 0.5, kAncho, 0.5);
    s.label(148, 1.5, 30, 4.5, QStringLiteral("TOTAL")).bold();
    for (const char *c : {"ABONADO", "INTERESES", "SALDO"})
        for (const Col &col : cols)
            if (QLatin1String(col.campo) == QLatin1String(c))
                s.sum(col.x, 1.5, col.w, 4.5, QString::fromLatin1(c), kMonto).right().bold().perReport();
    Rpt::Band &pf = rep.pageFooter(6);
    pf.label(0, 1, 120, 4, QStringLiteral("Impreso : ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    pf.pageNumber(kAncho - 60, 1, 60, 4).right();

    QVector<Linea> ls = lineas(db);
    // With `solo` set, only that loan's line is kept. An unknown number refuses with
    // PrestamoError.
    if (solo) {
        QVector<Linea> uno;
        for (const Linea &l : ls)
            if (l.numero == solo)
                uno.append(l);
        if (uno.isEmpty())
            throw PrestamoError(QStringLiteral("Prestamos No Existe ") + QString::number(solo));
        ls = uno;
    }
    // The sort orders loans by the position of their link code in "APFGO", so "G" (3) follows "F"
    // (2). Because the sort is stable, loans keep their ascending-number order within each group.
    if (porFondo)
        std::stable_sort(ls.begin(), ls.end(), [](const Linea &a, const Linea &b) {
            return QStringLiteral("APFGO").indexOf(a.vinculo) < QStringLiteral("APFGO").indexOf(b.vinculo);
        });
    QVector<QVariantMap> records;
    // Each record carries every column key plus FONDO. FONDO is not printed in the detail band;
    // only the group header uses it.
    for (const Linea &l : ls)
        records.append(QVariantMap{{QStringLiteral("FONDO"), textoVinculo(l.vinculo)},
                                   {QStringLiteral("NUMERO"), QString::number(l.numero)},
                                   {QStringLiteral("NIT"), nitConDigito(l.nit)},
                                   {QStringLiteral("NOMBRE"), l.beneficiario},
                                   {QStringLiteral("PLACA"), l.placa},
                                   {QStringLiteral("DESEMBOLSO"), Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), l.desembolso)},
                                   {QStringLiteral("FECHAPAGO"), Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), l.fechaPago)},
                                   {QStringLiteral("INTERES"), Fmt::formatFloat(QStringLiteral("0.00"), l.interes)},
                                   {QStringLiteral("VALOR"), l.valor},
                                   {QStringLiteral("CUOTAS"), QString::number(l.cuotas)},
                                   {QStringLiteral("ABONADO"), l.abonado},
                                   {QStringLiteral("INTERESES"), l.intereses},
                                   {QStringLiteral("SALDO"), l.saldo()}});
    inf.fuente = std::make_unique<Rpt::ListSource>(records);
    return inf;
}

} // namespace

BalanceReports::Informe porConsecutivo(const QSqlDatabase &db)
{
    return lista(db, false, 0);
}

BalanceReports::Informe porFondo(const QSqlDatabase &db)
{
    return lista(db, true, 0);
}

// Starts from the single-loan list, so a missing loan has already thrown before the PRESTAMOS
// query below. The summary band then gains one listing per account, capital first and interest
// second. Each listing shows the credit movements matched by the same conditions as the `lineas`
// sums.
BalanceReports::Informe estado(const QSqlDatabase &db, int numero)
{
    BalanceReports::Informe inf = lista(db, false, numero);
    // The capital and interest payments under the loan's line.
    const QString cia = Prestamos(db, 0).parametros().compania;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NIT, CUENTA, CUENTAINTERESESD FROM PRESTAMOS WHERE NUMEROPRESTAMO = ?"),
                           {numero});
    // The row exists because `lista` found this loan number in the same table.
    Db::next(q);
    const double nit = Db::number(q, 0);
    const QString cuentas[2] = {Db::text(q, 1), Db::text(q, 2)};
    q.finish();
    // The movement lines start at y = 9, below the totals row that `lista` placed at 1.5 mm with a
    // height of 4.5 mm.
    Rpt::Band &s = inf.report.summary(0);
    double y = 9;
    for (int k = 0; k < 2; ++k) {
        s.label(0, y, 200, 5, (k == 0 ? QStringLiteral("Relacion Pago Capital ") : QStringLiteral("Relacion Pago Intereses "))
                                  + cuentas[k]).bold();
        y += 5;
        QSqlQuery m = Db::exec(db, QStringLiteral(
            "SELECT CODIGOTIPOCOMPROBANTE, NUMEROCOMPROBANTE, FECHA, ITEM, TIPO, VALOR FROM MOVIMIENTOCONTABLE "
            "WHERE CODIGOCOMPANIA = ? AND CUENTA = ? AND TIPO = 'C' AND DOCUMENTO = ? AND NIT = ? ORDER BY FECHA, NUMEROCOMPROBANTE"),
            {cia, cuentas[k], QString::number(numero), nit});
        while (Db::next(m)) {
            s.label(0, y, 20, 4.5, Db::text(m, 0));
            s.label(20, y, 25, 4.5, QString::number(m.value(1).toInt()));
            s.label(45, y, 25, 4.5, m.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")));
            s.label(70, y, 12, 4.5, QString::number(m.value(3).toInt()));
            s.label(82, y, 8, 4.5, Db::text(m, 4));
            s.label(90, y, 30, 4.5, monto(Db::number(m, 5))).right();
            // Each movement takes 4.5 mm, each account heading takes 5 mm, and each account
            // listing ends with a 3 mm gap.
            y += 4.5;
        }
        y += 3;
    }
    // The band grows to fit the lines plus 2 mm but never shrinks. For example, three capital
    // movements and no interest movements give y = 9 + 5 + 13.5 + 3 + 5 + 3 = 38.5, so the height
    // becomes 40.5 mm.
    s.height(std::max(s.heightMm, y + 2));
    return inf;
}

// Lists every instalment due on or before `hoy` whose status is not 'P', across all loans. The
// report is grouped by loan number, with capital, interest and total per loan.
BalanceReports::Informe morosos(const QSqlDatabase &db, const QDate &hoy)
{
    const QString cia = Prestamos(db, 0).parametros().compania;
    if (cia.isEmpty())
        throw PrestamoError(QStringLiteral("Faltan los parámetros de préstamos (compañía, cuentas y comprobantes)"));
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, cia);
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("Morosos"));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7);
    Rpt::Band &h = rep.pageHeader(17);
    h.label(0, 0, kAncho, 6, e.nombre).center().bold().size(11);
    h.label(0, 6, kAncho, 4.5, QStringLiteral("Nit: ") + e.nit).center().size(8.5);
    h.label(0, 11, kAncho, 5, QStringLiteral("Morosos")).center().bold().size(10);
    Rpt::Band &ch = rep.columnHeader(6);
    ch.line(0, 0.3, kAncho, 0.3);
    struct Col { double x, w; const char *titulo, *campo; bool monto; };
    const Col cols[] = {{0, 24, "Nit", "NIT", false},           {24, 70, "Beneficiario", "NOMBRE", false},
                        {94, 16, "Prestamo", "NUMERO", false},  {110, 12, "Cuota", "CUOTA", false},
                        {122, 24, "Vencimiento", "FECHA", false}, {146, 18, "Dias", "DIAS", false},
                        {164, 30, "Capital", "CAPITAL", true},  {194, 30, "Intereses", "INTERESES", true},
                        {224, 35.4, "Total", "TOTAL", true}};
    Rpt::Band &d = rep.detail(4);
    for (const Col &c : cols) {
        auto &l = ch.label(c.x, 1, c.w, 4, QString::fromLatin1(c.titulo)).bold();
        if (c.monto) {
            l.right();
            d.field(c.x, 0, c.w, 4, QString::fromLatin1(c.campo), kMonto).right();
        } else {
            d.field(c.x, 0, c.w, 4, QString::fromLatin1(c.campo));
        }
    }
    ch.line(0, 5.5, kAncho, 5.5);
    // The group keys on NUMERO, while the query orders by NIT, then loan, then instalment. Each
    // loan's rows are still contiguous because a loan belongs to a single NIT in that ordering.
    auto &g = rep.group(QStringLiteral("NUMERO"));
    Rpt::Band &gf = g.footer(7);
    gf.line(164, 0.5, kAncho, 0.5);
    gf.label(122, 1.5, 40, 4.5, QStringLiteral("TOTAL MORA")).bold();
    for (const char *c : {"CAPITAL", "INTERESES", "TOTAL"})
        for (const Col &col : cols)
            if (QLatin1String(col.campo) == QLatin1String(c))
                gf.sum(col.x, 1.5, col.w, 4.5, QString::fromLatin1(c), kMonto).right().bold().perGroup(QStringLiteral("NUMERO"));
    Rpt::Band &pf = rep.pageFooter(6);
    pf.label(0, 1, 120, 4, QStringLiteral("Impreso : ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    pf.pageNumber(kAncho - 60, 1, 60, 4).right();
    // The inner JOIN to PRESTAMOS drops instalments whose loan row no longer exists. `hoy` is
    // bound as a timestamp at midnight, so it compares against stored due dates.
    QSqlQuery q = Db::exec(db, QStringLiteral(
        "SELECT C.NIT, T.RAZONSOCIAL, C.NUMEROPRESTAMO, C.CUOTA, C.FECHAVENCIMIENTO, C.CAPITAL, C.INTERESES "
        "FROM PRESTAMOSCUOTAS C JOIN PRESTAMOS P ON (P.NUMEROPRESTAMO = C.NUMEROPRESTAMO) "
        "LEFT JOIN TERCEROS T ON (T.NIT = C.NIT) WHERE C.FECHAVENCIMIENTO <= ? AND C.STATUS <> 'P' "
        "ORDER BY C.NIT, C.NUMEROPRESTAMO, C.CUOTA"), {QDateTime(hoy, QTime(0, 0))});
    QVector<QVariantMap> records;
    while (Db::next(q)) {
        const QDate vence = q.value(4).toDate();
        const double capital = Db::number(q, 5), intereses = Db::number(q, 6);
        records.append(QVariantMap{{QStringLiteral("NIT"), nitConDigito(Db::number(q, 0))},
                                   {QStringLiteral("NOMBRE"), q.value(1).isNull() ? QStringLiteral("No Existe Registro de Tercero")
                                                                                   : Db::text(q, 1)},
                                   {QStringLiteral("NUMERO"), QString::number(q.value(2).toInt())},
                                   {QStringLiteral("CUOTA"), QString::number(q.value(3).toInt())},
                                   {QStringLiteral("FECHA"), vence.toString(QStringLiteral("dd/MM/yyyy"))},
                                   {QStringLiteral("DIAS"), QString::number(vence.daysTo(hoy))},
                                   {QStringLiteral("CAPITAL"), capital},
                                   {QStringLiteral("INTERESES"), intereses},
                                   {QStringLiteral("TOTAL"), capital + intereses}});
    }
    inf.fuente = std::make_unique<Rpt::ListSource>(records);
    return inf;
}

// Row 1 holds the title, row 2 holds bold headers, and each loan takes one row from row 3 onward,
// with 1-based columns matching `cab`. Totals for the three running columns go in the row after
// the last loan. For example, with four loans the data fills rows 3–6, and row 7 holds "TOTAL" in
// column 9 and the sums in columns 10–12.
void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db)
{
    const QStringList cab{QStringLiteral("Prestamo"), QStringLiteral("Nit"), QStringLiteral("Beneficiario"),
                          QStringLiteral("Placa"), QStringLiteral("Fecha Desembolso"), QStringLiteral("Fecha Pago"),
                          QStringLiteral("%"), QStringLiteral("Valor Prestamo"), QStringLiteral("Cuotas"),
                          QStringLiteral("Valor Bonado"), QStringLiteral("Recaudo Intereses"), QStringLiteral("Saldo")};
    hoja.setText(1, 1, QStringLiteral("Prestamos Por Consecutivo"));
    hoja.setBold(1, 1);
    for (int c = 0; c < cab.size(); ++c) {
        hoja.setText(2, c + 1, cab[c]);
        hoja.setBold(2, c + 1);
    }
    hoja.setColumnWidth(3, 40);
    int r = 3;
    // Running sums of the last three columns (Valor Bonado, Recaudo Intereses, Saldo), written
    // after the loop.
    double tot[3] = {0, 0, 0};
    for (const Linea &l : lineas(db)) {
        hoja.setNumber(r, 1, l.numero);
        hoja.setText(r, 2, nitConDigito(l.nit));
        hoja.setText(r, 3, l.beneficiario);
        hoja.setText(r, 4, l.placa);
        hoja.setDate(r, 5, l.desembolso);
        hoja.setDate(r, 6, l.fechaPago);
        hoja.setNumber(r, 7, l.interes);
        hoja.setNumber(r, 8, l.valor);
        hoja.setNumber(r, 9, l.cuotas);
        hoja.setNumber(r, 10, l.abonado);
        hoja.setNumber(r, 11, l.intereses);
        hoja.setNumber(r, 12, l.saldo());
        tot[0] += l.abonado;
        tot[1] += l.intereses;
        tot[2] += l.saldo();
        ++r;
    }
    hoja.setText(r, 9, QStringLiteral("TOTAL"));
    for (int k = 0; k < 3; ++k)
        hoja.setNumber(r, 10 + k, tot[k]);
}

// Returns the schedule as fixed-width text with the same columns and totals as `orientacion`. Each
// positive `arg` width pads on the left, so every value is right-aligned in its column.
QString tablaTexto(const Amortizacion::Datos &d, const QVector<Amortizacion::Cuota> &cuotas)
{
    QString t;
    t += QStringLiteral("Interes a : ") + Fmt::formatFloat(QStringLiteral("0.00"), d.interes) + QStringLiteral("%\n");
    t += QStringLiteral("Tipo Liquidacion : Cuota Fija,  Número De Cuotas ") + QString::number(d.cuotas) + QLatin1Char('\n');
    t += QStringLiteral("Valor a Prestar : $") + monto(d.valor) + QLatin1Char('\n');
    t += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
             .arg(QStringLiteral("Cuota"), 5)
             .arg(QStringLiteral("Vencimiento"), 11)
             .arg(QStringLiteral("Capital"), 16)
             .arg(QStringLiteral("Intereses"), 16)
             .arg(QStringLiteral("Seguro"), 14)
             .arg(QStringLiteral(" A pagar"), 16)
             .arg(QStringLiteral("Nuevo Saldo"), 16);
    double tc = 0, ti = 0, ts = 0, tp = 0;
    for (const Amortizacion::Cuota &c : cuotas) {
        t += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                 .arg(c.cuota, 5)
                 .arg(c.vencimiento.toString(QStringLiteral("dd/MM/yyyy")), 11)
                 .arg(monto(c.capital), 16)
                 .arg(monto(c.interes), 16)
                 .arg(monto(c.seguro), 14)
                 .arg(monto(c.valorPago()), 16)
                 .arg(monto(c.saldo), 16);
        tc += c.capital;
        ti += c.interes;
        ts += c.seguro;
        tp += c.valorPago();
    }
    // "Totales" gets a width of 17, which is 5 + 1 + 11. That spans the Cuota column, the
    // separator space and the Vencimiento column, so each total sits under its own column.
    t += QStringLiteral("%1 %2 %3 %4 %5\n")
             .arg(QStringLiteral("Totales"), 17)
             .arg(monto(tc), 16)
             .arg(monto(ti), 16)
             .arg(monto(ts), 14)
             .arg(monto(tp), 16);
    return t;
}

} // namespace PrestamosReport
