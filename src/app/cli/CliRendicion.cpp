/*
 * Implements the branch accounting commands. "rendicion asiento" posts a branch voucher and writes
 * the file named by --salida for the head office. "rendicion cargar" loads such a file into a
 * company. Two informe entries write the monthly accounts report and its plan. Both posting
 * commands hand a CliReemplazo's confirmar callback to Rendicion, so a voucher is replaced only
 * with --reemplazar, and the same object later adds the hint to a refusal. escribirResultado
 * prints the summary both postings share.
 */
#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"
#include "CliReemplazo.h"

#include "Format.h"
#include "Rendicion.h"
#include "RendicionReport.h"

#include <QDate>
#include <QFileInfo>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

QString valor(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

const QString kUso = QStringLiteral("rendicion asiento BASE --compania C --numero N --fecha AAAA-MM-DD --salida F.txt "
                                    "[--reemplazar] | rendicion cargar BASE --compania M ARCHIVO.txt [--reemplazar]");

// On failure the message goes through reemplazo.mensaje, which appends the --reemplazar hint only
// when the callback was asked and the flag was absent. On success it prints the voucher, counts
// and totals, then "Termino Correctamente".
int escribirResultado(const Rendicion::Resultado &r, const QString &que, const CliReemplazo &reemplazo,
                      CliContext &ctx)
{
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(reemplazo.mensaje(r.mensaje));
        return 1;
    }
    ctx.out << QStringLiteral("%1: comprobante %2 %3, %4 gastos, %5 líneas, débitos %6, créditos %7\n")
                   .arg(que, r.tipo)
                   .arg(r.numero)
                   .arg(r.gastos)
                   .arg(r.lineas)
                   .arg(valor(r.debitos), valor(r.creditos));
    ctx.out << QStringLiteral("Termino Correctamente\n");
    return 0;
}

// rendicion asiento BASE --compania C --numero N --fecha AAAA-MM-DD --salida F.txt [--reemplazar]
int asiento(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--numero"), QStringLiteral("--fecha"),
                        QStringLiteral("--salida")},
                       {CliReemplazo::kOpcion}, 1);
    // The voucher number is parsed with bounds 1 and 999999.
    const int numero = int(o.entero(QStringLiteral("--numero"), 1, 999999));
    const QDate fecha = o.fecha(QStringLiteral("--fecha"));
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    const QString salida = o.value(QStringLiteral("--salida"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-rendicion"));
    base.exigirCompania(compania);
    // The callback from confirmar captures this object, so reemplazo must stay alive until
    // hacerAsiento returns; it does, and escribirResultado reads it afterwards.
    CliReemplazo reemplazo(o);
    const Rendicion::Resultado r =
        Rendicion::hacerAsiento(base.db(), kUsuarioCli, compania, numero, fecha, salida, reemplazo.confirmar());
    const int status = escribirResultado(r, QStringLiteral("Asiento de la sucursal"), reemplazo, ctx);
    // The file name is echoed only when the posting succeeded.
    if (status == 0)
        ctx.out << QStringLiteral("Archivo para la oficina principal: %1\n").arg(salida);
    return status;
}

// rendicion cargar BASE --compania M ARCHIVO.txt [--reemplazar]
int cargar(const QStringList &args, CliContext &ctx)
{
    // Here 2 is passed where the other commands pass 1, and positional 1 is read as the file to
    // load.
    const CliOptions o(args, {QStringLiteral("--compania")}, {CliReemplazo::kOpcion}, 2);
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    CliDatabase base(o.positional(0), QStringLiteral("cli-rendicion"));
    base.exigirCompania(compania);
    CliReemplazo reemplazo(o);
    const Rendicion::Resultado r =
        Rendicion::cargarSucursal(base.db(), kUsuarioCli, compania, o.positional(1), reemplazo.confirmar());
    return escribirResultado(r, QStringLiteral("Cargado de la sucursal"), reemplazo, ctx);
}

// Dispatches on the first word, which is dropped before the subcommand parses its options.
int rendicion(const QStringList &args, CliContext &ctx)
{
    if (args.value(0) == QLatin1String("asiento"))
        return asiento(args.mid(1), ctx);
    if (args.value(0) == QLatin1String("cargar"))
        return cargar(args.mid(1), ctx);
    // Reached for an unknown subcommand or an empty argument list.
    throw CliError(QStringLiteral("Use rendicion asiento o rendicion cargar"));
}

// Accepts the same five suffixes as relacion-egresos, case-insensitively, and throws CliError
// otherwise.
void revisarSalida(const QString &salida)
{
    const QString ext = QFileInfo(salida).suffix().toLower();
    if (!QStringList{QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("htm"),
                     QStringLiteral("png")}
             .contains(ext))
        throw CliError(QStringLiteral("El informe se escribe en .pdf, .txt, .html o .png, no en: %1").arg(salida));
}

// informe rendicion BASE --compania C [--fecha AAAA-MM-DD] --salida FILE
int informeRendicion(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--salida")}, {}, 1,
                       {QStringLiteral("--fecha")});
    const QString salida = o.value(QStringLiteral("--salida"));
    revisarSalida(salida);
    // Without --fecha the date is a null QDate, and periodoDe decides which period that means.
    const QDate fecha = o.fecha(QStringLiteral("--fecha"), QDate());
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    CliDatabase base(o.positional(0), QStringLiteral("cli-rendicion"));
    base.exigirCompania(compania);
    QString error;
    if (!RendicionReport::informe(base.db(), compania,
                                  RendicionReport::periodoDe(fecha), salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Informe mensual de cuentas escrito en %1\n").arg(salida);
    return 0;
}

// informe rendicion-plan BASE --compania C --salida FILE
int informePlan(const QStringList &args, CliContext &ctx)
{
    // No date option: the plan depends only on the company.
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--salida")}, {}, 1);
    const QString salida = o.value(QStringLiteral("--salida"));
    revisarSalida(salida);
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    CliDatabase base(o.positional(0), QStringLiteral("cli-rendicion"));
    base.exigirCompania(compania);
    QString error;
    if (!RendicionReport::plan(base.db(), compania, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Plan informe mensual escrito en %1\n").arg(salida);
    return 0;
}

// Makes the monthly report reachable as "informe rendicion".
const bool registrado = registerInforme(
    QStringLiteral("rendicion"),
    QStringLiteral("informe rendicion BASE --compania C [--fecha AAAA-MM-DD] --salida FILE.pdf|.txt|.html|.png"),
    informeRendicion);
// Makes the plan reachable as "informe rendicion-plan".
const bool registradoPlan = registerInforme(
    QStringLiteral("rendicion-plan"), QStringLiteral("informe rendicion-plan BASE --compania C --salida FILE.pdf|.txt|.html|.png"),
    informePlan);

} // namespace

// Only "rendicion" is a top-level command; "asiento" and "cargar" are dispatched inside it.
QList<CliCommand> rendicionCommands()
{
    return {{QStringLiteral("rendicion"), kUso, rendicion}};
}
