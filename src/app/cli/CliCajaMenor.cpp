#include "CliCommands.h"
#include "CliOptions.h"

#include "CajaMenor.h"
#include "DigitoVerificacion.h"
#include "Format.h"
#include "VoucherReport.h"

#include <QDate>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

const QString kUso = QStringLiteral(
    "caja-menor BASE --compania C --concepto ITEM --caja CUENTA --fecha AAAA-MM-DD --nit NIT --documento DOC "
    "--valor V [--iva V] [--retencion V [--asumida]] [--ica V [--ica-asumida]] [--cree V [--cree-asumida]] "
    "[--centro CC] [--detalle TEXTO] [--tirilla F.pdf]");

double monto(const CliOptions &o, const QString &opcion)
{
    if (!o.has(opcion))
        return 0;
    const Fmt::Parsed p = Fmt::parseAmount(o.value(opcion));
    if (!p.ok)
        throw CliError(QStringLiteral("%1: %2").arg(opcion, p.error));
    return p.value;
}

QString valor(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

int cajaMenor(const QStringList &args, CliContext &ctx)
{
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
    m.compania = o.value(QStringLiteral("--compania")).trimmed();
    const Fmt::Parsed item = Fmt::parseInteger(o.value(QStringLiteral("--concepto")), 1);
    if (!item.ok)
        throw CliError(QStringLiteral("--concepto: %1").arg(item.error));
    m.concepto = int(item.value);
    m.cuentaCaja = o.value(QStringLiteral("--caja")).trimmed();
    m.fecha = QDate::fromString(o.value(QStringLiteral("--fecha")), QStringLiteral("yyyy-MM-dd"));
    if (!m.fecha.isValid())
        throw CliError(QStringLiteral("--fecha debe ser una fecha AAAA-MM-DD: %1").arg(o.value(QStringLiteral("--fecha"))));
    QString error;
    if (!validarNit(o.value(QStringLiteral("--nit")), &error, &m.nit))
        throw CliError(QStringLiteral("--nit: %1").arg(error));
    m.documento = o.value(QStringLiteral("--documento"));
    m.valor = monto(o, QStringLiteral("--valor"));
    m.valorIva = monto(o, QStringLiteral("--iva"));
    m.retencion = monto(o, QStringLiteral("--retencion"));
    m.retencionIca = monto(o, QStringLiteral("--ica"));
    m.retencionCree = monto(o, QStringLiteral("--cree"));
    m.retencionAsumida = o.has(QStringLiteral("--asumida"));
    m.icaAsumida = o.has(QStringLiteral("--ica-asumida"));
    m.creeAsumida = o.has(QStringLiteral("--cree-asumida"));
    if ((m.retencionAsumida && m.retencion <= 0) || (m.icaAsumida && m.retencionIca <= 0)
        || (m.creeAsumida && m.retencionCree <= 0))
        throw CliError(QStringLiteral("Una retención asumida necesita su valor mayor que cero"));
    m.centroCosto = o.value(QStringLiteral("--centro"));
    m.detalle = o.value(QStringLiteral("--detalle"));

    CliDatabase base(o.positional(0), QStringLiteral("cli-caja-menor"));
    const CajaMenor::Resultado r = CajaMenor::Registro(base.db(), kUsuarioCli).registrar(m);
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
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
        s.desde = s.hasta = r.numero;
        QString e;
        if (!VoucherReport::imprimirTirilla(base.db(), s, o.value(QStringLiteral("--tirilla")), &e)) {
            ctx.err << QStringLiteral("Error: %1\n").arg(e);
            return 1;
        }
        ctx.out << QStringLiteral("Tirilla: %1\n").arg(o.value(QStringLiteral("--tirilla")));
    }
    return 0;
}

} // namespace

QList<CliCommand> cajaMenorCommands()
{
    return {{QStringLiteral("caja-menor"), kUso, cajaMenor}};
}
