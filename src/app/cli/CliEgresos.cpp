/*
 * Adds the egreso and plano-banco commands. egreso either issues a payment with
 * Egresos::Generador::girar or, when its first argument is "anular", voids one. plano-banco has
 * Dispersion::planoBanco write the bank transfer files, one per bank account. Options are checked
 * before the database is opened, and both generators post as kUsuarioCli. A false Resultado
 * becomes one Error line and exit status 1.
 */
#include "CliCommands.h"
#include "CliOptions.h"

#include "DigitoVerificacion.h"
#include "Dispersion.h"
#include "Egresos.h"
#include "Format.h"

#include <QDate>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

// Amounts printed with a point, as the other systems that read this output expect.
QString valor(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

// One usage text covers both forms because anular is dispatched inside egreso rather than
// registered as a command of its own.
const QString kUsoEgreso = QStringLiteral(
    "egreso BASE --compania C --tipo T --nit BENEFICIARIO --banco CUENTABANCARIA [--fecha AAAA-MM-DD] [--numero N] "
    "[--descuento V --cuenta-descuento CUENTA] | egreso anular BASE --compania C --tipo T --numero N");

int anular(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--numero")}, {},
                       1);
    const int numero = int(o.entero(QStringLiteral("--numero"), 1));
    // The type is upper-cased, so it reaches Generador in capitals however it was typed.
    const QString tipo = o.texto(QStringLiteral("--tipo"), 5).toUpper();
    CliDatabase base(o, QStringLiteral("cli-egreso"));
    const Egresos::Resultado r = Egresos::Generador(base.db(), kUsuarioCli)
                                     .anular(o.value(QStringLiteral("--compania")).trimmed(), tipo, numero);
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    // r.lineas is the number of voiding lines the generator wrote for this egreso.
    ctx.out << QStringLiteral("Egreso %1 anulado: %2 líneas de anulación\n").arg(numero).arg(r.lineas);
    return 0;
}

// egreso BASE --compania C --tipo T --nit B --banco CB [--fecha F] [--numero N] [--descuento V --cuenta-descuento C]
int egreso(const QStringList &args, CliContext &ctx)
{
    // QStringList::value returns an empty string when there are no arguments, so an empty call
    // falls through to the normal option parsing instead of indexing out of range.
    if (args.value(0) == QLatin1String("anular"))
        return anular(args.mid(1), ctx);
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--nit"),
                        QStringLiteral("--banco")},
                       {}, 1,
                       {QStringLiteral("--fecha"), QStringLiteral("--numero"), QStringLiteral("--descuento"),
                        QStringLiteral("--cuenta-descuento")});
    Egresos::Pedido p;
    p.compania = o.value(QStringLiteral("--compania")).trimmed();
    p.tipo = o.texto(QStringLiteral("--tipo"), 5).toUpper();
    p.beneficiario = o.nit(QStringLiteral("--nit"));
    p.cuentaBancaria = o.value(QStringLiteral("--banco")).trimmed();
    // When --fecha is absent, the current date is the fallback.
    p.fechaEgreso = o.fecha(QStringLiteral("--fecha"), QDate::currentDate());
    if (o.has(QStringLiteral("--numero")))
        p.numero = int(o.entero(QStringLiteral("--numero"), 1));
    if (o.has(QStringLiteral("--descuento")))
        p.descuento = o.monto(QStringLiteral("--descuento"));
    // --cuenta-descuento requires --descuento, but not the reverse. A discount without an account
    // is passed to the generator as given.
    if (o.has(QStringLiteral("--cuenta-descuento"))) {
        if (!o.has(QStringLiteral("--descuento")))
            throw CliError(QStringLiteral("--cuenta-descuento va con --descuento"));
        p.cuentaDescuento = o.texto(QStringLiteral("--cuenta-descuento"), 16);
    }
    CliDatabase base(o, QStringLiteral("cli-egreso"));
    const Egresos::Resultado r = Egresos::Generador(base.db(), kUsuarioCli).girar(p);
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    // The same r.cheque field is printed under either label. It is the bank sequence number when
    // the payment went by dispersion, and the cheque number otherwise.
    ctx.out << QStringLiteral("Egreso %1: %2 %3, valor %4\n")
                   .arg(r.numero)
                   .arg(r.dispersion ? QStringLiteral("consecutivo banco") : QStringLiteral("cheque"))
                   .arg(r.cheque)
                   .arg(valor(r.valor));
    return 0;
}

// plano-banco BASE --compania C --carpeta DIR: every authorisation pending
// dispersion, whatever its number.
int planoBanco(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--carpeta")}, {}, 1);
    const QString carpeta = o.texto(QStringLiteral("--carpeta"), 1000);
    CliDatabase base(o, QStringLiteral("cli-plano"));
    const Dispersion::ResultadoPlano r =
        Dispersion::planoBanco(base.db(), o.value(QStringLiteral("--compania")).trimmed(), carpeta);
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    // One line is printed for each file written, with that account's transfer count and total.
    for (const Dispersion::Archivo &a : r.archivos)
        ctx.out << QStringLiteral("Cuenta %1: %2 transferencias, total %3 en %4\n")
                       .arg(a.cuentaBancaria)
                       .arg(a.lineas)
                       .arg(valor(a.total), a.ruta);
    if (r.notasCreditoOmitidas > 0)
        ctx.out << QStringLiteral("Notas crédito no enviadas al banco: %1\n").arg(r.notasCreditoOmitidas);
    // No files means nothing was pending. That is not an error, so the status is still 0.
    ctx.out << (r.archivos.isEmpty() ? QStringLiteral("No hay autorizaciones pendientes de dispersión\n")
                                     : QStringLiteral("Termino Correctamente\n"));
    return 0;
}

} // namespace

QList<CliCommand> egressCommands()
{
    return {{QStringLiteral("egreso"), kUsoEgreso, egreso},
            {QStringLiteral("plano-banco"),
             QStringLiteral("plano-banco BASE --compania C --carpeta DIR"), planoBanco}};
}
