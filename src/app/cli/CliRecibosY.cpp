#include "CliCommands.h"
#include "CliRecibos.h"
#include "CliOptions.h"

#include "DigitoVerificacion.h"
#include "Format.h"
#include "RecibosY.h"

#include <QDate>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

const QString kUso = QStringLiteral(
    "recibo-cxc BASE --compania C --caja CAJA --nit NIT [--tipo T] [--documento DOC [--valor V]]... "
    "[--fecha AAAA-MM-DD] [--intereses] [--tasa T] [--valor-recibo V]");

QString valor(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

double monto(const QString &opcion, const QString &texto)
{
    const Fmt::Parsed p = Fmt::parseAmount(texto);
    if (!p.ok)
        throw CliError(QStringLiteral("%1: %2").arg(opcion, p.error));
    if (p.value <= 0)
        throw CliError(QStringLiteral("%1 debe ser mayor que cero: %2").arg(opcion, texto));
    return p.value;
}

int reciboCxc(const QStringList &args, CliContext &ctx)
{
    QStringList resto;
    const QVector<PagoCli> pagos = separarPagos(args, &resto);
    const CliOptions o(resto, {QStringLiteral("--compania"), QStringLiteral("--caja"), QStringLiteral("--nit")},
                       {QStringLiteral("--intereses")}, 1,
                       {QStringLiteral("--fecha"), QStringLiteral("--tipo"), QStringLiteral("--tasa"),
                        QStringLiteral("--valor-recibo")});
    RecibosY::Recibo r;
    r.compania = o.value(QStringLiteral("--compania")).trimmed();
    r.caja = o.value(QStringLiteral("--caja")).trimmed();
    QString error;
    if (!validarNit(o.value(QStringLiteral("--nit")), &error, &r.nit))
        throw CliError(QStringLiteral("--nit: %1").arg(error));
    r.fecha = o.has(QStringLiteral("--fecha"))
                  ? QDate::fromString(o.value(QStringLiteral("--fecha")), QStringLiteral("yyyy-MM-dd"))
                  : QDate::currentDate();
    if (!r.fecha.isValid())
        throw CliError(QStringLiteral("--fecha debe ser una fecha AAAA-MM-DD: %1").arg(o.value(QStringLiteral("--fecha"))));
    if (o.has(QStringLiteral("--tasa")))
        r.tasa = monto(QStringLiteral("--tasa"), o.value(QStringLiteral("--tasa")));

    CliDatabase base(o.positional(0), QStringLiteral("cli-recibo-cxc"));
    const QString tipo = RecibosY::tipoRecibo(base.db(), r.compania);
    if (o.has(QStringLiteral("--tipo")) && o.value(QStringLiteral("--tipo")).trimmed() != tipo) {
        ctx.err << QStringLiteral("Error: Los recibos de la compañía %1 se contabilizan con el tipo %2, no %3\n")
                       .arg(r.compania, tipo, o.value(QStringLiteral("--tipo")).trimmed());
        return 1;
    }
    RecibosY::refrescar(base.db(), r.compania, r.nit, r.fecha);
    const QVector<RecibosY::Documento> pendientes = RecibosY::pendientes(base.db(), r.compania, r.nit);
    if (pagos.isEmpty()) {
        r.documentos = pendientes;
    } else {
        for (const PagoCli &p : pagos) {
            auto it = std::find_if(pendientes.cbegin(), pendientes.cend(), [&](const RecibosY::Documento &d) {
                return d.documento.trimmed() == p.documento;
            });
            if (it == pendientes.cend()) {
                ctx.err << QStringLiteral("Error: El documento %1 no está pendiente para el cliente\n").arg(p.documento);
                return 1;
            }
            RecibosY::Documento d = *it;
            if (p.conValor)
                d.apagar = p.valor;
            r.documentos.append(d);
        }
    }
    if (r.documentos.isEmpty()) {
        ctx.err << QStringLiteral("Error: %1\n").arg(Recibos::kSinCartera);
        return 1;
    }
    if (o.has(QStringLiteral("--intereses")))
        r.interes = RecibosY::interes(base.db(), r.compania, r.nit);
    // What the customer hands over: each document less its withholdings (a
    // foreign one at the day's rate), and the interest.
    double local = r.interes;
    for (const RecibosY::Documento &d : r.documentos) {
        if (d.extranjera()) {
            local += Recibos::r2(r.tasa * d.valorConsignado());
            r.valorOtraMoneda += d.valorConsignado();
        } else {
            local += d.valorConsignado();
        }
    }
    r.valor = o.has(QStringLiteral("--valor-recibo"))
                  ? monto(QStringLiteral("--valor-recibo"), o.value(QStringLiteral("--valor-recibo")))
                  : Recibos::r2(local);
    const Recibos::Resultado res = RecibosY::registrar(base.db(), kUsuarioCli, r);
    if (!res) {
        ctx.err << QStringLiteral("Error: %1\n").arg(res.mensaje);
        return 1;
    }
    for (const QString &a : res.avisos)
        ctx.err << QStringLiteral("Aviso: %1\n").arg(a);
    ctx.out << QStringLiteral("Recibo %1, comprobante %2 %3, valor %4\n")
                   .arg(res.numero)
                   .arg(tipo)
                   .arg(res.numero)
                   .arg(valor(res.valor));
    return 0;
}

} // namespace

QList<CliCommand> recibosYCommands()
{
    return {{QStringLiteral("recibo-cxc"), kUso, reciboCxc}};
}
