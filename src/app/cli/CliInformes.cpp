#include "CliInformes.h"

#include <algorithm>

namespace {

QList<Informe> &registro()
{
    static QList<Informe> informes;
    return informes;
}

QString nombres()
{
    QStringList n;
    for (const Informe &i : registro())
        n << i.nombre;
    return n.join(QStringLiteral(", "));
}

int informe(const QStringList &args, CliContext &ctx)
{
    if (args.isEmpty())
        throw CliError(QStringLiteral("Falta el nombre del informe (%1)").arg(nombres()));
    for (const Informe &i : registro()) {
        if (i.nombre != args.first())
            continue;
        try {
            return i.run(args.mid(1), ctx);
        } catch (const CliError &e) {
            // The report's own usage line says more than the group's.
            ctx.err << QStringLiteral("Error: %1. Uso: corvela-cli %2\n").arg(e.message, i.uso);
            return 2;
        }
    }
    throw CliError(QStringLiteral("Informe desconocido: %1 (%2)").arg(args.first(), nombres()));
}

} // namespace

bool registerInforme(const QString &nombre, const QString &uso, InformeHandler handler)
{
    QList<Informe> &r = registro();
    r.erase(std::remove_if(r.begin(), r.end(), [&nombre](const Informe &i) { return i.nombre == nombre; }), r.end());
    r.append({nombre, uso, std::move(handler)});
    std::sort(r.begin(), r.end(), [](const Informe &a, const Informe &b) { return a.nombre < b.nombre; });
    return true;
}

const QList<Informe> &informesRegistrados() { return registro(); }

QList<CliCommand> informeCommands()
{
    return {
        {QStringLiteral("informe"), QStringLiteral("informe NOMBRE BASE [opciones] --salida FILE.pdf|.txt|.html|.xlsx"),
         informe},
    };
}
