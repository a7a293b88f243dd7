#include "CliCommands.h"
#include "CliOptions.h"

#include "Herencia.h"
#include "PlanoTransferencia.h"

// The transfer file between installations and the take-over of a previous database.
namespace {

constexpr int kUsuarioCli = 1;

// "A-B" or "A": a range of voucher types or numbers.
QPair<QString, QString> rango(const CliOptions &o, const QString &nombre)
{
    const QString v = o.value(nombre).trimmed();
    const int guion = v.indexOf(QLatin1Char('-'));
    const QString a = guion < 0 ? v : v.left(guion).trimmed();
    const QString b = guion < 0 ? v : v.mid(guion + 1).trimmed();
    if (a.isEmpty() || b.isEmpty())
        throw CliError(QStringLiteral("%1 debe ser A-B: %2").arg(nombre, v));
    return {a, b};
}

int exportarPlano(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--tipos"), QStringLiteral("--salida")},
                       {QStringLiteral("--cuentas"), QStringLiteral("--terceros"), QStringLiteral("--centros")}, 1,
                       {QStringLiteral("--numeros"), QStringLiteral("--desde"), QStringLiteral("--hasta")});
    Plano::Seleccion s;
    s.compania = o.texto(QStringLiteral("--compania"), 5);
    const auto tipos = rango(o, QStringLiteral("--tipos"));
    s.tipoDesde = CliOptions::leerTexto(QStringLiteral("--tipos"), tipos.first, 5);
    s.tipoHasta = CliOptions::leerTexto(QStringLiteral("--tipos"), tipos.second, 5);
    if (o.has(QStringLiteral("--numeros")) == (o.has(QStringLiteral("--desde")) || o.has(QStringLiteral("--hasta"))))
        throw CliError(QStringLiteral("Indique --numeros N-M o --desde y --hasta"));
    if (o.has(QStringLiteral("--numeros"))) {
        const auto n = rango(o, QStringLiteral("--numeros"));
        s.numeroDesde = int(CliOptions::leerEntero(QStringLiteral("--numeros"), n.first, 1));
        s.numeroHasta = int(CliOptions::leerEntero(QStringLiteral("--numeros"), n.second, 1));
        if (s.numeroDesde > s.numeroHasta)
            throw CliError(QStringLiteral("El número inicial es mayor que el final"));
    } else {
        s.porFechas = true;
        s.desde = o.fecha(QStringLiteral("--desde"));
        s.hasta = o.fecha(QStringLiteral("--hasta"));
        CliOptions::exigirRango(s.desde, s.hasta);
    }
    s.cuentas = o.has(QStringLiteral("--cuentas"));
    s.terceros = o.has(QStringLiteral("--terceros"));
    s.centros = o.has(QStringLiteral("--centros"));
    CliDatabase base(o, QStringLiteral("cli-exportar-plano"));
    try {
        const Plano::ResultadoExportacion r = Plano::exportar(base.db(), s, o.value(QStringLiteral("--salida")));
        ctx.out << QStringLiteral("Copia Completa: %1 cuentas, %2 terceros, %3 centros de costo, %4 líneas en %5\n")
                       .arg(r.cuentas)
                       .arg(r.terceros)
                       .arg(r.centros)
                       .arg(r.lineas)
                       .arg(o.value(QStringLiteral("--salida")));
    } catch (const Plano::PlanoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    return 0;
}

int importarPlano(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {}, {QStringLiteral("--reemplazar")}, 2);
    CliDatabase base(o.positional(0), QStringLiteral("cli-importar-plano"));
    Plano::Importador imp(base.db(), kUsuarioCli);
    const bool reemplazar = o.has(QStringLiteral("--reemplazar"));
    imp.confirmarReemplazo = [reemplazar](const QString &) { return reemplazar; };
    int leidas = 0;
    imp.progreso = [&](const QString &estado) {
        if (++leidas % 5000 == 0)
            ctx.err << estado << '\n' << Qt::flush;
    };
    try {
        const Plano::ResultadoImportacion r = imp.importar(o.positional(1));
        for (const QString &l : Plano::resumen(r))
            ctx.out << l << '\n';
        ctx.out << (r.comprobantes.rechazados == 0 ? QStringLiteral("Termino Correctamente\n")
                                                   : QStringLiteral("Terminó con comprobantes rechazados\n"));
        return r.comprobantes.rechazados == 0 ? 0 : 1;
    } catch (const Plano::PlanoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
}

int heredar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania-anterior"), QStringLiteral("--compania"), QStringLiteral("--que")},
                       {}, 2, {QStringLiteral("--tipo"), QStringLiteral("--desde"), QStringLiteral("--hasta")});
    const QString que = o.value(QStringLiteral("--que"));
    const QStringList copias = {QStringLiteral("cuentas"), QStringLiteral("terceros"), QStringLiteral("pagos"),
                                QStringLiteral("conceptos"), QStringLiteral("comprobantes"), QStringLiteral("facturas"),
                                QStringLiteral("cxp")};
    if (!copias.contains(que))
        throw CliError(QStringLiteral("--que debe ser %1: %2").arg(copias.join(QLatin1Char('|')), que));
    const QString ciaAnterior = o.texto(QStringLiteral("--compania-anterior"), 5);
    const QString cia = o.texto(QStringLiteral("--compania"), 5);
    const bool porNumero = o.has(QStringLiteral("--tipo"));
    int desde = 0, hasta = 0;
    if (porNumero) {
        desde = int(o.entero(QStringLiteral("--desde"), 1));
        hasta = int(o.entero(QStringLiteral("--hasta"), 1));
        if (desde > hasta)
            throw CliError(QStringLiteral("El número inicial es mayor que el final"));
    } else if (o.has(QStringLiteral("--desde")) || o.has(QStringLiteral("--hasta"))) {
        throw CliError(QStringLiteral("--desde y --hasta van con --tipo"));
    }
    CliDatabase base(o.positional(0), QStringLiteral("cli-heredar"));
    CliDatabase anterior(o.positional(1), QStringLiteral("BdTarvoA"));
    Herencia h(anterior.db(), base.db(), kUsuarioCli);
    h.progreso = [&](const QString &l) { ctx.err << l << '\n' << Qt::flush; };
    if (h.asegurarCompania(ciaAnterior, cia))
        ctx.out << QStringLiteral("Compañía %1 creada a partir de la compañía %2 de la base anterior\n").arg(cia, ciaAnterior);
    Herencia::Resultado r;
    QString nombre;
    if (que == QLatin1String("cuentas")) {
        nombre = QStringLiteral("Pasar Plan De Cuentas");
        r = h.cuentas();
    } else if (que == QLatin1String("terceros")) {
        nombre = QStringLiteral("Pasar Terceros");
        r = h.terceros();
    } else if (que == QLatin1String("pagos")) {
        nombre = QStringLiteral("Modelo de Pagos");
        r = h.pagos(ciaAnterior, cia);
    } else if (que == QLatin1String("conceptos")) {
        nombre = QStringLiteral("Conceptos Recibos de Caja");
        r = h.conceptos();
    } else if (que == QLatin1String("comprobantes") && porNumero) {
        nombre = QStringLiteral("Pasar Comprobantes X Numero");
        r = h.comprobantesPorNumero(ciaAnterior, cia, o.texto(QStringLiteral("--tipo"), 10), desde, hasta);
    } else if (que == QLatin1String("comprobantes")) {
        nombre = QStringLiteral("Pasar Comprobantes X Fecha");
        r = h.comprobantesPorFecha(ciaAnterior, cia);
    } else if (que == QLatin1String("facturas")) {
        nombre = QStringLiteral("Facturacion");
        r = h.facturas(ciaAnterior, cia);
    } else {
        nombre = QStringLiteral("Cxp");
        r = h.cxp(ciaAnterior, cia);
    }
    for (const QString &m : r.mensajes)
        ctx.out << m << '\n';
    ctx.out << r.texto(nombre) << '\n';
    return 0;
}

} // namespace

QList<CliCommand> transferCommands()
{
    return {
        {QStringLiteral("exportar-plano"),
         QStringLiteral("exportar-plano BASE --compania C --tipos A-B (--numeros N-M | --desde AAAA-MM-DD --hasta "
                        "AAAA-MM-DD) [--cuentas --terceros --centros] --salida F.txt"),
         exportarPlano},
        {QStringLiteral("importar-plano"), QStringLiteral("importar-plano BASE F.txt [--reemplazar]"), importarPlano},
        {QStringLiteral("heredar"),
         QStringLiteral("heredar BASE ANTERIOR --compania-anterior C --compania C --que "
                        "cuentas|terceros|pagos|conceptos|comprobantes|facturas|cxp [--tipo T --desde N --hasta M]"),
         heredar},
    };
}
