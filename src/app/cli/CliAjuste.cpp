#include "CliCommands.h"
#include "CliOptions.h"

#include "AjusteCero.h"
#include "Capitalizacion.h"
#include "Format.h"

#include <QDate>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

const QString kUsoAjuste = QStringLiteral(
    "ajuste-cero BASE --compania C --cuenta CUENTA --cuenta-ajuste CUENTA --tipo T --numero N --desde AAAA-MM-DD "
    "--hasta AAAA-MM-DD --fecha AAAA-MM-DD [--nit NIT] [--detalle TEXTO] [--uno-a-uno] [--con-cierre]");
const QString kUsoExtractos = QStringLiteral(
    "cierre-extractos BASE VEHICULOS --compania C --numero N --desde AAAA-MM-DD --hasta AAAA-MM-DD "
    "--fecha AAAA-MM-DD [--cuenta CUENTA] [--cuenta-cierre CUENTA] [--tipo T] [--detalle TEXTO]");
const QString kUsoCapitalizar = QStringLiteral(
    "capitalizar BASE --compania C --fecha AAAA-MM-DD [--cuenta-capitaliza CUENTA --materiales P --mano-obra P "
    "--cif P [--producto P]]");

QDate fecha(const CliOptions &o, const QString &opcion)
{
    const QDate d = QDate::fromString(o.value(opcion), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw CliError(QStringLiteral("%1 debe ser una fecha AAAA-MM-DD: %2").arg(opcion, o.value(opcion)));
    return d;
}

double porcentaje(const CliOptions &o, const QString &opcion)
{
    const Fmt::Parsed p = Fmt::parseAmount(o.value(opcion), false, 4);
    if (!p.ok)
        throw CliError(QStringLiteral("%1: %2").arg(opcion, p.error));
    return p.value;
}

int informar(const AjusteCero::Resultado &r, const QString &tipo, CliContext &ctx)
{
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    ctx.out << QStringLiteral("%1: comprobante %2 %3, %4 líneas\n").arg(r.mensaje, tipo).arg(r.numero).arg(r.lineas);
    return 0;
}

void leerComunes(const CliOptions &o, AjusteCero::Solicitud *s)
{
    s->compania = o.value(QStringLiteral("--compania")).trimmed();
    s->numero = o.value(QStringLiteral("--numero"));
    s->desde = fecha(o, QStringLiteral("--desde"));
    s->hasta = fecha(o, QStringLiteral("--hasta"));
    s->fecha = fecha(o, QStringLiteral("--fecha"));
    if (o.has(QStringLiteral("--detalle")))
        s->detalle = o.value(QStringLiteral("--detalle"));
}

int ajusteCero(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--cuenta"), QStringLiteral("--cuenta-ajuste"),
                        QStringLiteral("--tipo"), QStringLiteral("--numero"), QStringLiteral("--desde"),
                        QStringLiteral("--hasta"), QStringLiteral("--fecha")},
                       {QStringLiteral("--uno-a-uno"), QStringLiteral("--con-cierre")}, 1,
                       {QStringLiteral("--nit"), QStringLiteral("--detalle")});
    AjusteCero::Solicitud s;
    leerComunes(o, &s);
    s.cuenta = o.value(QStringLiteral("--cuenta"));
    s.cuentaAjuste = o.value(QStringLiteral("--cuenta-ajuste"));
    s.tipo = o.value(QStringLiteral("--tipo"));
    if (o.has(QStringLiteral("--nit")))
        s.nit = o.value(QStringLiteral("--nit"));
    s.unoAUno = o.has(QStringLiteral("--uno-a-uno"));
    s.conCierre = o.has(QStringLiteral("--con-cierre"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-ajuste"));
    return informar(AjusteCero::ajustar(base.db(), kUsuarioCli, s), s.tipo.trimmed(), ctx);
}

int cierreExtractos(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--numero"), QStringLiteral("--desde"),
                        QStringLiteral("--hasta"), QStringLiteral("--fecha")},
                       {}, 2,
                       {QStringLiteral("--cuenta"), QStringLiteral("--cuenta-cierre"), QStringLiteral("--tipo"),
                        QStringLiteral("--detalle")});
    AjusteCero::Solicitud s = AjusteCero::solicitudPlacas();
    leerComunes(o, &s);
    if (o.has(QStringLiteral("--cuenta")))
        s.cuenta = o.value(QStringLiteral("--cuenta"));
    if (o.has(QStringLiteral("--cuenta-cierre")))
        s.cuentaAjuste = o.value(QStringLiteral("--cuenta-cierre"));
    if (o.has(QStringLiteral("--tipo")))
        s.tipo = o.value(QStringLiteral("--tipo"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-ajuste"));
    CliDatabase vehiculos(o.positional(1), QStringLiteral("cli-ajuste-vehiculos"));
    return informar(AjusteCero::cerrarPlacas(base.db(), vehiculos.db(), kUsuarioCli, s), s.tipo.trimmed(), ctx);
}

int capitalizar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--fecha")}, {}, 1,
                       {QStringLiteral("--cuenta-capitaliza"), QStringLiteral("--materiales"),
                        QStringLiteral("--mano-obra"), QStringLiteral("--cif"), QStringLiteral("--producto")});
    const QString compania = o.value(QStringLiteral("--compania")).trimmed();
    const QDate d = fecha(o, QStringLiteral("--fecha"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-capitaliza"));
    Capitalizacion::Distribucion dist;
    if (o.has(QStringLiteral("--cuenta-capitaliza"))) {
        for (const char *op : {"--materiales", "--mano-obra", "--cif"})
            if (!o.has(QString::fromLatin1(op)))
                throw CliError(QStringLiteral("Falta la opción %1").arg(QString::fromLatin1(op)));
        dist.cuenta = o.value(QStringLiteral("--cuenta-capitaliza"));
        dist.producto = o.value(QStringLiteral("--producto"));
        dist.materiales = porcentaje(o, QStringLiteral("--materiales"));
        dist.manoObra = porcentaje(o, QStringLiteral("--mano-obra"));
        dist.cif = porcentaje(o, QStringLiteral("--cif"));
    } else {
        const QVector<Capitalizacion::Distribucion> filas =
            Capitalizacion::distribuciones(base.db(), compania, Capitalizacion::ultimaCorrida(base.db(), compania));
        if (filas.isEmpty()) {
            ctx.err << QStringLiteral("Error: La compañía %1 no tiene distribución de capitalización; indique "
                                      "--cuenta-capitaliza y los porcentajes\n")
                           .arg(compania);
            return 1;
        }
        dist = filas.first();
    }
    const Capitalizacion::Resultado r = Capitalizacion::ejecutar(base.db(), kUsuarioCli, compania, d, dist);
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    ctx.out << QStringLiteral("%1 Comprobante %2 %3, %4 líneas\n").arg(r.mensaje, r.tipo).arg(r.numero).arg(r.lineas);
    return 0;
}

} // namespace

QList<CliCommand> ajusteCommands()
{
    return {{QStringLiteral("ajuste-cero"), kUsoAjuste, ajusteCero},
            {QStringLiteral("cierre-extractos"), kUsoExtractos, cierreExtractos},
            {QStringLiteral("capitalizar"), kUsoCapitalizar, capitalizar}};
}
