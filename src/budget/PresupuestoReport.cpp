/*
 * Builds the budget reports from the rows Presupuesto::leer returns. ejecucion lays out a
 * letter-landscape report of accumulated and period budget against actual, and llenarHojaEjecucion
 * writes the same ten columns to a worksheet. inicial prints each row's twelve monthly budgets on
 * legal paper, grouped by account. Every entry point checks the company through encabezado; the
 * execution views also check the period first. In the printed reports the band field names
 * (CENTRO, BA, M1, ...) must match the keys of the QVariantMap records handed to the
 * Rpt::ListSource, since that is the only link between layout and data.
 */
#include "PresupuestoReport.h"

#include "Sheet.h"

#include <QSqlQuery>

namespace PresupuestoReport {

namespace {

// The number format of every amount field and sum in the printed reports.
const QString kMonto = QStringLiteral("###,###.");
// Widths in the same units as every label and field position: kAnchoCarta for letter landscape,
// kAnchoOficio for legal landscape.
constexpr double kAnchoCarta = 259.4;
constexpr double kAnchoOficio = 335.6;

void validarPeriodo(int periodo)
{
    // Thrown before any database read, so a bad period is reported even for an unknown company.
    if (periodo < 1 || periodo > 12)
        throw PresupuestoError(QStringLiteral("El periodo debe estar entre 01 y 12: %1").arg(periodo));
}

QString centroTexto(const Presupuesto::Fila &f)
{
    // "SUMA" rows show no centre; the others show code, two spaces and description, e.g. "101
    // Administracion".
    return f.centroCosto == QLatin1String("SUMA") ? QString() : f.centroCosto + QStringLiteral("  ") + f.descripcion;
}

QVector<Presupuesto::Fila> filas(const QSqlDatabase &db, const QString &compania, const QString &vigencia)
{
    return Presupuesto(db).leer(compania, vigencia);
}

BalanceReports::Encabezado encabezado(const QSqlDatabase &db, const QString &compania)
{
    // Presupuesto::vigencia throws PresupuestoError for an unknown company, so
    // BalanceReports::encabezado is only asked for a company that exists.
    Presupuesto(db).vigencia(compania);   // refuses an unknown company
    return BalanceReports::encabezado(db, compania);
}

} // namespace

QString mesInforme(int mes)
{
    // A separate list from Presupuesto::nombreMes, used only in these report headings.
    static const char *const nombres[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                          "Agosto", "Septiembre", "Octubre", "Nobiembre", "Diciembre"};
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(nombres[mes - 1]) : QString();
}

BalanceReports::Informe ejecucion(const QSqlDatabase &db, const QString &compania, const QString &vigencia, int periodo)
{
    validarPeriodo(periodo);
    const BalanceReports::Encabezado e = encabezado(db, compania);
    const QVector<Presupuesto::Fila> rows = filas(db, compania, vigencia);
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    const double ancho = kAnchoCarta;
    rep.setTitle(QStringLiteral("PRESUPUESTO DE GASTOS PERIODO De :") + mesInforme(periodo));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7);
    Rpt::Band &h = rep.pageHeader(26);
    h.label(0, 0, ancho, 6, e.nombre).center().bold().size(11);
    h.label(0, 6, ancho, 4.5, QStringLiteral("Nit: ") + e.nit).center().size(8.5);
    h.label(0, 10.5, ancho, 5, QStringLiteral("PRESUPUESTO DE GASTOS PERIODO De :") + mesInforme(periodo)).center().bold().size(10);
    h.label(0, 15.5, 60, 4, QStringLiteral("Vigencia ") + vigencia).size(8.5);
    h.pageNumber(ancho - 60, 15.5, 60, 4, QStringLiteral("Pagina : %1 de %2")).right().size(7);
    // cost centre, account, name, then the seven amounts
    const double xa = 110, w = (ancho - xa) / 7;
    h.label(xa, 21, 3 * w, 4, QStringLiteral("<--------------------- Acumulado------------------------->")).center().size(7);
    h.label(xa + 4 * w, 21, 3 * w, 4, QStringLiteral("<-------- Periodo de ") + mesInforme(periodo) + QStringLiteral(" ------>"))
        .center()
        .size(7);
    Rpt::Band &ch = rep.columnHeader(6);
    ch.line(0, 0.3, ancho, 0.3);
    ch.label(0, 1, 40, 4, QStringLiteral("Centro de Costo")).bold();
    ch.label(40, 1, 20, 4, QStringLiteral("Cuenta")).bold();
    ch.label(60, 1, 50, 4, QStringLiteral("Nombre Cuenta")).bold();
    const QString titulos[] = {QStringLiteral("Presupuestado"), QStringLiteral("Ejecutado"), QStringLiteral("Saldo"),
                               QStringLiteral("Total"),         QStringLiteral("Presupuestado"), QStringLiteral("Ejecutado"),
                               QStringLiteral("Saldo")};
    // In the same order as titulos; index 3 is TOTAL, the full-year budget.
    const QString campos[] = {QStringLiteral("BA"), QStringLiteral("EA"), QStringLiteral("SA"), QStringLiteral("TOTAL"),
                              QStringLiteral("BP"), QStringLiteral("EP"), QStringLiteral("SP")};
    for (int i = 0; i < 7; ++i)
        ch.label(xa + i * w, 1, w, 4, titulos[i]).bold().right();
    ch.line(0, 5.5, ancho, 5.5);
    Rpt::Band &d = rep.detail(4);
    d.field(0, 0, 39, 4, QStringLiteral("CENTRO"));
    d.field(40, 0, 20, 4, QStringLiteral("CUENTA"));
    d.field(60, 0, 49, 4, QStringLiteral("NOMBRE"));
    for (int i = 0; i < 7; ++i)
        d.field(xa + i * w, 0, w, 4, campos[i], kMonto).right();
    Rpt::Band &s = rep.summary(7);
    s.line(xa, 0.5, ancho, 0.5);
    s.label(60, 1.5, 49, 4.5, QStringLiteral("TOTALES")).bold();
    // TOTAL (index 3) gets no sum. The other six are summed over the whole report through
    // perReport.
    for (int i = 0; i < 7; ++i)
        if (i != 3)
            s.sum(xa + i * w, 1.5, w, 4.5, campos[i], kMonto).right().bold().perReport();

    QVector<QVariantMap> records;
    for (const Presupuesto::Fila &f : rows) {
        // For periodo 3: ba and ea add January to March, while bp and ep are March alone, index
        // periodo-1 = 2, which the earlier check keeps in range. Saldo is budget minus executed:
        // ba 300 and ea 250 give SA 50.
        const double ba = f.presupuestoAcumulado(periodo), ea = f.realAcumulado(periodo);
        const double bp = f.presupuesto[periodo - 1], ep = f.real[periodo - 1];
        records.append(QVariantMap{{QStringLiteral("CENTRO"), centroTexto(f)},
                                   {QStringLiteral("CUENTA"), f.cuenta},
                                   {QStringLiteral("NOMBRE"), f.nombreCuenta},
                                   {QStringLiteral("BA"), ba},
                                   {QStringLiteral("EA"), ea},
                                   {QStringLiteral("SA"), ba - ea},
                                   {QStringLiteral("TOTAL"), f.totalPresupuesto()},
                                   {QStringLiteral("BP"), bp},
                                   {QStringLiteral("EP"), ep},
                                   {QStringLiteral("SP"), bp - ep}});
    }
    // The report carries only bands; its data is this list of records, one per budget row in
    // leer's order.
    inf.fuente = std::make_unique<Rpt::ListSource>(records);
    return inf;
}

void llenarHojaEjecucion(Xlsx::Sheet &hoja, const QSqlDatabase &db, const QString &compania, const QString &vigencia,
                         int periodo)
{
    validarPeriodo(periodo);
    const BalanceReports::Encabezado e = encabezado(db, compania);
    const QVector<Presupuesto::Fila> rows = filas(db, compania, vigencia);
    // Rows 1-4 hold the heading, row 5 the range headings over columns 4 and 8, row 6 the column
    // titles; data starts at row 7.
    hoja.setText(1, 1, e.nombre);
    hoja.setText(2, 1, QStringLiteral("Nit: ") + e.nit);
    hoja.setText(3, 1, QStringLiteral("PRESUPUESTO DE GASTOS PERIODO De :") + mesInforme(periodo));
    hoja.setText(4, 1, QStringLiteral("Vigencia ") + vigencia);
    hoja.setText(5, 4, QStringLiteral("<--------------------- Acumulado------------------------->"));
    hoja.setText(5, 8, QStringLiteral("<-------- Periodo de ") + mesInforme(periodo) + QStringLiteral(" ------>"));
    const QStringList cab{QStringLiteral("Centro de Costo"), QStringLiteral("Cuenta"), QStringLiteral("Nombre Cuenta"),
                          QStringLiteral("Presupuestado"), QStringLiteral("Ejecutado"), QStringLiteral("Saldo"),
                          QStringLiteral("Total"), QStringLiteral("Presupuestado"), QStringLiteral("Ejecutado"),
                          QStringLiteral("Saldo")};
    for (int c = 0; c < cab.size(); ++c) {
        hoja.setText(6, c + 1, cab[c]);
        hoja.setBold(6, c + 1);
    }
    for (int r = 1; r <= 3; ++r)
        hoja.setBold(r, 1);
    hoja.setColumnWidth(1, 34);
    hoja.setColumnWidth(2, 12);
    // Text format so account codes stay as typed instead of being read as numbers.
    hoja.setColumnFormat(2, QStringLiteral("@"));
    hoja.setColumnWidth(3, 36);
    for (int c = 4; c <= 10; ++c) {
        hoja.setColumnWidth(c, 16);
        hoja.setColumnFormat(c, QStringLiteral("#,##0"));
    }
    int r = 7;
    // Running totals in the same order as v, i.e. columns 4..10.
    std::array<double, 7> tot{};
    for (const Presupuesto::Fila &f : rows) {
        const double ba = f.presupuestoAcumulado(periodo), ea = f.realAcumulado(periodo);
        const double bp = f.presupuesto[periodo - 1], ep = f.real[periodo - 1];
        const double v[] = {ba, ea, ba - ea, f.totalPresupuesto(), bp, ep, bp - ep};
        hoja.setText(r, 1, centroTexto(f));
        hoja.setText(r, 2, f.cuenta);
        hoja.setText(r, 3, f.nombreCuenta);
        for (int i = 0; i < 7; ++i) {
            hoja.setNumber(r, 4 + i, v[i]);
            tot[i] += v[i];
        }
        ++r;
    }
    // The totals row follows the last data row; with no rows it lands on row 7. As in the printed
    // summary, Total (column 7) is left empty.
    hoja.setText(r, 3, QStringLiteral("TOTALES"));
    hoja.setBold(r, 3);
    for (int i = 0; i < 7; ++i)
        if (i != 3) {
            hoja.setNumber(r, 4 + i, tot[i]);
            hoja.setBold(r, 4 + i);
        }
}

BalanceReports::Informe inicial(const QSqlDatabase &db, const QString &compania, const QString &vigencia)
{
    // No period here: only the company is checked before the rows are read.
    const BalanceReports::Encabezado e = encabezado(db, compania);
    const QVector<Presupuesto::Fila> rows = filas(db, compania, vigencia);
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    const double ancho = kAnchoOficio;
    rep.setTitle(QStringLiteral("PRESUPUESTO"));
    rep.setPaper(Rpt::Paper::Legal, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 6.5);
    Rpt::Band &h = rep.pageHeader(22);
    h.label(0, 0, ancho, 6, e.nombre).center().bold().size(11);
    h.label(0, 6, ancho, 4.5, QStringLiteral("Nit: ") + e.nit).center().size(8.5);
    h.label(0, 10.5, ancho, 5, QStringLiteral("PRESUPUESTO")).center().bold().size(10);
    h.label(0, 16, 60, 4, QStringLiteral("Vigencia ") + vigencia).size(8.5);
    h.pageNumber(ancho - 60, 16, 60, 4, QStringLiteral("Pagina : %1 de %2")).right().size(7);
    // The months start at x 30, each 23 wide; xt = 30 + 12 × 23 = 306, leaving 29.6 of 335.6 for
    // Total.
    const double xm = 30, w = 23, xt = xm + 12 * w;
    // leer orders by account and then cost centre, so each account's rows arrive together under
    // one group header.
    Rpt::Group &g = rep.group(QStringLiteral("CUENTA"));
    Rpt::Band &gh = g.header(10);
    gh.line(0, 0.5, ancho, 0.5);
    gh.field(0, 1, 30, 4, QStringLiteral("CUENTA")).bold();
    gh.field(30, 1, 120, 4, QStringLiteral("NOMBRE")).bold();
    for (int m = 1; m <= 12; ++m)
        gh.label(xm + (m - 1) * w, 5.5, w, 4, Presupuesto::nombreMes(m)).bold().right();
    gh.label(xt, 5.5, ancho - xt, 4, QStringLiteral("Total")).bold().right();
    Rpt::Band &d = rep.detail(4);
    d.field(0, 0, xm, 4, QStringLiteral("CENTRO"));
    for (int m = 1; m <= 12; ++m)
        d.field(xm + (m - 1) * w, 0, w, 4, QStringLiteral("M%1").arg(m), kMonto).right();
    d.field(xt, 0, ancho - xt, 4, QStringLiteral("TOTAL"), kMonto).right();
    // Footer sums cover one account; the summary sums below use perReport to cover every row.
    Rpt::Band &gf = g.footer(6);
    gf.line(xm, 0.3, ancho, 0.3);
    gf.label(0, 1, xm, 4, QStringLiteral("Total Cuenta")).bold();
    for (int m = 1; m <= 12; ++m)
        gf.sum(xm + (m - 1) * w, 1, w, 4, QStringLiteral("M%1").arg(m), kMonto).right().bold();
    gf.sum(xt, 1, ancho - xt, 4, QStringLiteral("TOTAL"), kMonto).right().bold();
    Rpt::Band &s = rep.summary(8);
    s.line(0, 0.5, ancho, 0.5);
    s.label(0, 2, xm, 4, QStringLiteral("TOTAL")).bold();
    for (int m = 1; m <= 12; ++m)
        s.sum(xm + (m - 1) * w, 2, w, 4, QStringLiteral("M%1").arg(m), kMonto).right().bold().perReport();
    s.sum(xt, 2, ancho - xt, 4, QStringLiteral("TOTAL"), kMonto).right().bold().perReport();

    QVector<QVariantMap> records;
    for (const Presupuesto::Fila &f : rows) {
        QVariantMap m{{QStringLiteral("CUENTA"), f.cuenta},
                      {QStringLiteral("NOMBRE"), f.nombreCuenta},
                      {QStringLiteral("CENTRO"), f.centroCosto},
                      {QStringLiteral("TOTAL"), f.totalPresupuesto()}};
        for (int k = 1; k <= 12; ++k)
            m.insert(QStringLiteral("M%1").arg(k), f.presupuesto[k - 1]);
        records.append(m);
    }
    inf.fuente = std::make_unique<Rpt::ListSource>(records);
    return inf;
}

} // namespace PresupuestoReport
