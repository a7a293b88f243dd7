#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "Database.h"
#include "Engine.h"
#include "Format.h"
#include "ExtractoVehiculos.h"
#include "Inmuebles.h"
#include "InmueblesReport.h"
#include "Pensiones.h"

#include <QFileInfo>

// Monthly property invoices with their payment slips, the stand-alone
// receipt of one contract, and the students' monthly fees.
namespace {

constexpr int kUsuario = 1;   // the command line writes as the administrator

const QString kUsoFacturar = QStringLiteral(
    "facturar-inmuebles BASE --compania C --mes MM --ano AAAA [--fecha AAAA-MM-DD] [--concepto TEXTO] "
    "[--contabilizar] [--reemplazar] --salida F.pdf");
const QString kUsoPensiones = QStringLiteral(
    "pensiones BASE --compania C --periodo MM --ano AAAA [--formulario ITEM] [--salida F.pdf]");

QString pdf(const CliOptions &o)
{
    const QString s = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(s).suffix().toLower();
    if (ext != QLatin1String("pdf") && ext != QLatin1String("txt") && ext != QLatin1String("png"))
        throw CliError(QStringLiteral("El informe se escribe en .pdf, .txt o .png, no en: %1").arg(s));
    QString error;
    if (!Rpt::canRenderTo(s, &error))
        throw CliError(error);
    return s;
}

int vigencia(const QSqlDatabase &db, const QString &compania)
{
    return Db::valueText(Db::scalar(db, QStringLiteral("SELECT ANO FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania}))
        .toInt();
}

int facturarInmuebles(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--mes"), QStringLiteral("--ano"),
                              QStringLiteral("--salida")},
                       {QStringLiteral("--contabilizar"), QStringLiteral("--reemplazar")}, 1,
                       {QStringLiteral("--fecha"), QStringLiteral("--concepto")});
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    const int mes = int(o.entero(QStringLiteral("--mes"), 1, 12));
    const int ano = int(o.entero(QStringLiteral("--ano"), 1900, 9999));
    const QString archivo = pdf(o);
    Inmuebles::Facturador::Opciones op;
    op.fecha = o.fecha(QStringLiteral("--fecha"), QDate(ano, mes, 1));
    if (op.fecha.month() != mes || op.fecha.year() != ano)
        throw CliError(QStringLiteral("La fecha de facturación no está en el mes %1 de %2").arg(mes).arg(ano));
    if (o.has(QStringLiteral("--concepto")))
        op.concepto = o.texto(QStringLiteral("--concepto"), 60);
    op.contabilizar = o.has(QStringLiteral("--contabilizar"));
    op.todos = true;

    CliDatabase base(o, QStringLiteral("cli-inmuebles"));
    base.exigirCompania(compania);
    const QSqlDatabase db = base.db();
    try {
        const Inmuebles::Parametros p = Inmuebles::leerParametros(db);
        if (p.compania != compania)
            throw Inmuebles::Error(QStringLiteral("Los inmuebles se facturan en la compañía %1, no en %2").arg(p.compania, compania));
        if (vigencia(db, compania) != ano)
            throw Inmuebles::Error(QStringLiteral("La vigencia de la compañía %1 es %2, no %3")
                                       .arg(compania).arg(vigencia(db, compania)).arg(ano));
        const bool reemplazar = o.has(QStringLiteral("--reemplazar"));
        Inmuebles::Facturador f(db, kUsuario);
        const Inmuebles::Facturador::Resultado r = f.facturar(op, [&](const QString &pregunta) {
            ctx.out << pregunta << (reemplazar ? QStringLiteral(" Sí (--reemplazar)\n") : QStringLiteral(" No\n"));
            return reemplazar;
        });
        for (const auto &l : r.lineas) {
            if (l.ok)
                ctx.out << QStringLiteral("Contrato %1: factura %2%3%4\n")
                               .arg(l.contrato)
                               .arg(l.factura)
                               .arg(op.contabilizar ? QStringLiteral(" contabilizada") : QString(),
                                    l.mensaje.isEmpty() ? QString() : QStringLiteral(" (") + l.mensaje + QStringLiteral(")"));
            else
                ctx.err << QStringLiteral("Contrato %1: factura %2 no contabilizada: %3\n").arg(l.contrato).arg(l.factura).arg(l.mensaje);
        }
        if (r.lineas.isEmpty()) {
            ctx.out << QStringLiteral("No hay contratos por facturar\n");
            return 0;
        }
        BalanceReports::Informe inf = InmueblesReport::facturas(db, op.fecha, op.concepto, r.primero, r.ultimo);
        QString error;
        if (!BalanceReports::escribir(inf, archivo, &error)) {
            ctx.err << QStringLiteral("Error: %1\n").arg(error);
            return 1;
        }
        ctx.out << QStringLiteral("%1 facturas, %2 con error; escritas en %3\n").arg(r.facturadas).arg(r.fallidas).arg(archivo);
        return r.fallidas == 0 ? 0 : 1;
    } catch (const Inmuebles::Error &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
}

int informeReciboInmueble(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--contrato"), QStringLiteral("--fechas"), QStringLiteral("--salida")}, {}, 1,
                       {QStringLiteral("--saldo"), QStringLiteral("--mensaje")});
    const int contrato = int(o.entero(QStringLiteral("--contrato"), 1));
    const double saldo = o.has(QStringLiteral("--saldo")) ? o.monto(QStringLiteral("--saldo")) : 0.0;
    const QStringList partes = o.value(QStringLiteral("--fechas")).split(QLatin1Char(','));
    if (partes.size() != 4)
        throw CliError(QStringLiteral("--fechas lleva cuatro fechas AAAA-MM-DD separadas por comas"));
    std::array<QDate, 4> fechas;
    for (int i = 0; i < 4; ++i)
        fechas[i] = CliOptions::leerFecha(QStringLiteral("--fechas"), partes[i].trimmed());
    const QString mensaje = o.has(QStringLiteral("--mensaje")) ? o.texto(QStringLiteral("--mensaje"), 500) : QString();
    const QString archivo = pdf(o);
    CliDatabase base(o, QStringLiteral("cli-recibo-inmueble"));
    try {
        InmueblesReport::Pagina pag;
        BalanceReports::Informe inf = InmueblesReport::recibo(base.db(), contrato, saldo, fechas, mensaje, &pag);
        QString error;
        if (!BalanceReports::escribir(inf, archivo, &error)) {
            ctx.err << QStringLiteral("Error: %1\n").arg(error);
            return 1;
        }
        for (const auto &c : pag.codigo)
            ctx.out << c.readable << '\n';
        ctx.out << QStringLiteral("Recibo del contrato %1 escrito en %2\n").arg(contrato).arg(archivo);
        return 0;
    } catch (const Inmuebles::Error &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
}

int pensiones(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--periodo"), QStringLiteral("--ano")}, {}, 1,
                       {QStringLiteral("--formulario"), QStringLiteral("--salida")});
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    const QString periodo = o.value(QStringLiteral("--periodo")).trimmed();
    const int ano = int(o.entero(QStringLiteral("--ano"), 1900, 9999));
    const int item = o.has(QStringLiteral("--formulario")) ? int(o.entero(QStringLiteral("--formulario"), 1)) : 0;
    const QString archivo = o.has(QStringLiteral("--salida")) ? pdf(o) : QString();
    CliDatabase base(o, QStringLiteral("cli-pensiones"));
    base.exigirCompania(compania);
    const QSqlDatabase db = base.db();
    try {
        if (vigencia(db, compania) != ano)
            throw Inmuebles::Error(QStringLiteral("La vigencia de la compañía %1 es %2, no %3")
                                       .arg(compania).arg(vigencia(db, compania)).arg(ano));
        const Pensiones::Resultado r = Pensiones::facturar(db, kUsuario, compania, periodo, item);
        ctx.out << QStringLiteral("Comprobante %1 %2 del %3: %4 alumnos, total %5\n")
                       .arg(r.tipo)
                       .arg(r.numero)
                       .arg(Fmt::formatDate(QStringLiteral("dd/mm/yyyy"), r.fecha))
                       .arg(r.alumnos)
                       .arg(Fmt::formatFloat(QStringLiteral("#,##0.00"), r.total));
        if (!archivo.isEmpty()) {
            // The voucher as the voucher printout shows it.
            int rc = 1;
            for (const Informe &inf : informesRegistrados())
                if (inf.nombre == QLatin1String("comprobante"))
                    rc = inf.run({o.positional(0), QStringLiteral("--compania"), compania, QStringLiteral("--tipo"),
                                  r.tipo, QStringLiteral("--numero"), QString::number(r.numero),
                                  QStringLiteral("--salida"), archivo},
                                 ctx);
            if (rc != 0)
                return rc;
        }
        return 0;
    } catch (const Inmuebles::Error &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
}

int informeExtractoVehiculo(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--vehiculos"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                              QStringLiteral("--salida")},
                       {}, 1,
                       {QStringLiteral("--placa"), QStringLiteral("--compania"), QStringLiteral("--recaudo"),
                        QStringLiteral("--vehiculo-inicial"), QStringLiteral("--vehiculo-final")});
    ExtractoVehiculos::Opciones op;
    op.desde = o.fecha(QStringLiteral("--desde"));
    op.hasta = o.fecha(QStringLiteral("--hasta"));
    CliOptions::exigirRango(op.desde, op.hasta);
    if (o.has(QStringLiteral("--placa")))
        op.placa = o.texto(QStringLiteral("--placa"), 10);
    if (o.has(QStringLiteral("--recaudo")))
        op.prefijo = o.texto(QStringLiteral("--recaudo"), 16);
    if (o.has(QStringLiteral("--vehiculo-inicial")))
        op.vehiculoInicial = int(o.entero(QStringLiteral("--vehiculo-inicial"), 0));
    if (o.has(QStringLiteral("--vehiculo-final")))
        op.vehiculoFinal = int(o.entero(QStringLiteral("--vehiculo-final"), 0));
    const QString archivo = pdf(o);
    CliDatabase base(o, QStringLiteral("cli-extracto"));
    CliDatabase vehiculos(o.value(QStringLiteral("--vehiculos")), QStringLiteral("cli-extracto-vehiculos"));
    op.compania = o.has(QStringLiteral("--compania"))
                      ? o.texto(QStringLiteral("--compania"), 5)
                      : Db::valueText(Db::scalar(base.db(), QStringLiteral("SELECT MIN(CODIGOCOMPANIA) FROM COMPANIA")));
    base.exigirCompania(op.compania);
    try {
        BalanceReports::Informe inf = ExtractoVehiculos::informe(base.db(), vehiculos.db(), op);
        QString error;
        if (!BalanceReports::escribir(inf, archivo, &error)) {
            ctx.err << QStringLiteral("Error: %1\n").arg(error);
            return 1;
        }
        ctx.out << QStringLiteral("Extracto escrito en %1\n").arg(archivo);
        return 0;
    } catch (const Inmuebles::Error &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
}

[[maybe_unused]] const bool extractoRegistrado = registerInforme(
    QStringLiteral("extracto-vehiculo"),
    QStringLiteral("informe extracto-vehiculo BASE --vehiculos BASEV [--compania C] [--placa P | --vehiculo-inicial N "
                   "--vehiculo-final M] [--recaudo PREFIJO] --desde AAAA-MM-DD --hasta AAAA-MM-DD --salida F.pdf"),
    informeExtractoVehiculo);

[[maybe_unused]] const bool reciboRegistrado = registerInforme(
    QStringLiteral("recibo-inmueble"),
    QStringLiteral("informe recibo-inmueble BASE --contrato N [--saldo V] --fechas D1,D2,D3,D4 [--mensaje TEXTO] "
                   "--salida F.pdf"),
    informeReciboInmueble);

} // namespace

QList<CliCommand> inmueblesCommands()
{
    return {{QStringLiteral("facturar-inmuebles"), kUsoFacturar, facturarInmuebles},
            {QStringLiteral("pensiones"), kUsoPensiones, pensiones}};
}
