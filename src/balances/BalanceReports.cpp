/*
 * Builds the company balance reports from the BALANCES or BALANCESNIIF rows of one company: trial
 * balance, balance sheet, income statement, ledger and balances, the inventory books and the
 * detailed balance. leerBalance reads the rows in account order with their chart names. The filas*
 * functions filter them by level, class, range and figures, and leerDetalle attaches third-party,
 * plate and cost-centre detail to posting accounts. Layout functions turn the rows into
 * Rpt::Report bands plus a list source in an Informe, which escribir renders. The same rows also
 * feed the '*'-separated text file and the spreadsheet sheet.
 */
#include "BalanceReports.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "Engine.h"
#include "Format.h"
#include "Sheet.h"
#include "OutputFile.h"
#include "TarvoFolder.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace BalanceReports {

namespace {

// Mask for every amount field of the printed reports.
const QString kMonto = QStringLiteral("#,##0.00");
// The balance reports print their figures with ',' thousands and '.'
// decimals, whatever the rest of the program uses.
const Fmt::Separators kSeparadores = Fmt::Separators::fixedPoint();

// Summary amounts are built here as plain labels, so they are formatted with the report's fixed
// separators rather than the program-wide ones.
QString monto(double v) { return Fmt::formatFloat(kMonto, v, kSeparadores); }
// The totals label shared by the trial-balance layout, the text file and the spreadsheet.
const QString kTotales = QStringLiteral("T O T A L E S...............................");

// Page geometry: letter landscape, 10 mm margins.
constexpr double kAnchoH = 259.3;

// Uses the column at razon when it is not empty. Otherwise it joins the non-empty texts of the
// next four columns. For example, with an empty company name and "ANA", "", "PEREZ", "" the result
// is "ANA PEREZ". When all five are empty the result is empty.
QString nombreTercero(const QSqlQuery &q, int razon)
{
    QString n = Db::text(q, razon);
    if (!n.isEmpty())
        return n;
    QStringList partes;
    for (int i = 1; i <= 4; ++i) {
        const QString p = Db::text(q, razon + i);
        if (!p.isEmpty())
            partes << p;
    }
    return partes.join(QLatin1Char(' '));
}

// Names of the chart by account code (IFRS: by IFRS code, the first one).
QHash<QString, QString> nombresPlan(const QSqlDatabase &db, bool niif)
{
    // Only the first name read for a code is kept. For IFRS the rows come in CUENTA order, so an
    // IFRS code shared by several accounts takes the name of the lowest account.
    QHash<QString, QString> out;
    QSqlQuery q = Db::exec(db, niif ? QStringLiteral("SELECT CUENTANIIF, DESCRIPCIONOI FROM PLANUNICOCUENTAS "
                                                     "WHERE CUENTANIIF IS NOT NULL ORDER BY CUENTA")
                                    : QStringLiteral("SELECT CUENTA, DESCRIPCION FROM PLANUNICOCUENTAS"));
    while (Db::next(q)) {
        const QString c = Db::text(q, 0);
        if (!out.contains(c))
            out.insert(c, Db::text(q, 1));
    }
    return out;
}

// Used as a set: every value stored is true, and callers only test contains().
QHash<QString, bool> cuentasVehiculos(const QSqlDatabase &db)
{
    QHash<QString, bool> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA FROM PLANUNICOCUENTAS WHERE ADMINISTRAVEHICULOS = 'S'"));
    while (Db::next(q))
        out.insert(Db::text(q, 0), true);
    return out;
}

// saldoTabla is the table's own SALDO column, kept apart from the row's computed balance because
// several filters test it on its own.
struct Crudo
{
    Fila fila;
    double saldoTabla = 0;
};

// Rows come in account order. An account missing from the chart gets kSinDescripcion. A row counts
// as a posting account only when MOVIMIENTO is exactly "S". NIVEL is converted with toInt, so a
// non-numeric level becomes 0.
QVector<Crudo> leerBalance(const QSqlDatabase &db, const Opciones &o)
{
    const QHash<QString, QString> nombres = nombresPlan(db, o.niif);
    QVector<Crudo> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, SALDOINICIAL, MOVIMIENTODEBITO, MOVIMIENTOCREDITO, "
                                              "MOVIMIENTO, NIVEL, SALDO FROM %1 WHERE CODIGOCOMPANIA = ? ORDER BY CUENTA")
                                   .arg(o.niif ? QStringLiteral("BALANCESNIIF") : QStringLiteral("BALANCES")),
                           {o.compania});
    while (Db::next(q)) {
        Crudo c;
        c.fila.cuenta = Db::text(q, 0);
        c.fila.nombre = nombres.value(c.fila.cuenta, kSinDescripcion);
        c.fila.saldoInicial = Db::number(q, 1);
        c.fila.debito = Db::number(q, 2);
        c.fila.credito = Db::number(q, 3);
        c.fila.movimiento = Db::text(q, 4) == QLatin1String("S");
        c.fila.nivel = Db::text(q, 5).toInt();
        c.saldoTabla = Db::number(q, 6);
        out.append(c);
    }
    return out;
}

// The test is exact, with no rounding, so an amount as small as 0.001 keeps the row.
bool conCifras(const Fila &f) { return f.saldoInicial != 0 || f.debito != 0 || f.credito != 0; }

// The detail of the accounts taken (third parties, with plates for vehicle
// accounts, and cost centres).
void leerDetalle(const QSqlDatabase &db, const Opciones &o, QVector<Fila> &filas)
{
    // IFRS balances never carry detail.
    if (o.niif)
        return;
    // Only posting rows are indexed, so summary rows never receive detail. If an account code
    // repeats, the last row wins.
    QHash<QString, int> indice;
    for (int i = 0; i < filas.size(); ++i)
        if (filas[i].movimiento)
            indice.insert(filas[i].cuenta, i);
    if (indice.isEmpty())
        return;
    // A vehicle account takes its third-party detail only from the plate table
    // BALANCESDETALLADOTP. Any other account takes it only from BALANCESDETALLADOT. Cost-centre
    // detail goes to every indexed account.
    const QHash<QString, bool> vehiculos = cuentasVehiculos(db);
    const QString nombreCols = QStringLiteral("T.NIT, T.RAZONSOCIAL, T.PRIMERNOMBRE, T.SEGUNDONOMBRE, "
                                              "T.PRIMERAPELLIDO, T.SEGUNDOAPELLIDO");
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT D.CUENTA, D.NIT, D.SALDOINICIAL, D.MOVIMIENTODEBITO, "
                                              "D.MOVIMIENTOCREDITO, %1 FROM BALANCESDETALLADOT D "
                                              "LEFT JOIN TERCEROS T ON (T.NIT = D.NIT) "
                                              "WHERE D.CODIGOCOMPANIA = ? ORDER BY D.CUENTA, D.NIT")
                                   .arg(nombreCols),
                           {o.compania});
    while (Db::next(q)) {
        const QString cuenta = Db::text(q, 0);
        if (!indice.contains(cuenta) || vehiculos.contains(cuenta))
            continue;
        Detalle d;
        d.nit = Db::number(q, 1);
        // The detail code is the NIT printed as a whole number.
        d.codigo = QString::number(qint64(d.nit));
        d.saldoInicial = Db::number(q, 2);
        d.debito = Db::number(q, 3);
        d.credito = Db::number(q, 4);
        // Column 5 is T.NIT, which is null when the left join finds no third party. That gives
        // kSinDescripcion. Otherwise the name is built from column 6 on.
        d.nombre = q.value(5).isNull() ? kSinDescripcion : nombreTercero(q, 6);
        filas[indice.value(cuenta)].terceros.append(d);
    }
    q = Db::exec(db, QStringLiteral("SELECT D.CUENTA, D.NIT, D.PLACA, D.SALDOINICIAL, D.MOVIMIENTODEBITO, "
                                    "D.MOVIMIENTOCREDITO, %1 FROM BALANCESDETALLADOTP D "
                                    "LEFT JOIN TERCEROS T ON (T.NIT = D.NIT) "
                                    "WHERE D.CODIGOCOMPANIA = ? ORDER BY D.CUENTA, D.NIT, D.PLACA")
                         .arg(nombreCols),
                 {o.compania});
    while (Db::next(q)) {
        const QString cuenta = Db::text(q, 0);
        if (!indice.contains(cuenta) || !vehiculos.contains(cuenta))
            continue;
        Detalle d;
        d.nit = Db::number(q, 1);
        d.placa = Db::text(q, 2);
        d.codigo = QString::number(qint64(d.nit));
        d.saldoInicial = Db::number(q, 3);
        d.debito = Db::number(q, 4);
        d.credito = Db::number(q, 5);
        d.nombre = q.value(6).isNull() ? kSinDescripcion : nombreTercero(q, 7);
        filas[indice.value(cuenta)].terceros.append(d);
    }
    q = Db::exec(db, QStringLiteral("SELECT D.CUENTA, D.CODIGOCENTROCOSTO, D.SALDOINICIAL, D.MOVIMIENTODEBITO, "
                                    "D.MOVIMIENTOCREDITO, C.DESCRIPCION FROM BALANCESDETALLADOC D "
                                    "LEFT JOIN CENTROCOSTO C ON (C.CODIGOCENTROCOSTO = D.CODIGOCENTROCOSTO) "
                                    "WHERE D.CODIGOCOMPANIA = ? ORDER BY D.CUENTA, D.CODIGOCENTROCOSTO"),
                 {o.compania});
    while (Db::next(q)) {
        const QString cuenta = Db::text(q, 0);
        if (!indice.contains(cuenta))
            continue;
        Detalle d;
        d.codigo = Db::text(q, 1);
        d.saldoInicial = Db::number(q, 2);
        d.debito = Db::number(q, 3);
        d.credito = Db::number(q, 4);
        d.nombre = q.value(5).isNull() ? kSinDescripcion : Db::text(q, 5);
        filas[indice.value(cuenta)].centros.append(d);
    }
}

// ------------------------------------------------------------ report pieces

// Prints an element in bold for the rows of level 1 to 3, regular below.
void celda(Rpt::Band &b, double x, double w, const QString &campo, const QString &mascara, bool derecha)
{
    // Each cell is drawn as two overlapping elements with opposite print conditions, so exactly
    // one prints per row: the bold one for levels 1 to 3.
    auto fuerte = [](const Rpt::Record &r) { return r.number(QStringLiteral("NIVEL")) <= 3; };
    auto e1 = &b.field(x, 0, w, 4, campo, mascara).bold().printWhen(fuerte);
    auto e2 = &b.field(x, 0, w, 4, campo, mascara).printWhen([fuerte](const Rpt::Record &r) { return !fuerte(r); });
    if (derecha) {
        e1->right();
        e2->right();
    }
}

void cabecera(Rpt::Report &rep, const Encabezado &e, const QString &titulo, const QString &subtitulo, double ancho)
{
    // The header band is 24 mm: the company name, the NIT, the title and the subtitle centred on
    // the full width. Below them the period is on the left 60% and the print date and page number
    // are on the right 40%.
    Rpt::Band &h = rep.pageHeader(24);
    h.label(0, 0, ancho, 6, e.nombre).center().bold().size(12);
    h.label(0, 6, ancho, 4.5, QStringLiteral("NIT ") + e.nit).center().size(9);
    h.label(0, 10.5, ancho, 5, titulo).center().bold().size(11);
    h.label(0, 15.5, ancho, 4, subtitulo).center().size(8.5);
    h.label(0, 19.5, ancho * 0.6, 4, QStringLiteral("Periodo: ") + e.periodo).size(8.5);
    h.printDate(ancho * 0.6, 15.5, ancho * 0.4, 4, QStringLiteral("'Impreso: 'dd/mm/yyyy")).right().size(7.5);
    h.pageNumber(ancho * 0.6, 19.5, ancho * 0.4, 4, QStringLiteral("Pagina : %1 de %2")).right().size(7.5);
}

void firmas(Rpt::Band &b, double y, const Encabezado &e, double ancho)
{
    const double w = ancho / 2 - 10;
    b.line(5, y + 12, 5 + w - 10, y + 12);
    b.line(ancho / 2 + 5, y + 12, ancho / 2 + 5 + w - 10, y + 12);
    b.label(5, y + 13, w, 4, e.gerente).size(8);
    b.label(5, y + 17, w, 4, QStringLiteral("C.C. ") + e.cedulaGerente).size(8);
    b.label(5, y + 21, w, 4, QStringLiteral("REPRESENTANTE LEGAL")).bold().size(8);
    b.label(ancho / 2 + 5, y + 13, w, 4, e.contador).size(8);
    b.label(ancho / 2 + 5, y + 17, w, 4, QStringLiteral("C.C. ") + e.cedulaContador).size(8);
    b.label(ancho / 2 + 5, y + 21, w, 4, QStringLiteral("RESPONSABLE DE CONTABILIDAD")).bold().size(8);
}

// The chart page after a statement, when the caller can draw one.
void paginaGrafico(Rpt::Report &rep, const Opciones &o, const QVector<Fila> &filas, const QString &titulo,
                   bool estado, double ancho)
{
    // No chart page is added when the caller supplied no drawing function, or when no row at the
    // chosen level has a non-zero value.
    if (!o.grafico)
        return;
    const Rpt::ChartData datos = datosGrafico(filas, o, titulo, estado);
    if (datos.values.isEmpty())
        return;   // nothing to draw: no page
    // About a centimetre a bar, within the page.
    const double alto = std::min(rep.contentRectMm().height() - 24 - 12, 40.0 + 10.0 * datos.values.size());
    Rpt::Band &b = rep.closing(alto).newPage();
    b.painting(0, 4, ancho, alto - 4, o.grafico(datos));
}

// These keys are the field names the detail bands print. SALDOACTUAL goes through saldoMostrado.
// VALOR is the statement value, and the table layouts pass 0 for it.
QVariantMap mapaFila(const Fila &f, double valorEstado)
{
    return QVariantMap{{QStringLiteral("CUENTA"), f.cuenta},
                       {QStringLiteral("NOMBRE"), f.nombre},
                       {QStringLiteral("NIVEL"), f.nivel},
                       {QStringLiteral("SALDOINICIAL"), f.saldoInicial},
                       {QStringLiteral("DEBITO"), f.debito},
                       {QStringLiteral("CREDITO"), f.credito},
                       {QStringLiteral("SALDOACTUAL"), saldoMostrado(f.saldo())},
                       {QStringLiteral("VALOR"), valorEstado}};
}

using DetalleIndice = std::shared_ptr<QHash<QString, QPair<QVector<Detalle>, QVector<Detalle>>>>;

// Builds the sub-detail rows of one printed account: the third parties when centros is false, the
// cost centres when true. An account missing from the index yields an empty list. A plate is
// appended to the code after a space.
std::unique_ptr<Rpt::RecordSource> fuenteDetalle(const DetalleIndice &indice, const Rpt::Record &m, bool centros)
{
    QVector<QVariantMap> rows;
    const auto par = indice->value(m.text(QStringLiteral("CUENTA")));
    for (const Detalle &d : centros ? par.second : par.first)
        rows.append(QVariantMap{{QStringLiteral("DCODIGO"), d.placa.isEmpty() ? d.codigo : d.codigo + QLatin1Char(' ') + d.placa},
                                {QStringLiteral("DNOMBRE"), d.nombre},
                                {QStringLiteral("DINICIAL"), d.saldoInicial},
                                {QStringLiteral("DDEBITO"), d.debito},
                                {QStringLiteral("DCREDITO"), d.credito},
                                {QStringLiteral("DSALDO"), d.saldo()}});
    return std::make_unique<Rpt::ListSource>(rows);
}

// The trial balance layout: shared by the whole and class balances, the
// inventory book and the detailed balances.
Informe tablaCuatroCifras(const QSqlDatabase &db, const Opciones &o, const QVector<Fila> &filas,
                          const QString &titulo, const QString &subtitulo, bool conDetalle)
{
    // The company header is read once and shared by the page header and the signatures.
    const Encabezado e = encabezado(db, o.compania);
    Informe inf;
    Rpt::Report &rep = inf.report;
    // Landscape: the names fit whole and the amounts reach the billions.
    rep.setTitle(titulo).setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5).setSeparators(kSeparadores);
    const double kAncho = kAnchoH;
    cabecera(rep, e, titulo, subtitulo, kAncho);

    // Columns: account, name, previous balance, debit, credit, current balance.
    const double xs[] = {0, 26, 119.3, 154.3, 189.3, 224.3};
    const double ws[] = {26, 92, 34, 34, 34, 35};
    Rpt::Band &ch = rep.columnHeader(7);
    const char *titulos[] = {"Cuenta", "Nombre Cuenta", "Saldo Anterior", "DEBE", "HABER", "Saldo Actual"};
    for (int i = 0; i < 6; ++i) {
        auto &l = ch.label(xs[i], 1, ws[i], 4.5, QString::fromLatin1(titulos[i])).bold();
        // The four amount titles (i >= 2) are right-aligned over their columns.
        if (i >= 2)
            l.right();
    }
    ch.line(0, 6, kAncho, 6).pen(0.3);
    ch.line(0, 0.5, kAncho, 0.5).pen(0.3);

    Rpt::Band &d = rep.detail(4.2);
    celda(d, xs[0], ws[0], QStringLiteral("CUENTA"), {}, false);
    celda(d, xs[1], ws[1], QStringLiteral("NOMBRE"), {}, false);
    celda(d, xs[2], ws[2], QStringLiteral("SALDOINICIAL"), kMonto, true);
    celda(d, xs[3], ws[3], QStringLiteral("DEBITO"), kMonto, true);
    celda(d, xs[4], ws[4], QStringLiteral("CREDITO"), kMonto, true);
    celda(d, xs[5], ws[5], QStringLiteral("SALDOACTUAL"), kMonto, true);

    QVector<QVariantMap> rows;
    auto indice = std::make_shared<QHash<QString, QPair<QVector<Detalle>, QVector<Detalle>>>>();
    for (const Fila &f : filas) {
        // Every row goes to the source. Only accounts that have detail enter the index the
        // sub-details share.
        rows.append(mapaFila(f, 0));
        if (conDetalle && (!f.terceros.isEmpty() || !f.centros.isEmpty()))
            indice->insert(f.cuenta, {f.terceros, f.centros});
    }
    if (conDetalle) {
        const QString mascara = QStringLiteral("###,###.00");
        // Two sub-details per account: k = 0 prints the third parties (first of the pair), k = 1
        // the cost centres (second). Each has its own header band and an indented detail band.
        for (int k = 0; k < 2; ++k) {
            const bool centros = k == 1;
            Rpt::SubDetail &s = rep.subDetail([indice, centros](const Rpt::Record &m) {
                return fuenteDetalle(indice, m, centros);
            });
            s.header(4).label(8, 0, 80, 4, centros ? QStringLiteral("Detalle Por Centros de Costos")
                                                    : QStringLiteral("Detalle de Terceros"))
                .italic().bold().size(7);
            Rpt::Band &sd = s.detail(3.8);
            sd.field(8, 0, 26, 3.8, QStringLiteral("DCODIGO")).size(6.8);
            sd.field(34, 0, 84, 3.8, QStringLiteral("DNOMBRE")).size(6.8);
            sd.field(xs[2], 0, ws[2], 3.8, QStringLiteral("DINICIAL"), mascara).right().size(6.8);
            sd.field(xs[3], 0, ws[3], 3.8, QStringLiteral("DDEBITO"), mascara).right().size(6.8);
            sd.field(xs[4], 0, ws[4], 3.8, QStringLiteral("DCREDITO"), mascara).right().size(6.8);
            sd.field(xs[5], 0, ws[5], 3.8, QStringLiteral("DSALDO"), mascara).right().size(6.8);
        }
    }

    // Only level-1 rows are counted, so the totals are not the sum of every printed row.
    const Totales t = totalesBalancePrueba(filas);
    // The summary band is 40 mm when signed, leaving room for firmas at y = 12, and 10 mm
    // otherwise.
    Rpt::Band &s = rep.summary(o.firmado ? 40 : 10);
    s.line(xs[2], 1, kAncho, 1).pen(0.3);
    s.label(0, 2.5, 118, 5, kTotales).bold();
    const double valores[] = {t.saldoInicial, t.debito, t.credito, t.saldo()};
    for (int i = 0; i < 4; ++i)
        s.label(xs[i + 2], 2.5, ws[i + 2], 5, monto(valores[i])).right().bold();
    s.line(xs[2], 8, kAncho, 8).pen(0.3);
    if (o.firmado)
        firmas(s, 12, e, kAncho);

    // The footer names o.nivel. inventarioBalances forces it to 4 before calling.
    rep.pageFooter(5).label(0, 1, kAncho, 4, QStringLiteral("Cuentas hasta el nivel %1").arg(o.nivel)).size(6.5).italic();
    inf.fuente = std::make_unique<Rpt::ListSource>(rows);
    return inf;
}

// With both ends empty the text is "Todas las cuentas". With only a final "5" it is "(inicio) a
// 5".
QString rango(const Opciones &o)
{
    if (o.cuentaInicial.isEmpty() && o.cuentaFinal.isEmpty())
        return QStringLiteral("Todas las cuentas");
    return (o.cuentaInicial.isEmpty() ? QStringLiteral("(inicio)") : o.cuentaInicial) + QStringLiteral(" a ")
        + (o.cuentaFinal.isEmpty() ? QStringLiteral("(fin)") : o.cuentaFinal);
}

// With soloMovimiento the value is the period's debit minus credit. Otherwise it is the whole
// balance, opening included.
double valorEstado(const Fila &f, const Opciones &o) { return o.soloMovimiento ? f.debito - f.credito : f.saldo(); }

Informe estado(const QSqlDatabase &db, const Opciones &o, bool general)
{
    const Encabezado e = encabezado(db, o.compania);
    const QVector<Fila> filas = filasEstados(db, o, general);
    QString titulo;
    if (o.niif)
        titulo = general ? QStringLiteral("ESTADO DE LA SITUACION FINANCIERA")
                         : QStringLiteral("ESTADO DE RESULTADOS INTEGRAL Y GANANCIAS ACUMULADAS");
    else
        titulo = general ? QStringLiteral("BALANCE GENERAL") : QStringLiteral("ESTADO DE RESULTADOS");
    // The balance sheet always reads "Enero- Hasta" plus the period. The income statement reads
    // either the period's movement or the balances at the period.
    const QString sub = general ? QStringLiteral("Enero- Hasta ") + e.periodo
                                : (o.soloMovimiento ? QStringLiteral("Movimiento del Periodo")
                                                    : QStringLiteral("Saldos a ") + e.periodo);
    Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(titulo).setPaper(Rpt::Paper::Letter).setMargins(15, 10, 15, 10).setFont(QStringLiteral("DejaVu Sans"), 8);
    rep.setSeparators(kSeparadores);
    // Letter portrait with 15 mm side margins leaves this width.
    const double ancho = 185.9;
    cabecera(rep, e, titulo, sub, ancho);
    Rpt::Band &ch = rep.columnHeader(7);
    ch.line(0, 0.5, ancho, 0.5).pen(0.3);
    ch.label(0, 1, 28, 4.5, QStringLiteral("Cuenta")).bold();
    ch.label(28, 1, 110, 4.5, QStringLiteral("DENOMINACIÓN")).bold();
    ch.label(140, 1, ancho - 140, 4.5, QStringLiteral("Saldo Actual")).bold().right();
    ch.line(0, 6, ancho, 6).pen(0.3);
    Rpt::Band &d = rep.detail(4.3);
    celda(d, 0, 28, QStringLiteral("CUENTA"), {}, false);
    celda(d, 28, 110, QStringLiteral("NOMBRE"), {}, false);
    // The IFRS balance sheet uses its own mask. All other statements use kMonto.
    celda(d, 140, ancho - 140, QStringLiteral("VALOR"), o.niif && general ? QStringLiteral("###,###.00") : kMonto, true);
    QVector<QVariantMap> rows;
    for (const Fila &f : filas)
        rows.append(mapaFila(f, valorEstado(f, o)));

    // A positive result prints as a loss. Zero or negative prints as a profit.
    const double r = resultadoEstado(filas, o);
    Rpt::Band &s = rep.summary(o.firmado ? 42 : 12);
    s.line(100, 1, ancho, 1).pen(0.3);
    QString texto = general ? QStringLiteral("ACTIVO = (PASIVO + PATRIMONIO)")
                            : (r > 0 ? QStringLiteral("Perdida en el Periodo") : QStringLiteral("Utilidad en el Periodo"));
    s.label(28, 3, 110, 5, texto).bold().size(9);
    s.label(140, 3, ancho - 140, 5, monto(r)).bold().right().size(9);
    if (o.firmado)
        firmas(s, 14, e, ancho);
    paginaGrafico(rep, o, filas, titulo, true, ancho);
    inf.fuente = std::make_unique<Rpt::ListSource>(rows);
    return inf;
}

QString hojaTitulo(Hoja tipo, bool niif)
{
    // IFRS changes only the trial-balance title. The statements keep their fiscal titles in the
    // sheet.
    if (niif && tipo == Hoja::BalancePrueba)
        return QStringLiteral("BALANCE DE PRUEBA NIC NIIF");
    switch (tipo) {
    case Hoja::BalancePrueba: return QStringLiteral("BALANCE DE PRUEBA");
    case Hoja::EstadoResultados: return QStringLiteral("ESTADO DE RESULTADOS");
    case Hoja::BalanceGeneral: return QStringLiteral("BALANCE GENERAL");
    }
    return {};
}

} // namespace

// ------------------------------------------------------------ public

Encabezado encabezado(const QSqlDatabase &db, const QString &compania)
{
    // An unknown company gives an Encabezado with every field empty.
    Encabezado e;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT NOMBRE, NIT, ULTIMOBALANCE, CEDULAGERENTE, CEDULACONTADOR, DV "
                                              "FROM COMPANIA WHERE CODIGOCOMPANIA = ?"),
                           {compania});
    if (!Db::next(q))
        return e;
    e.nombre = Db::text(q, 0);
    const double nit = Db::number(q, 1);
    e.periodo = Db::text(q, 2);
    const double gerente = Db::number(q, 3);
    const double contador = Db::number(q, 4);
    QString dv = Db::text(q, 5);
    // The third party's check digit is preferred to the company's own. When both are empty and the
    // NIT is positive, the digit is computed from the NIT.
    const QVariant dvTercero = Db::scalar(db, QStringLiteral("SELECT DV FROM TERCEROS WHERE NIT = ?"), {nit});
    if (!Db::valueText(dvTercero).isEmpty())
        dv = Db::valueText(dvTercero);
    if (dv.isEmpty() && nit > 0)
        dv = QString::number(DigitoVerificacion(nit));
    e.nit = nitConDv(nit, dv);
    // The ID text is always filled. The name stays empty when no third party has that ID.
    auto persona = [&db](double cedula, QString &nombre, QString &texto) {
        texto = Fmt::formatFloat(QStringLiteral("###,###."), cedula);
        QSqlQuery t = Db::exec(db, QStringLiteral("SELECT NIT, RAZONSOCIAL, PRIMERNOMBRE, SEGUNDONOMBRE, "
                                                  "PRIMERAPELLIDO, SEGUNDOAPELLIDO FROM TERCEROS WHERE NIT = ?"),
                               {cedula});
        if (Db::next(t))
            nombre = nombreTercero(t, 1);
    };
    persona(gerente, e.gerente, e.cedulaGerente);
    persona(contador, e.contador, e.cedulaContador);
    return e;
}

// Balances strictly between -0.01 and 1 are shown as 0. For example, 0.5 and -0.005 print as 0,
// while -0.02 and 1 print as they are.
double saldoMostrado(double saldo) { return (saldo > -0.01 && saldo < 1) ? 0.0 : saldo; }

QString tituloClase(Clase clase)
{
    switch (clase) {
    case Clase::Todos: return {};
    case Clase::Activo: return QStringLiteral("A C T I V O");
    case Clase::Pasivo: return QStringLiteral("P A S I V O");
    case Clase::Patrimonio: return QStringLiteral("PATRIMONIO");
    case Clase::Ingresos: return QStringLiteral("I N G R E S O S");
    case Clase::Gastos: return QStringLiteral("G A S T O S");
    }
    return {};
}

QString archivoPlano(Clase clase, const QString &periodo)
{
    static const char *const prefijos[] = {"Balance", "BlcActvo ", "BlcPsvo ", "BlcPtrmnio ", "BlcIngsos ", "BlcGstos "};
    return TarvoFolder::file(QString::fromLatin1(prefijos[int(clase)]) + periodo + QStringLiteral(".Txt"));
}

QVector<Fila> filasBalancePrueba(const QSqlDatabase &db, const Opciones &o)
{
    QVector<Fila> out;
    // A chosen class becomes a code prefix made of the enum's number. It replaces the account
    // range, which applies only when all classes are shown.
    const QString clase = o.clase == Clase::Todos ? QString() : QString::number(int(o.clase));
    for (const Crudo &c : leerBalance(db, o)) {
        const Fila &f = c.fila;
        // Level and figures are tested before class or range, so a row deeper than o.nivel or with
        // no figures never appears.
        if (f.nivel > o.nivel || !conCifras(f))
            continue;
        if (!clase.isEmpty()) {
            if (!f.cuenta.startsWith(clase))
                continue;
        } else if ((!o.cuentaInicial.isEmpty() && f.cuenta < o.cuentaInicial)
                   || (!o.cuentaFinal.isEmpty() && f.cuenta > o.cuentaFinal)) {
            continue;
        }
        out.append(f);
    }
    // Detail is attached only to the rows that passed the filters.
    if (o.detallado)
        leerDetalle(db, o, out);
    return out;
}

QVector<Fila> filasEstados(const QSqlDatabase &db, const Opciones &o, bool balanceGeneral)
{
    QVector<Fila> out;
    for (const Crudo &c : leerBalance(db, o)) {
        const Fila &f = c.fila;
        if (f.nivel > o.nivel)
            continue;
        // IFRS keeps a row unless both its computed balance and the table's SALDO are 0. Fiscal
        // keeps it when any of its three figures is non-zero.
        if (o.niif ? c.fila.saldo() == 0 && c.saldoTabla == 0 : !conCifras(f))
            continue;
        // Codes are compared as text. Codes below "4" form the balance sheet, and codes from "4"
        // up to but not including "8" the results, so "41" and "7999" are results and "8" and "9"
        // codes appear in neither.
        const bool enGeneral = f.cuenta < QLatin1String("4");
        const bool enResultados = f.cuenta >= QLatin1String("4") && f.cuenta < QLatin1String("8");
        if (balanceGeneral ? enGeneral : enResultados)
            out.append(f);
    }
    if (o.detallado)
        leerDetalle(db, o, out);
    return out;
}

QVector<Fila> filasMayor(const QSqlDatabase &db, const Opciones &o)
{
    QVector<Fila> out;
    // Besides rows with figures, the ledger keeps rows whose table SALDO alone is non-zero.
    for (const Crudo &c : leerBalance(db, o))
        if (c.fila.nivel <= o.nivel && (conCifras(c.fila) || c.saldoTabla != 0))
            out.append(c.fila);
    return out;
}

QVector<Fila> filasInventario(const QSqlDatabase &db, const Opciones &o, bool detallado)
{
    QVector<Fila> out;
    for (const Crudo &c : leerBalance(db, o)) {
        const Fila &f = c.fila;
        // The detailed inventory filters by o.nivel, a non-zero table SALDO and the account range.
        // The plain inventory keeps levels 1 to 4 with any figures and ignores the range.
        if (detallado) {
            if (f.nivel > o.nivel || c.saldoTabla == 0)
                continue;
            if ((!o.cuentaInicial.isEmpty() && f.cuenta < o.cuentaInicial)
                || (!o.cuentaFinal.isEmpty() && f.cuenta > o.cuentaFinal))
                continue;
        } else if (f.nivel > 4 || !conCifras(f)) {
            continue;
        }
        out.append(f);
    }
    if (detallado)
        leerDetalle(db, o, out);
    return out;
}

Totales totalesBalancePrueba(const QVector<Fila> &filas)
{
    Totales t;
    // Only level-1 rows count toward the trial-balance totals.
    for (const Fila &f : filas)
        if (f.nivel == 1) {
            t.saldoInicial += f.saldoInicial;
            t.debito += f.debito;
            t.credito += f.credito;
        }
    return t;
}

double resultadoEstado(const QVector<Fila> &filas, const Opciones &o)
{
    // IFRS adds the statement values of its level-1 rows, fiscal those of its level-2 rows. The
    // same value drives the profit or loss label.
    const int nivel = o.niif ? 1 : 2;
    double r = 0;
    for (const Fila &f : filas)
        if (f.nivel == nivel)
            r += valorEstado(f, o);
    return r;
}

Rpt::ChartData datosGrafico(const QVector<Fila> &filas, const Opciones &o, const QString &titulo, bool estado)
{
    // The chart uses the deepest level present that does not exceed o.nivel. Only rows at that
    // level with a non-zero value become bars.
    int nivel = 0;
    for (const Fila &f : filas)
        if (f.nivel <= o.nivel)
            nivel = std::max(nivel, f.nivel);
    struct Barra
    {
        QString cuenta, etiqueta;
        double valor;
    };
    QVector<Barra> barras;
    double mayor = 0;
    for (const Fila &f : filas) {
        if (f.nivel != nivel)
            continue;
        const double v = estado ? valorEstado(f, o) : f.saldo();
        if (v == 0)
            continue;
        QString nombre = f.nombre.simplified();
        // Names longer than 30 characters are cut to 29 plus an ellipsis, so every label stays at
        // 30 characters at most.
        if (nombre.size() > 30)
            nombre = nombre.left(29) + QStringLiteral("…");
        barras.append({f.cuenta, f.cuenta + QLatin1Char(' ') + nombre, v});
        // The largest absolute value is taken before any grouping, and it alone decides the unit
        // below.
        mayor = std::max(mayor, std::fabs(v));
    }
    // When there are too many bars, the kBarrasGrafico - 1 largest by absolute value are kept and
    // the rest are summed into one "Otras cuentas" bar, giving exactly kBarrasGrafico bars. The
    // stable sort keeps account order among equal sizes. The survivors are found again by account
    // code, so they stay in account order.
    if (barras.size() > kBarrasGrafico) {
        // Keep the largest, in account order; the rest become one bar.
        QVector<Barra> porTamano = barras;
        std::stable_sort(porTamano.begin(), porTamano.end(),
                         [](const Barra &a, const Barra &b) { return std::fabs(a.valor) > std::fabs(b.valor); });
        double otras = 0;
        QSet<QString> quedan;
        for (int i = 0; i < porTamano.size(); ++i) {
            if (i < kBarrasGrafico - 1)
                quedan.insert(porTamano.at(i).cuenta);
            else
                otras += porTamano.at(i).valor;
        }
        QVector<Barra> elegidas;
        for (const Barra &b : barras)
            if (quedan.contains(b.cuenta))
                elegidas.append(b);
        elegidas.append({QString(), QStringLiteral("Otras cuentas"), otras});
        barras = elegidas;
    }
    // From 10,000,000 on, values are shown in millions with one decimal: 12,345,678 becomes
    // round(123.45678) / 10 = 12.3. Below that they are rounded to whole pesos.
    const bool millones = mayor >= 1e7;
    Rpt::ChartData d;
    d.kind = Rpt::ChartData::HorizontalBar;
    d.title = titulo + QStringLiteral(" - Nivel %1").arg(nivel)
              + (millones ? QStringLiteral(" (millones de pesos)") : QStringLiteral(" (pesos)"));
    for (const Barra &b : barras) {
        d.labels.append(b.etiqueta);
        d.values.append(millones ? std::round(b.valor / 1e5) / 10 : std::round(b.valor));
    }
    return d;
}

Informe balancePrueba(const QSqlDatabase &db, const Opciones &o)
{
    const QVector<Fila> filas = filasBalancePrueba(db, o);
    // A chosen class replaces the title with the class name and moves "BALANCE DE PRUEBA" into the
    // subtitle. Detail is printed only when all classes are shown.
    QString titulo = o.niif ? QStringLiteral("BALANCE DE PRUEBA NIC NIIF") : QStringLiteral("BALANCE DE PRUEBA");
    QString sub = QStringLiteral("Nivel %1 - ").arg(o.nivel) + rango(o);
    if (o.clase != Clase::Todos) {
        titulo = tituloClase(o.clase);
        sub = QStringLiteral("BALANCE DE PRUEBA - Nivel %1").arg(o.nivel);
    }
    return tablaCuatroCifras(db, o, filas, titulo, sub, o.detallado && o.clase == Clase::Todos);
}

Informe balanceGeneral(const QSqlDatabase &db, const Opciones &o) { return estado(db, o, true); }
Informe estadoResultados(const QSqlDatabase &db, const Opciones &o) { return estado(db, o, false); }

Informe mayorBalances(const QSqlDatabase &db, const Opciones &o)
{
    const Encabezado e = encabezado(db, o.compania);
    const QVector<Fila> filas = filasMayor(db, o);
    Informe inf;
    Rpt::Report &rep = inf.report;
    const QString titulo = QStringLiteral("M A Y O R   Y   B A L A N C E S");
    rep.setTitle(titulo).setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7).setSeparators(kSeparadores);
    cabecera(rep, e, titulo, QStringLiteral("Nivel %1").arg(o.nivel), kAnchoH);
    // Six equal amount columns share the width after the 78 mm of code and name: (259.3 - 78) / 6
    // ≈ 30.2 mm each.
    const double x0 = 78, w = (kAnchoH - 78) / 6;
    Rpt::Band &ch = rep.columnHeader(11);
    ch.line(0, 0.5, kAnchoH, 0.5).pen(0.3);
    const char *grupos[] = {"Saldo Anterior", "Movimiento", "Saldo Actual"};
    const char *cols[] = {"DEBITO", "CREDITO", "DEBE", "HABER", "DEBITO", "CREDITO"};
    for (int g = 0; g < 3; ++g)
        ch.label(x0 + g * 2 * w, 1, 2 * w, 4.5, QString::fromLatin1(grupos[g])).center().bold();
    ch.label(0, 5.5, 24, 4.5, QStringLiteral("Cuenta")).bold();
    ch.label(24, 5.5, 54, 4.5, QStringLiteral("Nombre Cuenta")).bold();
    for (int i = 0; i < 6; ++i)
        ch.label(x0 + i * w, 5.5, w, 4.5, QString::fromLatin1(cols[i])).right().bold();
    ch.line(0, 10.3, kAnchoH, 10.3).pen(0.3);

    const QStringList campos{QStringLiteral("ANTD"), QStringLiteral("ANTC"), QStringLiteral("DEBITO"),
                             QStringLiteral("CREDITO"), QStringLiteral("ACTD"), QStringLiteral("ACTC")};
    Rpt::Band &d = rep.detail(4.2);
    celda(d, 0, 24, QStringLiteral("CUENTA"), {}, false);
    celda(d, 24, 54, QStringLiteral("NOMBRE"), {}, false);
    for (int i = 0; i < 6; ++i)
        celda(d, x0 + i * w, w - 0.8, campos[i], kMonto, true);

    QVector<QVariantMap> rows;
    double tot[6] = {0, 0, 0, 0, 0, 0};
    for (const Fila &f : filas) {
        QVariantMap m = mapaFila(f, 0);
        const double actual = f.saldo();
        QVariant v[6];
        // A positive opening balance goes in the debit column. A negative one goes in the credit
        // column as a positive amount. Zero leaves both cells empty.
        v[0] = f.saldoInicial > 0 ? QVariant(f.saldoInicial) : QVariant();
        v[1] = f.saldoInicial < 0 ? QVariant(-f.saldoInicial) : QVariant();
        v[2] = f.debito;
        v[3] = f.credito;
        // A current balance below 1 in absolute value leaves both current columns empty.
        if (std::fabs(actual) >= 1) {
            v[4] = actual > 0 ? QVariant(actual) : QVariant();
            v[5] = actual > 0 ? QVariant() : QVariant(-actual);
        }
        for (int i = 0; i < 6; ++i) {
            m.insert(campos[i], v[i]);
            // Only level-3 rows add to the totals. An empty cell converts to 0.
            if (f.nivel == 3)
                tot[i] += v[i].toDouble();
        }
        rows.append(m);
    }
    Rpt::Band &s = rep.summary(o.firmado ? 40 : 10);
    s.line(x0, 1, kAnchoH, 1).pen(0.3);
    s.label(0, 2.5, x0, 5, QStringLiteral("T O T A L E S....................")).bold();
    for (int i = 0; i < 6; ++i)
        s.label(x0 + i * w, 2.5, w - 0.8, 5, monto(tot[i])).right().bold();
    if (o.firmado)
        firmas(s, 12, e, kAnchoH);
    paginaGrafico(rep, o, filas, QStringLiteral("MAYOR Y BALANCES"), false, kAnchoH);
    inf.fuente = std::make_unique<Rpt::ListSource>(rows);
    return inf;
}

Informe inventarioBalances(const QSqlDatabase &db, const Opciones &o)
{
    // The book always goes down to level 4, whatever level the window shows.
    Opciones d = o;
    d.nivel = 4;
    // The plain inventory attaches no detail and passes false, so no sub-detail bands are built.
    return tablaCuatroCifras(db, d, filasInventario(db, d, false), QStringLiteral("LIBRO INVENTARIO Y BALANCES"),
                             QStringLiteral("Cuentas hasta el nivel 4"), false);
}

Informe balanceDetallado(const QSqlDatabase &db, const Opciones &o)
{
    // The detailed balance ignores class and account range and always shows detail. It filters
    // level and figures itself instead of using filasBalancePrueba.
    Opciones d = o;
    d.detallado = true;
    d.clase = Clase::Todos;
    d.cuentaInicial.clear();
    d.cuentaFinal.clear();
    QVector<Fila> filas;
    for (const Crudo &c : leerBalance(db, d))
        if (c.fila.nivel <= d.nivel && conCifras(c.fila))
            filas.append(c.fila);
    leerDetalle(db, d, filas);
    return tablaCuatroCifras(db, d, filas, QStringLiteral("B A L A N C E  D E T A L L A D O"),
                             QStringLiteral("Por terceros y centros de costos - Nivel %1").arg(d.nivel), true);
}

Informe inventarioDetallado(const QSqlDatabase &db, const Opciones &o)
{
    // Unlike the plain inventory, this keeps the window's level and account range and prints the
    // detail sub-bands.
    return tablaCuatroCifras(db, o, filasInventario(db, o, true), QStringLiteral("INVENTARIO DETALLADO"),
                             QStringLiteral("Nivel %1 - ").arg(o.nivel) + rango(o), true);
}

bool escribir(Informe &informe, const QString &path, QString *error)
{
    // The Informe must have its fuente set, as every builder here does, because it is dereferenced
    // without a check.
    return Rpt::renderToFile(informe.report, *informe.fuente, path, error);
}

bool escribirPlano(const QSqlDatabase &db, const Opciones &o, const QString &path, QString *error)
{
    const Encabezado e = encabezado(db, o.compania);
    const QVector<Fila> filas = filasBalancePrueba(db, o);
    auto falla = [error](const OutputFile &f) {
        if (error)
            *error = f.errorString();
        return false;
    };
    // Nothing is replaced at path unless commit() succeeds. Any open or commit failure copies the
    // file's error text into error when one is given.
    OutputFile f(path);   // in place only when whole
    if (!f.open())
        return falla(f);
    QTextStream out(f.device());
    const QString titulo = o.clase == Clase::Todos ? QStringLiteral("BALANCE DE PRUEBA") : tituloClase(o.clase);
    // Four header lines: company name, "**" followed by the NIT, the title and the period.
    out << e.nombre << '\n' << QStringLiteral("**") << e.nit << '\n' << titulo << '\n' << e.periodo << '\n';
    // Unlike the printed reports, the file's amounts use formatFloat's default separators.
    auto m = [](double v) { return Fmt::formatFloat(kMonto, v); };
    // Each row has six fields separated by '*': code, name, opening, debit, credit and the balance
    // as shown.
    for (const Fila &r : filas)
        out << r.cuenta << '*' << r.nombre << '*' << m(r.saldoInicial) << '*' << m(r.debito) << '*' << m(r.credito)
            << '*' << m(saldoMostrado(r.saldo())) << '\n';
    const Totales t = totalesBalancePrueba(filas);
    // The totals line leaves the name field empty, hence the two '*' after the label.
    out << kTotales << "**" << m(t.saldoInicial) << '*' << m(t.debito) << '*' << m(t.credito) << '*' << m(t.saldo())
        << '\n';
    out.flush();
    // Nothing is replaced at path until commit succeeds. A failure returns false with the file's
    // error text.
    if (!f.commit())
        return falla(f);
    return true;
}

QString tituloHoja(Hoja tipo, bool niif) { return hojaTitulo(tipo, niif); }

void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const Opciones &o, Hoja tipo)
{
    const Encabezado e = encabezado(db, o.compania);
    const bool prueba = tipo == Hoja::BalancePrueba;
    // The trial balance takes its rows from filasBalancePrueba. The other two sheets take them
    // from filasEstados, balance sheet or results.
    QVector<Fila> filas = prueba ? filasBalancePrueba(db, o) : filasEstados(db, o, tipo == Hoja::BalanceGeneral);
    // Rows 1 to 5 of column 2 hold the company, the NIT, the period caption, the period and the
    // title. Row 6 holds the column headers and data starts at row 7.
    hoja.setText(1, 2, e.nombre);
    hoja.setText(2, 2, e.nit);
    hoja.setText(3, 2, prueba ? QStringLiteral("Movimiento del Periodo") : QStringLiteral("Periodo"));
    hoja.setText(4, 2, e.periodo);
    if (prueba && o.clase != Clase::Todos)
        hoja.setText(5, 2, tituloClase(o.clase));
    else
        hoja.setText(5, 2, hojaTitulo(tipo, o.niif));
    const QStringList cab = prueba ? QStringList{QStringLiteral("Cuenta"), QStringLiteral("Descripcion"),
                                                 QStringLiteral("Saldo Anterior"), QStringLiteral("DEBE"),
                                                 QStringLiteral("HABER"), QStringLiteral("Saldo Actual")}
                                   : QStringList{QStringLiteral("Cuenta"), QStringLiteral("Descripcion"),
                                                 QStringLiteral("Saldo")};
    // "@" is the spreadsheet text format, so account codes stay text instead of being read as
    // numbers.
    hoja.setColumnFormat(1, QStringLiteral("@"));
    hoja.setColumnWidth(1, 16);
    hoja.setColumnWidth(2, 40);
    // The trial balance has four amount columns (3 to 6). The statements have one (3).
    for (int c = 3; c <= (prueba ? 6 : 3); ++c) {
        hoja.setColumnFormat(c, QStringLiteral("###,###.00"));
        hoja.setColumnWidth(c, 15);
    }
    for (int c = 0; c < cab.size(); ++c) {
        hoja.setText(6, c + 1, cab[c]);
        hoja.setBold(6, c + 1);
    }
    int fila = 7;
    // Amounts are written from column 3 onward, each rounded to 2 decimals.
    auto montos = [&hoja](int r, const QVector<double> &v) {
        for (int i = 0; i < v.size(); ++i)
            hoja.setNumber(r, 3 + i, Fmt::Round2(v[i]));
    };
    for (const Fila &f : filas) {
        hoja.setText(fila, 1, f.cuenta);
        hoja.setText(fila, 2, f.nombre);
        if (prueba)
            montos(fila, {f.saldoInicial, f.debito, f.credito, saldoMostrado(f.saldo())});
        else
            montos(fila, {valorEstado(f, o)});
        if (f.nivel <= 3)
            for (int c = 1; c <= cab.size(); ++c)
                hoja.setBold(fila, c);
        ++fila;
        // With detail requested, each third party of a posting account gets its own row under it:
        // name with any plate, amounts, and the NIT in column 7. Cost-centre detail is not written
        // to the sheet.
        if (o.detallado && f.movimiento)
            for (const Detalle &d : f.terceros) {
                hoja.setText(fila, 2, d.placa.isEmpty() ? d.nombre : d.nombre + QStringLiteral(" - ") + d.placa);
                if (prueba)
                    montos(fila, {d.saldoInicial, d.debito, d.credito, d.saldo()});
                else
                    montos(fila, {o.soloMovimiento ? d.debito - d.credito : d.saldo()});
                hoja.setNumber(fila, 7, d.nit);
                ++fila;
            }
    }
    // The last row holds the trial-balance totals or the statement result, and it is bolded like
    // the header.
    if (prueba) {
        const Totales t = totalesBalancePrueba(filas);
        hoja.setText(fila, 2, kTotales);
        montos(fila, {t.saldoInicial, t.debito, t.credito, t.saldo()});
    } else {
        hoja.setText(fila, 2, tipo == Hoja::BalanceGeneral ? QStringLiteral("ACTIVO = ( PASIVO + PATRIMONIO )")
                                                           : QStringLiteral("UTILIDAD DEL PERIODO"));
        montos(fila, {resultadoEstado(filas, o)});
    }
    for (int c = 1; c <= cab.size(); ++c)
        hoja.setBold(fila, c);
}

} // namespace BalanceReports
