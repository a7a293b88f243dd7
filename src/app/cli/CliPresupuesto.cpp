/*
 * Wires the budget commands into the command line. "presupuesto actualizar" recomputes a year's
 * budget rows. Two entries registered with registerInforme write the budget-execution report and
 * the cost-centre report. Each handler parses its options with CliOptions, opens the database
 * through CliDatabase and calls the domain module; a domain exception becomes an "Error:" line and
 * exit status 1. Both reports go through escribir, which chooses the output by the file's
 * extension: an .xlsx file gets one sheet filled by a callback, any other file gets a
 * BalanceReports::Informe. The registrations run when this file's globals are initialised.
 */
#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "InformesCostos.h"
#include "Presupuesto.h"
#include "PresupuestoReport.h"
#include "Workbook.h"

#include <QFileInfo>

// The budget's actuals, its execution report and the cost-centre reports.
namespace {

// Usage text shown both when the subcommand is wrong and in the command list returned by
// presupuestoCommands.
const QString kUsoPresupuesto = QStringLiteral("presupuesto actualizar BASE --compania C --ano AAAA");

// Accepts only a .pdf or .xlsx suffix, compared case-insensitively. "Informe.XLSX" passes, while
// "informe.txt" or a name without a suffix throws CliError. Both callers check this before opening
// the database.
QString salida(const CliOptions &o)
{
    const QString s = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(s).suffix().toLower();
    if (ext != QLatin1String("pdf") && ext != QLatin1String("xlsx"))
        throw CliError(QStringLiteral("El informe se escribe en .pdf o .xlsx, no en: %1").arg(s));
    return s;
}

// The year is parsed by CliOptions::entero with the bounds 1900 and 9999, then formatted back to
// text for the domain calls, so "2024" reaches them as "2024".
QString ano(const CliOptions &o)
{
    return QString::number(o.entero(QStringLiteral("--ano"), 1900, 9999));
}

// The only subcommand is "actualizar". Anything else throws with the usage text. So does no
// argument at all, because args.value(0) then returns an empty string.
int presupuesto(const QStringList &args, CliContext &ctx)
{
    if (args.value(0) != QLatin1String("actualizar"))
        throw CliError(QStringLiteral("Uso: %1").arg(kUsoPresupuesto));
    // The subcommand word is dropped before parsing so BASE is the first positional argument.
    const CliOptions o(args.mid(1), {QStringLiteral("--compania"), QStringLiteral("--ano")}, {}, 1);
    const QString vigencia = ano(o);
    // Opened only after the year was parsed, so a bad --ano fails without touching the database.
    CliDatabase base(o, QStringLiteral("cli-presupuesto"));
    try {
        // actualizar returns the number of rows it wrote, printed next. A PresupuestoError it
        // raises is reported as status 1 instead of propagating.
        const int n = Presupuesto(base.db()).actualizar(o.value(QStringLiteral("--compania")), vigencia);
        ctx.out << QStringLiteral("Presupuesto %1 actualizado: %2 filas\n").arg(vigencia).arg(n);
    } catch (const PresupuestoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    return 0;
}

// Both callbacks are lazy, so only the one matching the extension runs and queries the database.
// Any suffix other than xlsx goes to BalanceReports::escribir, and salida has already narrowed
// that to pdf. Returns 1 with the failing writer's error text, or 0 after printing "<hecho>
// escrito en <archivo>".
template <typename Informe, typename Hoja>
int escribir(CliContext &ctx, const QString &archivo, Informe informe, Hoja hoja, const QString &hecho)
{
    QString error;
    if (QFileInfo(archivo).suffix().toLower() == QLatin1String("xlsx")) {
        Xlsx::Workbook libro;
        // The whole report goes to a single sheet named Hoja1.
        hoja(libro.addSheet(QStringLiteral("Hoja1")));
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
    ctx.out << hecho << QStringLiteral(" escrito en ") << archivo << '\n';
    return 0;
}

// Budget execution up to a cut-off month chosen by --periodo, bounded 1 to 12. For example, year
// 2024 and period 3 end the success message with "2024 a " followed by the month name that
// mesInforme gives for 3.
int informePresupuesto(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--ano"), QStringLiteral("--periodo"),
                        QStringLiteral("--salida")},
                       {}, 1);
    const QString vigencia = ano(o);
    const int periodo = int(o.entero(QStringLiteral("--periodo"), 1, 12));
    const QString archivo = salida(o);
    // The company code is trimmed here, whereas presupuesto passes --compania as typed.
    const QString cia = o.value(QStringLiteral("--compania")).trimmed();
    CliDatabase base(o, QStringLiteral("cli-informe-presupuesto"));
    // The lambdas below capture db, cia, vigencia and periodo by reference. They run inside
    // escribir, before these locals go out of scope.
    const QSqlDatabase db = base.db();
    try {
        // A PresupuestoError thrown by either callback while the report is being built ends as
        // status 1 with its mensaje.
        return escribir(
            ctx, archivo, [&] { return PresupuestoReport::ejecucion(db, cia, vigencia, periodo); },
            [&](Xlsx::Sheet &h) { PresupuestoReport::llenarHojaEjecucion(h, db, cia, vigencia, periodo); },
            QStringLiteral("Ejecución del presupuesto %1 a %2").arg(vigencia, PresupuestoReport::mesInforme(periodo)));
    } catch (const PresupuestoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
}

// .xlsx: the state of results per cost centre; .pdf: the matrix of accounts
// against the cost-centre columns (those of the level when --nivel is given).
int informeCostos(const QStringList &args, CliContext &ctx)
{
    // --nivel and --plano are optional options read with a value. --con-saldo and --detallar are
    // only tested for presence.
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                        QStringLiteral("--salida")},
                       {QStringLiteral("--con-saldo"), QStringLiteral("--detallar")}, 1,
                       {QStringLiteral("--nivel"), QStringLiteral("--plano")});
    InformesCostos::Opciones op;
    op.compania = o.value(QStringLiteral("--compania")).trimmed();
    op.desde = o.fecha(QStringLiteral("--desde"));
    op.hasta = o.fecha(QStringLiteral("--hasta"));
    // The date range is validated before the database is opened.
    CliOptions::exigirRango(op.desde, op.hasta);
    op.conSaldo = o.has(QStringLiteral("--con-saldo"));
    const QString archivo = salida(o);
    CliDatabase base(o, QStringLiteral("cli-informe-costos"));
    const QSqlDatabase db = base.db();
    // Without --nivel, op.columnas keeps its default. With --nivel, the level is parsed with
    // bounds 1 and 6 and the columns come from columnasPorNivel.
    if (o.has(QStringLiteral("--nivel")))
        op.columnas = InformesCostos::columnasPorNivel(db, int(o.entero(QStringLiteral("--nivel"), 1, 6)));
    try {
        // --plano writes an extra file first. If that fails, the command stops with status 1 and
        // the main report is never written.
        if (o.has(QStringLiteral("--plano"))) {
            QString error;
            if (!InformesCostos::escribirPlano(db, op, o.value(QStringLiteral("--plano")), &error)) {
                ctx.err << QStringLiteral("Error: %1\n").arg(error);
                return 1;
            }
        }
        // detallar is used only by the .xlsx sheet callback; the .pdf matrix ignores it.
        const bool detallar = o.has(QStringLiteral("--detallar"));
        return escribir(
            ctx, archivo, [&] { return InformesCostos::informeMatriz(db, op); },
            [&](Xlsx::Sheet &h) { InformesCostos::llenarHojaResultados(h, db, op, detallar); },
            QStringLiteral("Informe por centro de costos"));
    } catch (const CostosError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
}

// Makes the report reachable as "informe presupuesto". The bool exists only so the call runs
// during initialisation.
[[maybe_unused]] const bool presupuestoRegistrado = registerInforme(
    QStringLiteral("presupuesto"),
    QStringLiteral("informe presupuesto BASE --compania C --ano AAAA --periodo P --salida FILE.pdf|.xlsx"),
    informePresupuesto);
[[maybe_unused]] const bool costosRegistrado = registerInforme(
    QStringLiteral("costos"),
    QStringLiteral("informe costos BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD [--nivel N] [--con-saldo] "
                   "[--detallar] [--plano FILE] --salida FILE.xlsx|.pdf"),
    informeCostos);

} // namespace

// The only top-level command here; both reports are reached through the informe registry instead.
QList<CliCommand> presupuestoCommands()
{
    return {{QStringLiteral("presupuesto"), kUsoPresupuesto, presupuesto}};
}
