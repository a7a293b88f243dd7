#include "CliCommands.h"
#include "CliOptions.h"
#include "CliReemplazo.h"

#include "AjusteCero.h"
#include "Capitalizacion.h"
#include "Format.h"

#include <QDate>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

const QString kUsoAjuste = QStringLiteral(
    "ajuste-cero BASE --compania C --cuenta CUENTA --cuenta-ajuste CUENTA --tipo T --numero N --desde AAAA-MM-DD "
    "--hasta AAAA-MM-DD --fecha AAAA-MM-DD [--nit NIT] [--detalle TEXTO] [--uno-a-uno] [--con-cierre] [--reemplazar]");
const QString kUsoExtractos = QStringLiteral(
    "cierre-extractos BASE VEHICULOS --compania C --numero N --desde AAAA-MM-DD --hasta AAAA-MM-DD "
    "--fecha AAAA-MM-DD [--cuenta CUENTA] [--cuenta-cierre CUENTA] [--tipo T] [--detalle TEXTO] [--reemplazar]");
const QString kUsoCapitalizar = QStringLiteral(
    "capitalizar BASE --compania C --fecha AAAA-MM-DD [--cuenta-capitaliza CUENTA --materiales P --mano-obra P "
    "--cif P [--producto P]]");

double porcentaje(const CliOptions &o, const QString &opcion)
{
    const Fmt::Parsed p = Fmt::parseAmount(o.value(opcion), false, 4);
    if (!p.ok)
        throw CliError(QStringLiteral("%1: %2").arg(opcion, p.error));
    return p.value;
}

int informar(const AjusteCero::Resultado &r, const QString &tipo, const CliReemplazo &reemplazo, CliContext &ctx)
{
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(reemplazo.mensaje(r.mensaje));
        return 1;
    }
    ctx.out << QStringLiteral("%1: comprobante %2 %3, %4 líneas\n").arg(r.mensaje, tipo).arg(r.numero).arg(r.lineas);
    return 0;
}

void leerComunes(const CliOptions &o, AjusteCero::Solicitud *s)
{
    s->compania = o.texto(QStringLiteral("--compania"), 5);
    s->numero = QString::number(o.entero(QStringLiteral("--numero"), 1));
    s->desde = o.fecha(QStringLiteral("--desde"));
    s->hasta = o.fecha(QStringLiteral("--hasta"));
    CliOptions::exigirRango(s->desde, s->hasta);
    s->fecha = o.fecha(QStringLiteral("--fecha"));
    if (o.has(QStringLiteral("--detalle")))
        s->detalle = o.texto(QStringLiteral("--detalle"), 60);
}

int ajusteCero(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--cuenta"), QStringLiteral("--cuenta-ajuste"),
                        QStringLiteral("--tipo"), QStringLiteral("--numero"), QStringLiteral("--desde"),
                        QStringLiteral("--hasta"), QStringLiteral("--fecha")},
                       {QStringLiteral("--uno-a-uno"), QStringLiteral("--con-cierre"), CliReemplazo::kOpcion}, 1,
                       {QStringLiteral("--nit"), QStringLiteral("--detalle")});
    AjusteCero::Solicitud s;
    leerComunes(o, &s);
    s.cuenta = o.texto(QStringLiteral("--cuenta"), 15);
    s.cuentaAjuste = o.texto(QStringLiteral("--cuenta-ajuste"), 15);
    s.tipo = o.texto(QStringLiteral("--tipo"), 5);
    if (o.has(QStringLiteral("--nit")))
        s.nit = QString::number(qint64(o.nit(QStringLiteral("--nit"))));
    s.unoAUno = o.has(QStringLiteral("--uno-a-uno"));
    s.conCierre = o.has(QStringLiteral("--con-cierre"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-ajuste"));
    base.exigirCompania(s.compania);
    CliReemplazo reemplazo(o);
    return informar(AjusteCero::ajustar(base.db(), kUsuarioCli, s, reemplazo.confirmar()), s.tipo, reemplazo, ctx);
}

int cierreExtractos(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--numero"), QStringLiteral("--desde"),
                        QStringLiteral("--hasta"), QStringLiteral("--fecha")},
                       {CliReemplazo::kOpcion}, 2,
                       {QStringLiteral("--cuenta"), QStringLiteral("--cuenta-cierre"), QStringLiteral("--tipo"),
                        QStringLiteral("--detalle")});
    AjusteCero::Solicitud s = AjusteCero::solicitudPlacas();
    leerComunes(o, &s);
    if (o.has(QStringLiteral("--cuenta")))
        s.cuenta = o.texto(QStringLiteral("--cuenta"), 15);
    if (o.has(QStringLiteral("--cuenta-cierre")))
        s.cuentaAjuste = o.texto(QStringLiteral("--cuenta-cierre"), 15);
    if (o.has(QStringLiteral("--tipo")))
        s.tipo = o.texto(QStringLiteral("--tipo"), 5);
    CliDatabase base(o.positional(0), QStringLiteral("cli-ajuste"));
    base.exigirCompania(s.compania);
    CliDatabase vehiculos(o.positional(1), QStringLiteral("cli-ajuste-vehiculos"));
    CliReemplazo reemplazo(o);
    return informar(AjusteCero::cerrarPlacas(base.db(), vehiculos.db(), kUsuarioCli, s, reemplazo.confirmar()),
                    s.tipo, reemplazo, ctx);
}

int capitalizar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--fecha")}, {}, 1,
                       {QStringLiteral("--cuenta-capitaliza"), QStringLiteral("--materiales"),
                        QStringLiteral("--mano-obra"), QStringLiteral("--cif"), QStringLiteral("--producto")});
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    const QDate d = o.fecha(QStringLiteral("--fecha"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-capitaliza"));
    base.exigirCompania(compania);
    Capitalizacion::Distribucion dist;
    if (o.has(QStringLiteral("--cuenta-capitaliza"))) {
        for (const char *op : {"--materiales", "--mano-obra", "--cif"})
            if (!o.has(QString::fromLatin1(op)))
                throw CliError(QStringLiteral("Falta la opción %1").arg(QString::fromLatin1(op)));
        dist.cuenta = o.texto(QStringLiteral("--cuenta-capitaliza"), 15);
        dist.producto = o.texto(QStringLiteral("--producto"), 5);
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
