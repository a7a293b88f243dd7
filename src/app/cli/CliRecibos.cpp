#include "CliRecibos.h"

#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "DigitoVerificacion.h"
#include "Format.h"
#include "Recibos.h"
#include "RecibosReport.h"

#include <QDate>

QVector<PagoCli> separarPagos(const QStringList &args, QStringList *resto)
{
    QVector<PagoCli> pagos;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--documento") || a == QLatin1String("--valor")) {
            if (i + 1 >= args.size())
                throw CliError(QStringLiteral("Falta el valor de %1").arg(a));
            const QString v = args.at(++i);
            if (a == QLatin1String("--documento")) {
                pagos.append({v.trimmed(), false, 0});
            } else {
                if (pagos.isEmpty() || pagos.last().conValor)
                    throw CliError(QStringLiteral("--valor debe seguir a un --documento"));
                const Fmt::Parsed p = Fmt::parseAmount(v);
                if (!p.ok)
                    throw CliError(QStringLiteral("--valor: %1").arg(p.error));
                if (p.value <= 0)
                    throw CliError(QStringLiteral("--valor debe ser mayor que cero: %1").arg(v));
                pagos.last().conValor = true;
                pagos.last().valor = p.value;
            }
        } else {
            resto->append(a);
        }
    }
    return pagos;
}

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

const QString kUso = QStringLiteral(
    "recibo BASE --compania C --caja CAJA --tipo T --nit NIT [--documento DOC [--valor V]]... [--fecha AAAA-MM-DD]");

QString valor(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

int recibo(const QStringList &args, CliContext &ctx)
{
    QStringList resto;
    const QVector<PagoCli> pagos = separarPagos(args, &resto);
    const CliOptions o(resto,
                       {QStringLiteral("--compania"), QStringLiteral("--caja"), QStringLiteral("--tipo"),
                        QStringLiteral("--nit")},
                       {}, 1, {QStringLiteral("--fecha")});
    Recibos::Recibo r;
    r.compania = o.value(QStringLiteral("--compania")).trimmed();
    r.caja = o.value(QStringLiteral("--caja")).trimmed();
    r.tipo = o.value(QStringLiteral("--tipo")).trimmed();
    QString error;
    if (!validarNit(o.value(QStringLiteral("--nit")), &error, &r.nit))
        throw CliError(QStringLiteral("--nit: %1").arg(error));
    r.fecha = o.has(QStringLiteral("--fecha"))
                  ? QDate::fromString(o.value(QStringLiteral("--fecha")), QStringLiteral("yyyy-MM-dd"))
                  : QDate::currentDate();
    if (!r.fecha.isValid())
        throw CliError(QStringLiteral("--fecha debe ser una fecha AAAA-MM-DD: %1").arg(o.value(QStringLiteral("--fecha"))));

    CliDatabase base(o.positional(0), QStringLiteral("cli-recibo"));
    const QVector<Recibos::Item> pendientes = Recibos::pendientes(base.db(), r.compania, r.nit, r.fecha);
    if (pagos.isEmpty()) {
        r.items = pendientes;
    } else {
        for (const PagoCli &p : pagos) {
            auto it = std::find_if(pendientes.cbegin(), pendientes.cend(),
                                   [&](const Recibos::Item &i) { return i.documento == p.documento; });
            if (it == pendientes.cend()) {
                ctx.err << QStringLiteral("Error: El documento %1 no está pendiente para el cliente\n").arg(p.documento);
                return 1;
            }
            Recibos::Item i = *it;
            if (p.conValor) {
                if (Fmt::Round2(p.valor) > Fmt::Round2(i.saldo)) {
                    ctx.err << QStringLiteral("Error: El valor %1 supera el saldo %2 del documento %3\n")
                                   .arg(valor(p.valor), valor(i.saldo), p.documento);
                    return 1;
                }
                i.paga = p.valor;
            }
            r.items.append(i);
        }
    }
    if (r.items.isEmpty()) {
        ctx.err << QStringLiteral("Error: %1\n").arg(Recibos::kSinCartera);
        return 1;
    }
    const Recibos::Resultado res = Recibos::registrar(base.db(), kUsuarioCli, r);
    if (!res) {
        ctx.err << QStringLiteral("Error: %1\n").arg(res.mensaje);
        return 1;
    }
    for (const QString &a : res.avisos)
        ctx.err << QStringLiteral("Aviso: %1\n").arg(a);
    ctx.out << QStringLiteral("Recibo %1, comprobante %2 %3, valor %4\n")
                   .arg(res.numero)
                   .arg(r.tipo)
                   .arg(res.numero)
                   .arg(valor(res.valor));
    return 0;
}

// informe recibo BASE --compania C --caja CAJA --numero N [--tipo T] --salida F.pdf
int informeRecibo(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--caja"), QStringLiteral("--numero"),
                        QStringLiteral("--salida")},
                       {}, 1, {QStringLiteral("--tipo")});
    RecibosReport::Seleccion s;
    s.compania = o.value(QStringLiteral("--compania")).trimmed();
    s.caja = o.value(QStringLiteral("--caja")).trimmed();
    s.tipo = o.has(QStringLiteral("--tipo")) ? o.value(QStringLiteral("--tipo")).trimmed() : QString();
    const Fmt::Parsed n = Fmt::parseInteger(o.value(QStringLiteral("--numero")), 1);
    if (!n.ok)
        throw CliError(QStringLiteral("--numero: %1").arg(n.error));
    s.numero = int(n.value);
    const QString salida = o.value(QStringLiteral("--salida"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-recibo"));
    // The same number may serve two voucher types in one box: then the type is asked for.
    const QVector<RecibosReport::Guardado> recibos = RecibosReport::buscar(base.db(), s.compania, s.caja, s.numero, s.tipo);
    if (recibos.size() > 1) {
        QStringList tipos;
        for (const RecibosReport::Guardado &g : recibos)
            tipos << g.tipo;
        throw CliError(QStringLiteral("El recibo %1 de la caja %2 existe en los tipos %3; indique --tipo")
                           .arg(s.numero)
                           .arg(s.caja, tipos.join(QStringLiteral(", "))));
    }
    QString error;
    if (!RecibosReport::imprimirRecibo(base.db(), s, salida, &error))
        throw CliError(error);
    ctx.out << QStringLiteral("Recibo de caja %1 escrito en %2\n").arg(s.numero).arg(salida);
    return 0;
}

const bool registradoRecibo = registerInforme(
    QStringLiteral("recibo"),
    QStringLiteral("informe recibo BASE --compania C --caja CAJA --numero N [--tipo T] --salida FILE.pdf|.txt|.html"),
    informeRecibo);

} // namespace

QList<CliCommand> recibosCommands()
{
    return {{QStringLiteral("recibo"), kUso, recibo}};
}
