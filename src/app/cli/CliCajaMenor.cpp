/*
 * Registers a single "caja-menor" command that posts one petty-cash movement and, on request,
 * prints its strip. cajaMenor reads every option into a CajaMenor::Movimiento and rejects bad
 * input with CliError before anything is opened. It checks that the strip file can be written, and
 * only then opens BASE, requires the company and posts through CajaMenor::Registro. The result
 * gives the voucher type and number, which select that one voucher for VoucherReport. Exit 1 means
 * nothing was posted, 3 means the movement was posted but its strip was not printed, and 0 means
 * everything finished.
 */
#include "CliCommands.h"
#include "CliOptions.h"

#include "CajaMenor.h"
#include "Engine.h"
#include "Format.h"
#include "VoucherReport.h"

#include <QDate>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;
// Exit status when the movement was posted and only its strip failed.
constexpr int kTirillaFallida = 3;

const QString kUso = QStringLiteral(
    "caja-menor BASE --compania C --concepto ITEM --caja CUENTA --fecha AAAA-MM-DD --nit NIT --documento DOC "
    "--valor V [--iva V] [--retencion V [--asumida]] [--ica V [--ica-asumida]] [--cree V [--cree-asumida]] "
    "[--centro CC] [--detalle TEXTO] [--tirilla F.pdf]");

// An absent option counts as zero, so every optional amount and withholding starts at 0.
double monto(const CliOptions &o, const QString &opcion) { return o.has(opcion) ? o.monto(opcion) : 0; }

// Amounts are printed with digit grouping and two decimals, using the "#,##0.00" pattern.
QString valor(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

int cajaMenor(const QStringList &args, CliContext &ctx)
{
    // The lists follow the usage text: required options, then bare flags, then one positional
    // (BASE), then optional valued options.
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--concepto"), QStringLiteral("--caja"),
                        QStringLiteral("--fecha"), QStringLiteral("--nit"), QStringLiteral("--documento"),
                        QStringLiteral("--valor")},
                       {QStringLiteral("--asumida"), QStringLiteral("--ica-asumida"), QStringLiteral("--cree-asumida")},
                       1,
                       {QStringLiteral("--iva"), QStringLiteral("--retencion"), QStringLiteral("--ica"),
                        QStringLiteral("--cree"), QStringLiteral("--centro"), QStringLiteral("--detalle"),
                        QStringLiteral("--tirilla")});
    CajaMenor::Movimiento m;
    m.compania = o.texto(QStringLiteral("--compania"), 5);
    m.concepto = int(o.entero(QStringLiteral("--concepto"), 1));
    m.cuentaCaja = o.texto(QStringLiteral("--caja"), 15);
    m.fecha = o.fecha(QStringLiteral("--fecha"));
    m.nit = o.nit(QStringLiteral("--nit"));
    m.documento = o.texto(QStringLiteral("--documento"), 10);
    m.valor = monto(o, QStringLiteral("--valor"));
    m.valorIva = monto(o, QStringLiteral("--iva"));
    m.retencion = monto(o, QStringLiteral("--retencion"));
    m.retencionIca = monto(o, QStringLiteral("--ica"));
    m.retencionCree = monto(o, QStringLiteral("--cree"));
    m.retencionAsumida = o.has(QStringLiteral("--asumida"));
    m.icaAsumida = o.has(QStringLiteral("--ica-asumida"));
    m.creeAsumida = o.has(QStringLiteral("--cree-asumida"));
    // A flag that marks a withholding as assumed needs that withholding's amount above zero. For
    // example, --asumida without --retencion leaves retencion at 0 and is refused here, before any
    // file or database is touched.
    if ((m.retencionAsumida && m.retencion <= 0) || (m.icaAsumida && m.retencionIca <= 0)
        || (m.creeAsumida && m.retencionCree <= 0))
        throw CliError(QStringLiteral("Una retención asumida necesita su valor mayor que cero"));
    m.centroCosto = o.texto(QStringLiteral("--centro"), 6);
    m.detalle = o.texto(QStringLiteral("--detalle"), 60);
    // The strip's file is checked before the movement is posted: a strip
    // that cannot be written must not leave a movement that a second try
    // would post again.
    const QString tirilla = o.value(QStringLiteral("--tirilla"));
    // The reason Rpt::canRenderTo gives is quoted in the message.
    QString errorTirilla;
    if (o.has(QStringLiteral("--tirilla")) && !Rpt::canRenderTo(tirilla, &errorTirilla)) {
        ctx.err << QStringLiteral("Error: la tirilla no se puede escribir (%1); no se registró el movimiento\n")
                       .arg(errorTirilla);
        return 1;
    }

    // The database is opened only after every option has passed its checks, so bad input never
    // opens BASE.
    CliDatabase base(o.positional(0), QStringLiteral("cli-caja-menor"));
    base.exigirCompania(m.compania);
    // The result converts to false when posting failed; then its mensaje is reported and nothing
    // goes to the output stream.
    const CajaMenor::Resultado r = CajaMenor::Registro(base.db(), kUsuarioCli).registrar(m);
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    // Warnings go to the error stream but do not change the exit status.
    for (const QString &a : r.avisos)
        ctx.err << QStringLiteral("Aviso: %1\n").arg(a);
    ctx.out << QStringLiteral("Movimiento %1, comprobante %2 %3, valor a pagar %4\n")
                   .arg(r.consecutivo)
                   .arg(r.tipo)
                   .arg(r.numero)
                   .arg(valor(r.valorAPagar));
    if (o.has(QStringLiteral("--tirilla"))) {
        VoucherReport::Seleccion s;
        s.compania = m.compania;
        s.tipo = r.tipo;
        // desde and hasta are both the number just assigned, so the report covers only the voucher
        // this run posted.
        s.desde = s.hasta = r.numero;
        QString e;
        // The movement is posted already: a print that still fails says so
        // with its own status, so that nobody posts it again.
        if (!VoucherReport::imprimirTirilla(base.db(), s, tirilla, &e)) {
            ctx.err << QStringLiteral("Error: el movimiento %1 quedó registrado, pero la tirilla no se imprimió: %2\n")
                           .arg(r.consecutivo)
                           .arg(e);
            return kTirillaFallida;
        }
        ctx.out << QStringLiteral("Tirilla: %1\n").arg(tirilla);
    }
    return 0;
}

} // namespace

// The usage text appears in the help list and in every CliError line for this command.
QList<CliCommand> cajaMenorCommands()
{
    return {{QStringLiteral("caja-menor"), kUso, cajaMenor}};
}
