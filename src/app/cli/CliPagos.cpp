/*
 * Provides the payables commands documento-pago and causar-planilla, and registers the
 * cuenta-cobro and documento-equivalente reports with registerInforme. Every command body runs
 * inside unaLinea, so any CliError becomes one "Error:" line with status 1. That includes errors
 * from parsing, from CliDatabase, or a refusal rethrown as CliError. Options are parsed and
 * checked before CliDatabase(o, ...) opens BASE and checks that the company exists.
 * Pagos::Causador or PagosReport then does the work as user kUsuario.
 */
#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "Format.h"
#include "Pagos.h"
#include "PagosReport.h"

#include <QDate>

// Purchase documents booked as payables, with the same rules as the payment
// windows: register and book one document, book the batch sheet, print the
// collection account.
namespace {

constexpr int kUsuario = 1;   // the command line writes as the administrator

// The helpers pass straight to the CliOptions typed reads, so bad text is refused with the
// option's name.
double monto(const CliOptions &o, const QString &opcion)
{
    return o.monto(opcion);
}

// The minimum is fixed at 1, so a --tipo-pago or --cxp of 0 is refused.
qint64 entero(const CliOptions &o, const QString &opcion, qint64 maximo = 2147483647)
{
    return o.entero(opcion, 1, maximo);
}

QDate fecha(const CliOptions &o)
{
    return o.fecha(QStringLiteral("--fecha"));
}

// A refusal is one Spanish line and status 1, whatever refused.
template <typename F>
int unaLinea(CliContext &ctx, F &&comando)
{
    // Only CliError is caught here; anything else the lambda throws leaves unaLinea unchanged.
    try {
        return comando();
    } catch (const CliError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.message);
        return 1;
    }
}

QString pesos(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

// documento-pago BASE --compania C --tipo-pago ITEM --nit NIT --documento DOC --fecha AAAA-MM-DD --valor V
//   [--iva V] [--base B] [--nota-credito] [--centro CC] [--detalle TEXTO] [--sin-retenciones]
int documentoPago(const QStringList &args, CliContext &ctx)
{
    return unaLinea(ctx, [&] {
        // --compania, --tipo-pago, --nit, --documento, --fecha and --valor are required.
        // --nota-credito and --sin-retenciones are flags. --iva, --base, --centro and --detalle
        // are optional.
        const CliOptions o(args,
                           {QStringLiteral("--compania"), QStringLiteral("--tipo-pago"), QStringLiteral("--nit"),
                            QStringLiteral("--documento"), QStringLiteral("--fecha"), QStringLiteral("--valor")},
                           {QStringLiteral("--nota-credito"), QStringLiteral("--sin-retenciones")}, 1,
                           {QStringLiteral("--iva"), QStringLiteral("--base"), QStringLiteral("--centro"),
                            QStringLiteral("--detalle")});
        Pagos::Documento d;
        d.compania = o.value(QStringLiteral("--compania")).trimmed();
        d.tipoPago = int(entero(o, QStringLiteral("--tipo-pago")));
        // The NIT is read as a plain integer from 1 to 999999999999, not through validarNit, and
        // is stored as a double. For example, "900123456" becomes 900123456.0.
        d.nit = double(entero(o, QStringLiteral("--nit"), 999999999999LL));
        d.numero = o.value(QStringLiteral("--documento")).trimmed();
        // The document number is counted after trimming and must be 1 to 10 characters long.
        if (d.numero.isEmpty() || d.numero.size() > 10)
            throw CliError(QStringLiteral("--documento: de 1 a 10 caracteres"));
        d.fecha = fecha(o);
        d.valor = monto(o, QStringLiteral("--valor"));
        if (o.has(QStringLiteral("--iva")))
            d.iva = monto(o, QStringLiteral("--iva"));
        if (o.has(QStringLiteral("--base")))
            d.baseRetencion = monto(o, QStringLiteral("--base"));
        d.notaCredito = o.has(QStringLiteral("--nota-credito"));
        // Withholdings are applied unless --sin-retenciones is given.
        d.aplicarRetenciones = !o.has(QStringLiteral("--sin-retenciones"));
        d.centroCosto = o.value(QStringLiteral("--centro")).trimmed();
        // Without --detalle the text is built from the number. For example, document F-12 gives
        // "Documento F-12".
        d.detalle = o.has(QStringLiteral("--detalle")) ? o.value(QStringLiteral("--detalle"))
                                                       : QStringLiteral("Documento ") + d.numero;
        // The database is opened only after every option has passed its checks.
        CliDatabase base(o, QStringLiteral("cli-pagos"));
        Pagos::Causador c(base.db(), kUsuario);
        const Pagos::Resultado r = c.documento(d);
        // Warnings are printed even when the document is then refused.
        for (const QString &a : r.avisos)
            ctx.out << a << '\n';
        // A false result is a refusal, and its message is rethrown for unaLinea to print.
        if (!r)
            throw CliError(r.mensaje);
        ctx.out << QStringLiteral("Cuenta por pagar %1, saldo %2").arg(r.numero).arg(pesos(r.saldo));
        // The voucher part appears only when a voucher type came back. It shows the same r.numero
        // as the payable.
        if (!r.tipoComprobante.isEmpty())
            ctx.out << QStringLiteral(", comprobante %1 %2 (%3 líneas, retenciones %4)")
                           .arg(r.tipoComprobante)
                           .arg(r.numero)
                           .arg(r.lineas)
                           .arg(pesos(r.retenciones));
        ctx.out << '\n';
        return 0;
    });
}

// causar-planilla BASE --compania C --fecha AAAA-MM-DD
int causarPlanilla(const QStringList &args, CliContext &ctx)
{
    return unaLinea(ctx, [&] {
        const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--fecha")}, {}, 1);
        // The date is parsed before BASE is opened.
        const QDate f = fecha(o);
        CliDatabase base(o, QStringLiteral("cli-pagos"));
        Pagos::Causador c(base.db(), kUsuario);
        const Pagos::ResumenPlanilla r = c.causarPlanilla(o.value(QStringLiteral("--compania")).trimmed(), f);
        for (const QString &a : r.avisos)
            ctx.out << a << '\n';
        for (const QString &m : r.rechazos)
            ctx.out << m << '\n';
        // The numbers of the payables booked are joined with commas. For example, 12 and 13 give
        // "12, 13".
        QStringList numeros;
        for (int n : r.cxps)
            numeros << QString::number(n);
        // The status is 0 even when some rows were rejected. The rejections are only listed above.
        ctx.out << QStringLiteral("%1: %2 causadas (%3), %4 rechazadas\n")
                       .arg(r.mensaje)
                       .arg(r.causadas)
                       .arg(numeros.join(QStringLiteral(", ")))
                       .arg(r.rechazadas);
        return 0;
    });
}

// informe cuenta-cobro|documento-equivalente BASE --compania C --cxp N --salida FILE
int informe(const QStringList &args, CliContext &ctx, bool cobro)
{
    return unaLinea(ctx, [&] {
        const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--cxp"), QStringLiteral("--salida")}, {},
                           1);
        PagosReport::Seleccion s;
        s.compania = o.value(QStringLiteral("--compania")).trimmed();
        // The payable number must be from 1 to 2147483647.
        s.cxp = int(entero(o, QStringLiteral("--cxp")));
        const QString salida = o.value(QStringLiteral("--salida"));
        CliDatabase base(o, QStringLiteral("cli-pagos"));
        QString error;
        // The output format is left to PagosReport; the extension of --salida is not checked here.
        const bool ok = cobro ? PagosReport::imprimirCuentaCobro(base.db(), s, salida, &error)
                              : PagosReport::imprimirDocumentoEquivalente(base.db(), s, salida, &error);
        if (!ok)
            throw CliError(error);
        ctx.out << QStringLiteral("%1 de la cuenta por pagar %2 escrita en %3\n")
                       .arg(cobro ? QStringLiteral("Cuenta de cobro") : QStringLiteral("Documento equivalente"))
                       .arg(s.cxp)
                       .arg(salida);
        return 0;
    });
}

// Both reports share informe, and the bool selects the collection account or the equivalent
// document.
const bool registradoCobro = registerInforme(
    QStringLiteral("cuenta-cobro"),
    QStringLiteral("informe cuenta-cobro BASE --compania C --cxp N --salida FILE.pdf|.txt|.html"),
    [](const QStringList &args, CliContext &ctx) { return informe(args, ctx, true); });
const bool registradoEquivalente = registerInforme(
    QStringLiteral("documento-equivalente"),
    QStringLiteral("informe documento-equivalente BASE --compania C --cxp N --salida FILE.pdf|.txt|.html"),
    [](const QStringList &args, CliContext &ctx) { return informe(args, ctx, false); });

} // namespace

// Only the two direct commands are listed; the reports are reached through the informe
// registrations.
QList<CliCommand> pagosCommands()
{
    return {
        {QStringLiteral("documento-pago"),
         QStringLiteral("documento-pago BASE --compania C --tipo-pago ITEM --nit NIT --documento DOC --fecha AAAA-MM-DD "
                        "--valor V [--iva V] [--base B] [--nota-credito] [--centro CC] [--detalle TEXTO] "
                        "[--sin-retenciones]"),
         documentoPago},
        {QStringLiteral("causar-planilla"), QStringLiteral("causar-planilla BASE --compania C --fecha AAAA-MM-DD"),
         causarPlanilla},
    };
}
