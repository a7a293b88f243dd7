/*
 * Registers three report commands through registerInforme when static objects are initialised, and
 * each one builds a Comparativos options struct from its flags. The comparativo command fills
 * Opciones with two year-and-period pairs. The semestral and anual commands share porMeses, which
 * differs only in the --semestre option and the Tramo it picks. Options are parsed and checked
 * before the database is opened. Each command then hands escribir one lambda that builds a report
 * and one that fills a sheet, and escribir calls only the one that the output suffix selects.
 */
#include "CliInformes.h"
#include "CliOptions.h"

#include "ComparativosReport.h"
#include "Format.h"
#include "Workbook.h"

#include <QFileInfo>

// "informe comparativo", "informe semestral", "informe anual": the stored
// monthly snapshots of the balance compared, to .pdf or .xlsx.
namespace {

// Parses the trimmed option text as an integer in [min, max]. Out-of-range or non-numeric text
// throws a CliError naming the option, the range and the text. For example, --periodo 13 with
// range 1 to 12 gives "--periodo debe ser un número entre 1 y 12, no '13'".
int entero(const CliOptions &o, const QString &opcion, int min, int max)
{
    const QString texto = o.value(opcion).trimmed();
    const Fmt::Parsed p = Fmt::parseInteger(texto, min, max);
    if (!p.ok)
        throw CliError(QStringLiteral("%1 debe ser un número entre %2 y %3, no '%4'").arg(opcion).arg(min).arg(max).arg(texto));
    return int(p.value);
}

// The suffix check ignores case, so FILE.PDF passes. A name without a suffix is refused. escribir
// later chooses the writer from this same suffix, so anything that passes here but is not xlsx
// goes to the PDF path.
QString salida(const CliOptions &o)
{
    const QString s = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(s).suffix().toLower();
    if (ext != QLatin1String("pdf") && ext != QLatin1String("xlsx"))
        throw CliError(QStringLiteral("El informe se escribe en .pdf o .xlsx, no en: %1").arg(s));
    return s;
}

// Writes the report or the sheet; the caller's function gives both.
template <typename Informe, typename Hoja>
int escribir(CliContext &ctx, const QString &archivo, const QString &nombreHoja, Informe informe, Hoja hoja,
             const QString &hecho)
{
    QString error;
    try {
        // Only .xlsx is tested. Every other name takes the BalanceReports path, which relies on
        // salida having refused suffixes other than pdf.
        if (QFileInfo(archivo).suffix().toLower() == QLatin1String("xlsx")) {
            Xlsx::Workbook libro;
            // The sheet lambda fills the new sheet before the workbook is saved. The report lambda
            // is never called on this path, so the report is not computed.
            hoja(libro.addSheet(nombreHoja));
            if (!libro.save(archivo, &error)) {
                ctx.err << QStringLiteral("Error: %1\n").arg(error);
                return 1;
            }
        } else {
            BalanceReports::Informe inf = informe();
            if (!BalanceReports::escribir(inf, archivo, &error)) {
                ctx.err << QStringLiteral("Error: %1\n").arg(error);
                return 1;
            }
        }
    } catch (const BalanceError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    ctx.out << hecho << QStringLiteral(" escrito en ") << archivo << '\n';
    return 0;
}

int comparativo(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--anio"), QStringLiteral("--periodo"),
                        QStringLiteral("--versus-anio"), QStringLiteral("--versus-periodo"), QStringLiteral("--salida")},
                       {QStringLiteral("--movimiento")}, 1, {QStringLiteral("--nivel")});
    Comparativos::Opciones op;
    op.compania = o.value(QStringLiteral("--compania")).trimmed();
    // Each pair is {year, period}. For example, --anio and --versus-anio set the years, and
    // --periodo 12 with --versus-periodo 12 compares the same closing month of the two years.
    op.corte = {entero(o, QStringLiteral("--anio"), 1900, 9999), entero(o, QStringLiteral("--periodo"), 1, 12)};
    op.versus = {entero(o, QStringLiteral("--versus-anio"), 1900, 9999),
                 entero(o, QStringLiteral("--versus-periodo"), 1, 12)};
    // --nivel is optional. When it is absent, op.nivel keeps whatever value Opciones starts with.
    if (o.has(QStringLiteral("--nivel")))
        op.nivel = entero(o, QStringLiteral("--nivel"), 1, 9);
    op.movimiento = o.has(QStringLiteral("--movimiento"));
    const QString archivo = salida(o);
    CliDatabase base(o, QStringLiteral("cli-informe-comparativo"));
    // The lambdas capture db and op by reference. This is sound only because escribir calls them
    // before this function returns, while base still holds the connection.
    const QSqlDatabase db = base.db();
    return escribir(
        ctx, archivo, QStringLiteral("Comparativos"), [&] { return Comparativos::informe(db, op); },
        [&](Xlsx::Sheet &h) { Comparativos::llenarHoja(h, db, op); },
        QStringLiteral("Comparativo %1").arg(Comparativos::versus(op.corte, op.versus)));
}

int porMeses(const QStringList &args, CliContext &ctx, bool semestral)
{
    QStringList obligatorias{QStringLiteral("--compania"), QStringLiteral("--anio"), QStringLiteral("--salida")};
    if (semestral)
        obligatorias << QStringLiteral("--semestre");
    const CliOptions o(args, obligatorias, {QStringLiteral("--movimiento")}, 1, {QStringLiteral("--nivel")});
    Comparativos::OpcionesMeses op;
    op.compania = o.value(QStringLiteral("--compania")).trimmed();
    op.ano = entero(o, QStringLiteral("--anio"), 1900, 9999);
    // Anual ignores --semestre. For a semester, --semestre 1 selects PrimerSemestre and --semestre
    // 2 selects SegundoSemestre.
    op.tramo = !semestral ? Comparativos::Tramo::Anual
               : entero(o, QStringLiteral("--semestre"), 1, 2) == 1 ? Comparativos::Tramo::PrimerSemestre
                                                                    : Comparativos::Tramo::SegundoSemestre;
    if (o.has(QStringLiteral("--nivel")))
        op.nivel = entero(o, QStringLiteral("--nivel"), 1, 9);
    op.movimiento = o.has(QStringLiteral("--movimiento"));
    const QString archivo = salida(o);
    CliDatabase base(o, QStringLiteral("cli-informe-meses"));
    const QSqlDatabase db = base.db();
    // The title is simplified once and used twice: as the sheet name and, followed by the year, in
    // the confirmation line.
    const QString titulo = Comparativos::titulo(op.tramo).simplified();
    return escribir(
        ctx, archivo, titulo, [&] { return Comparativos::informeMeses(db, op); },
        [&](Xlsx::Sheet &h) { Comparativos::llenarHojaMeses(h, db, op); },
        QStringLiteral("%1 %2").arg(titulo).arg(op.ano));
}

// The bool is never read; registering the report is the purpose of the call.
[[maybe_unused]] const bool comparativoRegistrado = registerInforme(
    QStringLiteral("comparativo"),
    QStringLiteral("informe comparativo BASE --compania C --anio A --periodo P --versus-anio A --versus-periodo P "
                   "[--nivel N] [--movimiento] --salida FILE.pdf|.xlsx"),
    comparativo);
[[maybe_unused]] const bool semestralRegistrado = registerInforme(
    QStringLiteral("semestral"),
    QStringLiteral("informe semestral BASE --compania C --anio A --semestre 1|2 [--nivel N] [--movimiento] "
                   "--salida FILE.pdf|.xlsx"),
    [](const QStringList &args, CliContext &ctx) { return porMeses(args, ctx, true); });
[[maybe_unused]] const bool anualRegistrado = registerInforme(
    QStringLiteral("anual"),
    QStringLiteral("informe anual BASE --compania C --anio A [--nivel N] [--movimiento] --salida FILE.pdf|.xlsx"),
    [](const QStringList &args, CliContext &ctx) { return porMeses(args, ctx, false); });

} // namespace
