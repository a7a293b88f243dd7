/*
 * Provides the autorizar command, which authorises a payment against a document payable. It checks
 * the NIT, company, account, document number, amount, beneficiary and bank account before BASE is
 * opened. It then calls CuentasPorPagar::autorizarDocumento as kUsuarioCli. Refusals go through
 * rechazo as one "Error:" line with status 1. A CliError from CliOptions or CliDatabase is not
 * caught here.
 */
#include "CliCommands.h"
#include "CliOptions.h"

#include "DigitoVerificacion.h"
#include "Format.h"
#include "Payables.h"

namespace {

// The command line authorises as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

QString monto(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

// Newlines in the message are replaced with spaces so the refusal stays on one line. For example,
// "a\nb" prints "Error: a b".
int rechazo(CliContext &ctx, const QString &mensaje)
{
    ctx.err << QStringLiteral("Error: %1\n").arg(QString(mensaje).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return 1;
}

// autorizar BASE --compania C --nit NIT --cuenta CUENTA --documento DOC --valor V
//           [--banco CUENTABANCARIA] [--beneficiario NIT1] [--dispersion]
int autorizar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--nit"), QStringLiteral("--cuenta"),
                        QStringLiteral("--documento"), QStringLiteral("--valor")},
                       {QStringLiteral("--dispersion")}, 1,
                       {QStringLiteral("--banco"), QStringLiteral("--beneficiario")});
    DocumentoPorPagar d;
    d.compania = o.value(QStringLiteral("--compania")).trimmed();
    d.cuenta = o.value(QStringLiteral("--cuenta")).trimmed();
    d.documento = o.value(QStringLiteral("--documento")).trimmed();
    QString mensaje;
    // validarNit writes the numeric NIT straight into d.nit, or fills mensaje with the reason for
    // refusal.
    if (!validarNit(o.value(QStringLiteral("--nit")), &mensaje, &d.nit))
        return rechazo(ctx, mensaje);
    // CliOptions already requires these options, but a blank value such as --compania "" passes it
    // and is refused here after trimming.
    if (d.compania.isEmpty())
        return rechazo(ctx, QStringLiteral("Falta el código de la compañía"));
    if (d.cuenta.isEmpty())
        return rechazo(ctx, QStringLiteral("Falta la cuenta de la cuenta por pagar"));
    if (d.documento.isEmpty())
        return rechazo(ctx, QStringLiteral("Falta el número del documento"));

    SolicitudPago s;
    // The trimmed text is kept alongside the parsed amount. The second argument allows a negative
    // value.
    s.textoValor = o.value(QStringLiteral("--valor")).trimmed();
    const Fmt::Parsed valor = Fmt::parseAmount(s.textoValor, true);
    if (!valor.ok)
        return rechazo(ctx, valor.error);
    s.valor = valor.value;
    // The beneficiary is validated only when it is given, and its NIT is written into
    // s.beneficiario.
    if (o.has(QStringLiteral("--beneficiario"))
        && !validarNit(o.value(QStringLiteral("--beneficiario")), &mensaje, &s.beneficiario))
        return rechazo(ctx, mensaje);
    s.cuentaBancaria = o.value(QStringLiteral("--banco")).trimmed();
    // When --banco is absent, the bank account stays empty. When --banco is given but blank, the
    // command is refused.
    if (o.has(QStringLiteral("--banco")) && s.cuentaBancaria.isEmpty())
        return rechazo(ctx, QStringLiteral("Falta la cuenta bancaria"));
    s.dispersion = o.has(QStringLiteral("--dispersion"));

    // This constructor also refuses a --compania that is missing from COMPANIA.
    CliDatabase base(o, QStringLiteral("cli-autorizar"));
    CuentasPorPagar cxp(base.db(), kUsuarioCli);
    const ResultadoCxp r = cxp.autorizarDocumento(d, s);
    if (!r)
        return rechazo(ctx, r.causa.isEmpty() ? r.mensaje : QStringLiteral("%1: %2").arg(r.mensaje, r.causa));
    ctx.out << QStringLiteral("Autorización %1: %2 de la cuenta por pagar %3; queda pendiente %4\n")
                   .arg(r.numero)
                   .arg(monto(r.valor))
                   .arg(r.cxp)
                   .arg(monto(r.pendiente));
    return 0;
}

} // namespace

QList<CliCommand> payablesCommands()
{
    return {{QStringLiteral("autorizar"),
             QStringLiteral("autorizar BASE --compania C --nit NIT --cuenta CUENTA --documento DOC --valor V "
                            "[--banco CUENTABANCARIA] [--beneficiario NIT1] [--dispersion]"),
             autorizar}};
}
