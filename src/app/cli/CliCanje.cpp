#include "CliCommands.h"
#include "CliOptions.h"

#include "CanjeExcel.h"
#include "Workbook.h"

#include <QDate>

// comprobante exportar / importar: movement lines exchanged with a workbook of
// fourteen columns (the layout of "Excel Movimiento").
namespace {

constexpr int kUsuarioCli = 1;

QDate fechaOpcion(const CliOptions &o, const QString &opcion)
{
    const QDate d = QDate::fromString(o.value(opcion), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw CliError(QStringLiteral("%1 debe ser una fecha AAAA-MM-DD: %2").arg(opcion, o.value(opcion)));
    return d;
}

int filaOpcion(const CliOptions &o, const QString &opcion, int defecto)
{
    if (!o.has(opcion))
        return defecto;
    bool ok = false;
    const int n = o.value(opcion).toInt(&ok);
    if (!ok || n < 2)
        throw CliError(QStringLiteral("%1 debe ser un número de fila desde 2: %2").arg(opcion, o.value(opcion)));
    return n;
}

// comprobante exportar BASE --compania C [--tipo T] --desde AAAA-MM-DD --hasta AAAA-MM-DD [--dividido] --salida F.xlsx
int exportar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                        QStringLiteral("--salida")},
                       {QStringLiteral("--dividido")}, 1, {QStringLiteral("--tipo")});
    const QDate desde = fechaOpcion(o, QStringLiteral("--desde"));
    const QDate hasta = fechaOpcion(o, QStringLiteral("--hasta"));
    const QString salida = o.value(QStringLiteral("--salida"));
    if (!salida.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        throw CliError(QStringLiteral("El movimiento se escribe en .xlsx, no en: %1").arg(salida));
    const bool dividido = o.has(QStringLiteral("--dividido"));
    QString tipo = o.value(QStringLiteral("--tipo")).trimmed().toUpper();
    if (dividido && tipo.isEmpty())
        tipo = CanjeExcel::kTipoDividido;
    const QString compania = o.value(QStringLiteral("--compania")).trimmed();
    CliDatabase base(o.positional(0), QStringLiteral("cli-canje"));
    Xlsx::Workbook libro;
    Xlsx::Sheet &hoja = libro.addSheet(QStringLiteral("Movimiento"));
    const int filas = dividido ? CanjeExcel::exportarDividido(base.db(), compania, tipo, desde, hasta, hoja)
                               : CanjeExcel::exportar(base.db(), compania, tipo, desde, hasta, hoja);
    QString error;
    if (!libro.save(salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("%1 filas exportadas a %2\n").arg(filas).arg(salida);
    return 0;
}

// comprobante importar BASE --compania C [--inicial N] [--final N] F.xlsx
int importar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania")}, {}, 2,
                       {QStringLiteral("--inicial"), QStringLiteral("--final")});
    const int inicial = filaOpcion(o, QStringLiteral("--inicial"), 2);
    const int final = filaOpcion(o, QStringLiteral("--final"), 0);
    if (final != 0 && final < inicial)
        throw CliError(QStringLiteral("--final no puede ser menor que --inicial"));
    const QString archivo = o.positional(1);
    QString error;
    std::optional<Xlsx::Workbook> libro = Xlsx::Workbook::load(archivo, &error);
    if (!libro) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    CliDatabase base(o.positional(0), QStringLiteral("cli-canje"));
    const CanjeExcel::Resultado r = CanjeExcel::importar(base.db(), kUsuarioCli, o.value(QStringLiteral("--compania")).trimmed(),
                                                         libro->sheet(1), inicial, final);
    // The results go back into the user's workbook, saved whole or not at all.
    if (!libro->save(archivo, &error)) {
        ctx.err << QStringLiteral("Error: no se pudieron escribir los resultados en el libro: %1\n").arg(error);
        return 1;
    }
    for (const QString &m : r.motivos)
        ctx.err << m << '\n';
    ctx.out << QStringLiteral("%1 comprobantes, %2 filas grabadas, %3 rechazadas, %4 sin tercero, %5 cuentas creadas\n")
                   .arg(r.comprobantes)
                   .arg(r.filas)
                   .arg(r.rechazadas)
                   .arg(r.sinTercero)
                   .arg(r.cuentasCreadas);
    return r.rechazadas > 0 ? 1 : 0;
}

} // namespace

int comprobanteCanje(const QString &subcomando, const QStringList &args, CliContext &ctx)
{
    if (subcomando == QLatin1String("exportar"))
        return exportar(args, ctx);
    if (subcomando == QLatin1String("importar"))
        return importar(args, ctx);
    throw CliError(QStringLiteral("Subcomando desconocido: %1").arg(subcomando));
}
