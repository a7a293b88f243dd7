/*
 * Implements "informe estado". It resolves the statement code, the cut-off date and the optional
 * dates, runs EstadosFinancieros::procesar for the chosen statement, and then writes either an
 * xlsx sheet or a BalanceReports PDF. The writing step uses the same options as the processing.
 * For CSF and FLC with a comparison date, BGA and BGP are processed first with those dates. A
 * Rechazo or a write failure ends with exit status 1.
 */
#include "CliInformes.h"
#include "CliOptions.h"

#include "EstadosFinancieros.h"
#include "Workbook.h"

#include <QFileInfo>

// "informe estado": a statement from report lines, computed and written.
namespace {

// The format is strict yyyy-MM-dd, so a one-digit month or day, or any other layout, is refused
// with the option's name.
QDate fecha(const CliOptions &o, const QString &opcion)
{
    const QString texto = o.value(opcion).trimmed();
    const QDate d = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw CliError(QStringLiteral("%1 debe ser una fecha AAAA-MM-DD, no '%2'").arg(opcion, texto));
    return d;
}

int estado(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--codigo"), QStringLiteral("--hasta"),
                              QStringLiteral("--salida")},
                       {QStringLiteral("--mensual")}, 1,
                       {QStringLiteral("--comparar"), QStringLiteral("--desde"), QStringLiteral("--centro")});
    const QString salida = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(salida).suffix().toLower();
    // The suffix is checked before any other option, so a bad output name fails first.
    if (ext != QLatin1String("pdf") && ext != QLatin1String("xlsx"))
        throw CliError(QStringLiteral("El estado se escribe en .pdf o .xlsx, no en: %1").arg(salida));

    EstadosFinancieros::Opciones op;
    op.compania = o.value(QStringLiteral("--compania")).trimmed();
    // The code as the user types it, matched without regard to case.
    const QString dado = o.value(QStringLiteral("--codigo")).trimmed();
    // A case-insensitive match stores the table's own spelling, so "gyp" becomes "GyP". When
    // nothing matches, codigo stays empty and the error lists the accepted codes.
    for (const auto &e : EstadosFinancieros::estados())
        if (dado.compare(QLatin1String(e.codigo), Qt::CaseInsensitive) == 0)
            op.codigo = QString::fromLatin1(e.codigo);
    if (op.codigo.isEmpty())
        throw CliError(QStringLiteral("--codigo debe ser BGA, BGP, MB, CSF, GyP, CPA o FLC, no '%1'").arg(dado));
    op.final = fecha(o, QStringLiteral("--hasta"));
    if (o.has(QStringLiteral("--desde")))
        op.inicial = fecha(o, QStringLiteral("--desde"));
    if (o.has(QStringLiteral("--comparar")))
        op.comparacion = fecha(o, QStringLiteral("--comparar"));
    op.mensual = o.has(QStringLiteral("--mensual"));
    op.centroCosto = o.value(QStringLiteral("--centro")).trimmed();

    CliDatabase base(o.positional(0), QStringLiteral("cli-informe-estado"));
    const QSqlDatabase db = base.db();
    try {
        // The statements of differences take the comparative balance sheet:
        // with --comparar both sides are processed first, with the same dates.
        if ((op.codigo == QLatin1String("CSF") || op.codigo == QLatin1String("FLC")) && op.comparativo()) {
            // Each side works on a copy of op, which changes only the code. The two balance sheets
            // therefore share the statement's dates, and op itself stays unchanged.
            for (const char *lado : {"BGA", "BGP"}) {
                EstadosFinancieros::Opciones b = op;
                b.codigo = QString::fromLatin1(lado);
                EstadosFinancieros::procesar(db, b);
            }
        }
        // No one is asked here: the changes statement takes the balance sheet
        // as its last run left it, and is refused when that run had no comparison.
        op.balanceConfirmado = true;
        EstadosFinancieros::procesar(db, op);
    } catch (const EstadosFinancieros::Rechazo &r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje());
        return 1;
    }

    QString error;
    // The extension tested earlier decides the writer here. Anything that is not xlsx can only be
    // pdf at this point.
    if (ext == QLatin1String("xlsx")) {
        Xlsx::Workbook libro;
        EstadosFinancieros::llenarHoja(libro.addSheet(op.codigo), db, op);
        if (!libro.save(salida, &error)) {
            ctx.err << QStringLiteral("Error: %1\n").arg(error);
            return 1;
        }
    } else {
        BalanceReports::Informe inf = EstadosFinancieros::informe(db, op);
        if (!BalanceReports::escribir(inf, salida, &error)) {
            ctx.err << QStringLiteral("Error: %1\n").arg(error);
            return 1;
        }
    }
    // The message names the statement and the period of the --hasta date, both taken from
    // EstadosFinancieros.
    ctx.out << QStringLiteral("%1 (%2) escrito en %3\n")
                   .arg(EstadosFinancieros::nombreEstado(op.codigo), EstadosFinancieros::periodoTexto(op.final), salida);
    return 0;
}

// The bool is never read; registering the report is what matters.
[[maybe_unused]] const bool registrado = registerInforme(
    QStringLiteral("estado"),
    QStringLiteral("informe estado BASE --compania C --codigo BGA|BGP|MB|CSF|GyP|CPA|FLC --hasta AAAA-MM-DD "
                   "[--comparar AAAA-MM-DD] [--desde AAAA-MM-DD] [--mensual] [--centro CC] --salida FILE.pdf|.xlsx"),
    estado);

} // namespace
