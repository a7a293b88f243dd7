/*
 * Handles "comprobante exportar" and "comprobante importar"; comprobanteCanje routes each
 * subcommand name to its handler. exportar checks the dates and the .xlsx name, then fills a new
 * workbook's "Movimiento" sheet in plain or divided form and saves it. importar loads the user's
 * workbook before opening BASE, then posts the rows of sheet(1) from --inicial to --final. It
 * writes the results back into the same file and reports counts. Replacing vouchers that no import
 * wrote needs the confirmation that CliReemplazo gives from --reemplazar.
 */
#include "CliCommands.h"
#include "CliOptions.h"
#include "CliReemplazo.h"

#include "CanjeExcel.h"
#include "Workbook.h"

#include <QDate>

// comprobante exportar / importar: movement lines exchanged with a workbook of
// fourteen columns (the layout of "Excel Movimiento").
namespace {

// Imported vouchers are posted as user code 1, the same administrator used by the other commands.
constexpr int kUsuarioCli = 1;

// A row of the sheet, from 2 (row 1 holds the titles).
int filaOpcion(const CliOptions &o, const QString &opcion, int defecto)
{
    // When the option is absent, the caller's default is used unchanged.
    return o.has(opcion) ? int(o.entero(opcion, 2, CanjeExcel::kFilasHoja)) : defecto;
}

// comprobante exportar BASE --compania C [--tipo T] --desde AAAA-MM-DD --hasta AAAA-MM-DD [--dividido] --salida F.xlsx
int exportar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                        QStringLiteral("--salida")},
                       {QStringLiteral("--dividido")}, 1, {QStringLiteral("--tipo")});
    const QDate desde = o.fecha(QStringLiteral("--desde"));
    const QDate hasta = o.fecha(QStringLiteral("--hasta"));
    // The range is checked before the database is opened.
    CliOptions::exigirRango(desde, hasta);
    const QString salida = o.value(QStringLiteral("--salida"));
    // The extension check ignores case, so "mov.XLSX" passes.
    if (!salida.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        throw CliError(QStringLiteral("El movimiento se escribe en .xlsx, no en: %1").arg(salida));
    const bool dividido = o.has(QStringLiteral("--dividido"));
    QString tipo = o.texto(QStringLiteral("--tipo"), 5).toUpper();
    // --dividido without --tipo falls back to CanjeExcel::kTipoDividido; an explicit --tipo,
    // upper-cased, takes precedence.
    if (dividido && tipo.isEmpty())
        tipo = CanjeExcel::kTipoDividido;
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    CliDatabase base(o.positional(0), QStringLiteral("cli-canje"));
    base.exigirCompania(compania);
    Xlsx::Workbook libro;
    Xlsx::Sheet &hoja = libro.addSheet(QStringLiteral("Movimiento"));
    QString error;
    // Both exporters return the row count, or a negative value with error set.
    const int filas = dividido ? CanjeExcel::exportarDividido(base.db(), compania, tipo, desde, hasta, hoja, &error)
                               : CanjeExcel::exportar(base.db(), compania, tipo, desde, hasta, hoja, &error);
    if (filas < 0) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    // The file is written only after the sheet was filled, so a failed export leaves no file
    // behind.
    if (!libro.save(salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("%1 filas exportadas a %2\n").arg(filas).arg(salida);
    return 0;
}

// comprobante importar BASE --compania C [--inicial N] [--final N] [--reemplazar] F.xlsx
int importar(const QStringList &args, CliContext &ctx)
{
    // Two positionals are expected: BASE and then the workbook.
    const CliOptions o(args, {QStringLiteral("--compania")}, {CliReemplazo::kOpcion}, 2,
                       {QStringLiteral("--inicial"), QStringLiteral("--final")});
    const int inicial = filaOpcion(o, QStringLiteral("--inicial"), 2);
    // A 0 here means --final was not given, and the order check is skipped; for example, --inicial
    // 10 --final 5 is refused.
    const int final = filaOpcion(o, QStringLiteral("--final"), 0);
    if (final != 0 && final < inicial)
        throw CliError(QStringLiteral("--final no puede ser menor que --inicial"));
    const QString archivo = o.positional(1);
    QString error;
    // The workbook is loaded before BASE is opened, so an unreadable file fails without touching
    // the database.
    std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(archivo, &error);
    if (!libro) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    CliDatabase base(o.positional(0), QStringLiteral("cli-canje"));
    base.exigirCompania(compania);
    CliReemplazo reemplazo(o);
    const CanjeExcel::Resultado r =
        CanjeExcel::importar(base.db(), kUsuarioCli, compania, libro->sheet(1), inicial, final, reemplazo.confirmar());
    // The results go back into the user's workbook, saved whole or not at all.
    if (!libro->save(archivo, &error)) {
        ctx.err << QStringLiteral("Error: no se pudieron escribir los resultados en el libro: %1\n").arg(error);
        return 1;
    }
    for (const QString &m : r.motivos)
        ctx.err << m << '\n';
    // This hint is printed when vouchers were skipped because replacing them was not confirmed.
    if (reemplazo.sinPermiso())
        ctx.err << QStringLiteral("Use --reemplazar para reemplazar los comprobantes que no escribió una importación\n");
    ctx.out << QStringLiteral("%1 comprobantes, %2 filas grabadas, %3 rechazadas, %4 sin tercero, %5 cuentas creadas\n")
                   .arg(r.comprobantes)
                   .arg(r.filas)
                   .arg(r.rechazadas)
                   .arg(r.sinTercero)
                   .arg(r.cuentasCreadas);
    // Any rejected row makes the exit status 1, even though the accepted rows were counted as
    // recorded and the workbook was saved.
    return r.rechazadas > 0 ? 1 : 0;
}

} // namespace

int comprobanteCanje(const QString &subcomando, const QStringList &args, CliContext &ctx)
{
    if (subcomando == QLatin1String("exportar"))
        return exportar(args, ctx);
    if (subcomando == QLatin1String("importar"))
        return importar(args, ctx);
    // An unknown subcommand becomes a CliError, which the caller reports with this command's
    // usage.
    throw CliError(QStringLiteral("Subcomando desconocido: %1").arg(subcomando));
}
