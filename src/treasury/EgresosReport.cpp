/*
 * Builds the printed daily egress list from an Egresos::Relacion that has already been computed.
 * definicion lays out a landscape letter page with the company name, the title and the cut-off
 * dates, one detail row per egress and, when ordered by bank account, a subtotal per account; its
 * summary prints the total and the 3 x1000 figure taken from the Relacion. fuente turns the same
 * rows into a list source. Its column names are the field names the detail row binds, so the two
 * must be built from the same Relacion and used together.
 */
#include "EgresosReport.h"

#include "Database.h"
#include "Format.h"

namespace EgresosReport {

namespace {
// Height of each detail row, also used as the height of every field in it; sizes here are in
// millimetres, like the margins and contentRectMm.
constexpr double kFila = 5;
const QString kMonto = QStringLiteral("###,###.00");
}

// A one-day range prints a single date; a longer range prints the first date, " a ", then the
// last.
QString fechaDeCorte(const QDate &desde, const QDate &hasta)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    QString t = desde.toString(formato);
    if (hasta != desde)
        t += QStringLiteral(" a ") + hasta.toString(formato);
    return t;
}

Rpt::Report definicion(const QSqlDatabase &db, const Seleccion &s, const Egresos::Relacion &r)
{
    Rpt::Report rep;
    rep.setPaper(Rpt::Paper::Letter, Rpt::Orientation::Landscape).setMargins(10, 10, 10, 10);
    // Usable width inside the 10 mm margins. The centred header labels, the rule under the titles,
    // the summary line and the page number all span it.
    const double ancho = rep.contentRectMm().width();
    // The company name comes from COMPANIA for the selection's company.
    const QString empresa = Db::valueText(
        Db::scalar(db, QStringLiteral("SELECT NOMBRE FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {s.compania}));
    rep.setTitle(QStringLiteral("RELACION EGRESOS DIARIOS"));
    auto &cab = rep.pageHeader(20);
    cab.label(0, 0, ancho, 6, empresa.trimmed()).center().bold().size(11);
    cab.label(0, 6, ancho, 6, QStringLiteral("RELACION EGRESOS DIARIOS")).center().bold().size(12);
    cab.label(0, 13, ancho, 5, QStringLiteral("Fecha de Corte ") + fechaDeCorte(s.desde, s.hasta)).center().size(9);

    // Each column places its title and its field at the same x and width, so headers and values
    // line up. campo must be one of the names fuente gives, and mascara is the field's display
    // mask.
    struct Columna { const char *titulo; const char *campo; double x; double w; bool derecha; const char *mascara; };
    static const Columna columnas[] = {
        {"Egreso", "EGRESO", 0, 16, true, ""},
        {"Cuenta Bancaria", "CUENTABANCARIA", 19, 30, false, ""},
        {"Cta. Puc", "CUENTACONTABLE", 51, 22, false, ""},
        {"Nit", "NIT", 75, 24, true, "###,###."},
        {"Beneficiario", "BENEFICIARIO", 102, 70, false, ""},
        {"Valor", "VALOR", 174, 30, true, "###,###.00"},
        {"Fecha Cheque", "FECHACHEQUE", 207, 22, false, "dd/mm/yyyy"},
        {"Cheque", "CHEQUE", 232, 18, true, ""},
    };
    auto &titulos = rep.columnHeader(7);
    auto &fila = rep.detail(kFila);
    for (const Columna &c : columnas) {
        auto &t = titulos.label(c.x, 0, c.w, 5, QString::fromLatin1(c.titulo)).bold().size(8);
        auto &d = fila.field(c.x, 0, c.w, kFila, QString::fromLatin1(c.campo), QString::fromLatin1(c.mascara)).size(8);
        // Numeric columns are right-aligned in both the title and the value, so figures line up
        // under their headings.
        if (c.derecha) {
            t.right();
            d.right();
        }
    }
    titulos.line(0, 6, ancho, 6);
    // Ordering by account adds a group on CUENTABANCARIA, with the account as its header and a sum
    // of VALOR at the Valor column's x (174) as its footer.
    if (s.orden == Egresos::Orden::Cuenta) {
        auto &g = rep.group(QStringLiteral("CUENTABANCARIA"));
        g.header(6).field(0, 1, 80, 5, QStringLiteral("CUENTABANCARIA")).bold().size(9);
        g.footer(6).sum(174, 0.5, 30, 5, QStringLiteral("VALOR"), kMonto).right().bold().size(8);
    }
    auto &pie = rep.summary(14);
    pie.line(0, 0.5, ancho, 0.5);
    pie.label(120, 1.5, 50, 5, QStringLiteral("Total Egresos")).right().bold().size(9);
    // The totals are printed from the Relacion's own figures and are not summed by the report.
    pie.label(174, 1.5, 30, 5, Fmt::formatFloat(QStringLiteral("###,###.00"), r.total)).right().bold().size(9);
    pie.label(120, 7.5, 50, 5, QStringLiteral("3 x1000")).right().bold().size(9);
    pie.label(174, 7.5, 30, 5, Fmt::formatFloat(QStringLiteral("###,###.00"), r.tresPorMil)).right().bold().size(9);
    rep.pageFooter(7).pageNumber(0, 1, ancho, 5).right().size(8);
    return rep;
}

std::unique_ptr<Rpt::RecordSource> fuente(const Egresos::Relacion &r)
{
    QVector<QVariantList> filas;
    for (const Egresos::FilaRelacion &f : r.filas)
        filas.append({f.numero, f.cuentaBancaria, f.cuentaContable, f.nit, f.beneficiario, f.valor, f.fechaCheque,
                      f.cheque});
    // The names are in the same order as the values appended for each row, so every value is read
    // under the field name the report binds it to.
    return std::make_unique<Rpt::ListSource>(
        QStringList{QStringLiteral("EGRESO"), QStringLiteral("CUENTABANCARIA"), QStringLiteral("CUENTACONTABLE"),
                    QStringLiteral("NIT"), QStringLiteral("BENEFICIARIO"), QStringLiteral("VALOR"),
                    QStringLiteral("FECHACHEQUE"), QStringLiteral("CHEQUE")},
        filas);
}

} // namespace EgresosReport
