#include "ComparativosReport.h"

#include "Format.h"
#include "Sheet.h"
#include "TablasBalance.h"

#include <cmath>

namespace Comparativos {

namespace {

const QString kMonto = QStringLiteral("#,##0.00");
const QString kPorcentaje = QStringLiteral("#,##0.0000");
const QString kPesos = QStringLiteral("#,##0.");
// As every balance report: ',' thousands and '.' decimals.
const Fmt::Separators kSeparadores = Fmt::Separators::fixedPoint();

// Letter and legal landscape with 10 mm margins.
constexpr double kAnchoCarta = 259.4;
constexpr double kAnchoOficio = 335.6;

void cabecera(Rpt::Report &rep, const BalanceReports::Encabezado &e, const QString &titulo, const QString &linea2,
              const QString &linea3, double ancho)
{
    Rpt::Band &h = rep.pageHeader(24);
    h.label(0, 0, ancho, 6, e.nombre).center().bold().size(12);
    h.label(0, 6, ancho, 4.5, QStringLiteral("NIT ") + e.nit).center().size(9);
    h.label(0, 10.5, ancho, 5, titulo).center().bold().size(11);
    h.label(0, 15.5, ancho, 4, linea2).center().bold().size(9);
    h.label(0, 19.5, ancho * 0.6, 4, linea3).size(8.5);
    h.printDate(ancho * 0.6, 15.5, ancho * 0.4, 4, QStringLiteral("'Impreso: 'dd/mm/yyyy")).right().size(7.5);
    h.pageNumber(ancho * 0.6, 19.5, ancho * 0.4, 4, QStringLiteral("Pagina : %1 de %2")).right().size(7.5);
}

// A field in bold for the classes and groups, regular below.
void celda(Rpt::Band &b, double x, double w, const QString &campo, const QString &mascara, bool derecha)
{
    auto fuerte = [](const Rpt::Record &r) { return r.number(QStringLiteral("NIVEL")) <= 2; };
    auto *e1 = &b.field(x, 0, w, 4, campo, mascara).bold().printWhen(fuerte);
    auto *e2 = &b.field(x, 0, w, 4, campo, mascara).printWhen([fuerte](const Rpt::Record &r) { return !fuerte(r); });
    if (derecha) {
        e1->right();
        e2->right();
    }
}

void encabezadoHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const QString &compania, const QString &titulo,
                    const QString &linea4, const QString &linea5)
{
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, compania);
    hoja.setText(1, 2, e.nombre);
    hoja.setText(2, 2, e.nit);
    hoja.setText(3, 2, titulo);
    hoja.setText(4, 2, linea4);
    hoja.setText(5, 2, linea5);
    for (int r = 1; r <= 4; ++r)
        hoja.setBold(r, 2);
    hoja.setColumnFormat(1, QStringLiteral("@"));
    hoja.setColumnWidth(1, 16);
    hoja.setColumnWidth(2, 42);
}

// "12 cuentas", and the months read as 0 because they were never prepared.
QString pieDePagina(qsizetype cuentas, const QVector<Corte> &faltan)
{
    QString pie = QStringLiteral("%1 cuentas").arg(cuentas);
    if (!faltan.isEmpty()) {
        QStringList nombres;
        for (const Corte &c : faltan)
            nombres << c.nombre();
        pie += QStringLiteral(" - Meses sin preparar (en cero): ") + nombres.join(QStringLiteral(", "));
    }
    return pie;
}

} // namespace

QString subtitulo(bool movimiento, int nivel)
{
    return (movimiento ? QStringLiteral("Movimiento") : QStringLiteral("Saldos")) + QStringLiteral(" - Nivel %1").arg(nivel);
}

BalanceReports::Informe informe(const QSqlDatabase &db, const Opciones &o)
{
    const QVector<Fila> filas = comparar(db, o);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, o.compania);
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(QStringLiteral("COMPARATIVOS ") + versus(o.corte, o.versus));
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    rep.setFont(QStringLiteral("DejaVu Sans"), 7.5).setSeparators(kSeparadores);
    const double ancho = kAnchoCarta;
    cabecera(rep, e, kTituloComparativo, versus(o.corte, o.versus), subtitulo(o.movimiento, o.nivel), ancho);

    // Account, name, first snapshot and its share, second and its share, difference and its share.
    const double xs[] = {0, 24, 96, 130, 152, 186, 208, 238};
    const double ws[] = {24, 71, 33, 21, 33, 21, 29, 21.4};
    const QString titulos[] = {QStringLiteral("Cuenta"),    QStringLiteral("Nombre Cuenta"), o.corte.nombre(),
                               QStringLiteral("%"),         o.versus.nombre(),               QStringLiteral("%"),
                               QStringLiteral("Diferencia"), QStringLiteral("%")};
    const QString campos[] = {QStringLiteral("CUENTA"), QStringLiteral("NOMBRE"), QStringLiteral("A"),
                              QStringLiteral("PA"),     QStringLiteral("C"),      QStringLiteral("PC"),
                              QStringLiteral("D"),      QStringLiteral("PD")};
    Rpt::Band &ch = rep.columnHeader(7);
    ch.line(0, 0.5, ancho, 0.5).pen(0.3);
    for (int i = 0; i < 8; ++i) {
        auto &l = ch.label(xs[i], 1, ws[i], 4.5, titulos[i]).bold();
        if (i >= 2)
            l.right();
    }
    ch.line(0, 6, ancho, 6).pen(0.3);
    Rpt::Band &d = rep.detail(4.2);
    for (int i = 0; i < 8; ++i)
        celda(d, xs[i], ws[i], campos[i], i < 2 ? QString() : (i % 2 == 0 ? kMonto : kPorcentaje), i >= 2);

    QVector<QVariantMap> rows;
    for (const Fila &f : filas)
        rows.append(QVariantMap{{QStringLiteral("CUENTA"), f.cuenta},
                                {QStringLiteral("NOMBRE"), f.nombre},
                                {QStringLiteral("NIVEL"), f.nivel},
                                {QStringLiteral("A"), f.a},
                                {QStringLiteral("PA"), f.pa},
                                {QStringLiteral("C"), f.c},
                                {QStringLiteral("PC"), f.pc},
                                {QStringLiteral("D"), f.d()},
                                {QStringLiteral("PD"), f.pd}});
    rep.pageFooter(5)
        .label(0, 1, ancho, 4, pieDePagina(filas.size(), sinPreparar(db, o.compania, {o.corte, o.versus})))
        .size(6.5)
        .italic();
    inf.fuente = std::make_unique<Rpt::ListSource>(rows);
    return inf;
}

BalanceReports::Informe informeMeses(const QSqlDatabase &db, const OpcionesMeses &o)
{
    const QVector<FilaMeses> filas = meses(db, o);
    const BalanceReports::Encabezado e = BalanceReports::encabezado(db, o.compania);
    const int desde = primerMes(o.tramo), n = ultimoMes(o.tramo) - desde + 1;
    const bool anual = n == 12;
    BalanceReports::Informe inf;
    Rpt::Report &rep = inf.report;
    rep.setTitle(titulo(o.tramo).trimmed() + QLatin1Char(' ') + TablasBalance::ano4(o.ano));
    // Twelve columns of amounts take a legal sheet.
    rep.setPaper(anual ? Rpt::Paper::Legal : Rpt::Paper::Letter, Rpt::Orientation::Landscape);
    rep.setMargins(10, 10, 10, 10).setFont(QStringLiteral("DejaVu Sans"), anual ? 6.8 : 7.5).setSeparators(kSeparadores);
    const double ancho = anual ? kAnchoOficio : kAnchoCarta;
    cabecera(rep, e, titulo(o.tramo), QStringLiteral("Año ") + TablasBalance::ano4(o.ano),
             subtitulo(o.movimiento, o.nivel), ancho);
    const double wCuenta = 20, wNombre = anual ? 55 : 64;
    const double x0 = wCuenta + wNombre, w = (ancho - x0) / n;
    Rpt::Band &ch = rep.columnHeader(7);
    ch.line(0, 0.5, ancho, 0.5).pen(0.3);
    ch.label(0, 1, wCuenta, 4.5, QStringLiteral("Cuenta")).bold();
    ch.label(wCuenta, 1, wNombre, 4.5, QStringLiteral("Nombre Cuenta")).bold();
    for (int i = 0; i < n; ++i)
        ch.label(x0 + i * w, 1, w, 4.5, nombreColumna(desde + i)).bold().right();
    ch.line(0, 6, ancho, 6).pen(0.3);
    Rpt::Band &d = rep.detail(4.2);
    celda(d, 0, wCuenta, QStringLiteral("CUENTA"), {}, false);
    celda(d, wCuenta, wNombre - 1, QStringLiteral("NOMBRE"), {}, false);
    for (int i = 0; i < n; ++i)
        celda(d, x0 + i * w, w, QStringLiteral("M%1").arg(i), kPesos, true);

    QVector<QVariantMap> rows;
    for (const FilaMeses &f : filas) {
        QVariantMap m{{QStringLiteral("CUENTA"), f.cuenta},
                      {QStringLiteral("NOMBRE"), f.nombre},
                      {QStringLiteral("NIVEL"), f.nivel}};
        for (int i = 0; i < n; ++i)
            m.insert(QStringLiteral("M%1").arg(i), f.valores.value(i));
        rows.append(m);
    }
    rep.pageFooter(5).label(0, 1, ancho, 4, pieDePagina(filas.size(), mesesSinPreparar(db, o))).size(6.5).italic();
    inf.fuente = std::make_unique<Rpt::ListSource>(rows);
    return inf;
}

void llenarHoja(Xlsx::Sheet &hoja, const QSqlDatabase &db, const Opciones &o)
{
    const QVector<Fila> filas = comparar(db, o);
    encabezadoHoja(hoja, db, o.compania, kTituloComparativo, versus(o.corte, o.versus),
                   subtitulo(o.movimiento, o.nivel));
    const QStringList cab{QStringLiteral("Cuenta"), QStringLiteral("Descripcion"), o.corte.nombre(),
                          QStringLiteral("%"),      o.versus.nombre(),            QStringLiteral("%"),
                          QStringLiteral("Diferencia"), QStringLiteral("%")};
    for (int c = 3; c <= 8; ++c) {
        hoja.setColumnFormat(c, c % 2 == 1 ? kMonto : kPorcentaje);
        hoja.setColumnWidth(c, c % 2 == 1 ? 17 : 11);
    }
    for (int c = 0; c < cab.size(); ++c) {
        hoja.setText(kFilaTitulos, c + 1, cab[c]);
        hoja.setBold(kFilaTitulos, c + 1);
    }
    int r = kFilaTitulos + 1;
    for (const Fila &f : filas) {
        hoja.setText(r, 1, f.cuenta);
        hoja.setText(r, 2, f.nombre);
        const double v[] = {Fmt::Round2(f.a), f.pa, Fmt::Round2(f.c), f.pc, Fmt::Round2(f.d()), f.pd};
        for (int i = 0; i < 6; ++i)
            hoja.setNumber(r, 3 + i, i % 2 == 0 ? v[i] : std::round(v[i] * 10000) / 10000);
        if (f.nivel <= 2)
            for (int c = 1; c <= 8; ++c)
                hoja.setBold(r, c);
        ++r;
    }
}

void llenarHojaMeses(Xlsx::Sheet &hoja, const QSqlDatabase &db, const OpcionesMeses &o)
{
    const QVector<FilaMeses> filas = meses(db, o);
    const int desde = primerMes(o.tramo), n = ultimoMes(o.tramo) - desde + 1;
    encabezadoHoja(hoja, db, o.compania, titulo(o.tramo), QStringLiteral("Año ") + TablasBalance::ano4(o.ano),
                   subtitulo(o.movimiento, o.nivel));
    hoja.setText(kFilaTitulos, 1, QStringLiteral("Cuenta"));
    hoja.setText(kFilaTitulos, 2, QStringLiteral("Descripcion"));
    for (int i = 0; i < n; ++i) {
        hoja.setText(kFilaTitulos, 3 + i, nombreColumna(desde + i));
        hoja.setColumnFormat(3 + i, kPesos);
        hoja.setColumnWidth(3 + i, 15);
    }
    for (int c = 1; c <= n + 2; ++c)
        hoja.setBold(kFilaTitulos, c);
    int r = kFilaTitulos + 1;
    for (const FilaMeses &f : filas) {
        hoja.setText(r, 1, f.cuenta);
        hoja.setText(r, 2, f.nombre);
        for (int i = 0; i < n; ++i)
            hoja.setNumber(r, 3 + i, Fmt::Round2(f.valores.value(i)));
        if (f.nivel <= 2)
            for (int c = 1; c <= n + 2; ++c)
                hoja.setBold(r, c);
        ++r;
    }
}

} // namespace Comparativos
