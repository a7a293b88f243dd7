#include "CliCommands.h"
#include "CliOptions.h"

#include "DigitoVerificacion.h"
#include "Facturas.h"
#include "Format.h"

#include <QDate>
#include <QFile>

// Sale invoices from the command line, with the invoice window's rules:
// "factura crear" writes an invoice with its lines and books it.
namespace {

constexpr int kUsuario = 1;   // the command line writes as the administrator

double monto(const QString &texto, const QString &que, int decimales = 2)
{
    const Fmt::Parsed p = Fmt::parseAmount(texto.trimmed(), false, decimales);
    if (!p.ok)
        throw CliError(QStringLiteral("%1: %2").arg(que, p.error));
    return p.value;
}

QString leerTexto(const QString &archivo)
{
    QFile f;
    const bool abierto = archivo == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                      : (f.setFileName(archivo), f.open(QIODevice::ReadOnly));
    if (!abierto)
        throw CliError(QStringLiteral("No se puede leer el archivo de líneas %1: %2").arg(archivo, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// Tab-separated lines: description, quantity, unit value, VAT %, account
// (the last two may be left out: no VAT, the type's income account).
QVector<Facturas::Linea> leerLineas(const QString &texto)
{
    QVector<Facturas::Linea> r;
    int n = 0;
    for (QString fila : texto.split(QLatin1Char('\n'))) {
        ++n;
        if (fila.endsWith(QLatin1Char('\r')))
            fila.chop(1);
        if (fila.trimmed().isEmpty())
            continue;
        const QStringList c = fila.split(QLatin1Char('\t'));
        const QString linea = QStringLiteral("Línea %1").arg(n);
        if (c.size() < 3 || c.size() > 5)
            throw CliError(QStringLiteral("%1: se esperan de 3 a 5 columnas separadas por tabulador (descripción, "
                                          "cantidad, valor unidad, %% IVA, cuenta), no %2")
                               .arg(linea)
                               .arg(c.size()));
        Facturas::Linea l;
        l.detalle = c.at(0).trimmed();
        l.cantidad = monto(c.at(1), linea, 4);
        l.valorUnidad = monto(c.at(2), linea, 4);
        if (l.cantidad <= 0)
            throw CliError(QStringLiteral("%1: la cantidad debe ser mayor que cero").arg(linea));
        l.porcentajeIva = c.size() > 3 && !c.at(3).trimmed().isEmpty() ? monto(c.at(3), linea) : 0.0;
        if (l.porcentajeIva > 100)
            throw CliError(QStringLiteral("%1: el porcentaje de IVA no puede pasar de 100").arg(linea));
        l.iva = l.porcentajeIva > 0;
        l.cuenta = c.size() > 4 ? c.at(4).trimmed() : QString();
        r.append(l);
    }
    if (r.isEmpty())
        throw CliError(Facturas::kSinLineas);
    return r;
}

// factura crear BASE --compania C --tipo T --nit NIT --fecha AAAA-MM-DD [--dias-credito N] --lineas ARCHIVO|-
int facturaCrear(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--nit"),
                        QStringLiteral("--fecha"), QStringLiteral("--lineas")},
                       {}, 1,
                       {QStringLiteral("--dias-credito"), QStringLiteral("--retefuente"), QStringLiteral("--descuento")});
    Facturas::Factura f;
    f.compania = o.value(QStringLiteral("--compania")).trimmed();
    f.tipo = o.value(QStringLiteral("--tipo")).trimmed().toUpper();
    QString errorNit;
    if (!validarNit(o.value(QStringLiteral("--nit")), &errorNit, &f.nit))
        throw CliError(QStringLiteral("--nit: %1").arg(errorNit));
    f.fecha = QDate::fromString(o.value(QStringLiteral("--fecha")), QStringLiteral("yyyy-MM-dd"));
    if (!f.fecha.isValid())
        throw CliError(QStringLiteral("--fecha debe ser una fecha AAAA-MM-DD: %1").arg(o.value(QStringLiteral("--fecha"))));
    if (o.has(QStringLiteral("--dias-credito"))) {
        const Fmt::Parsed d = Fmt::parseInteger(o.value(QStringLiteral("--dias-credito")), 0, 3650);
        if (!d.ok)
            throw CliError(QStringLiteral("--dias-credito: %1").arg(d.error));
        f.diaFactura = int(d.value);
    }
    if (o.has(QStringLiteral("--retefuente")))
        f.valorRetFte = monto(o.value(QStringLiteral("--retefuente")), QStringLiteral("--retefuente"));
    if (o.has(QStringLiteral("--descuento")))
        f.descuento = monto(o.value(QStringLiteral("--descuento")), QStringLiteral("--descuento"));
    f.lineas = leerLineas(leerTexto(o.value(QStringLiteral("--lineas"))));

    CliDatabase base(o.positional(0), QStringLiteral("cli-facturas"));
    Facturas::Facturador facturador(base.db(), kUsuario);
    const Facturas::Resultado creada = facturador.crear(f);
    if (!creada) {
        ctx.err << QStringLiteral("Error: %1\n").arg(creada.mensaje);
        return 1;
    }
    const Facturas::Resultado r = facturador.contabilizar(f.compania, f.tipo, creada.numero);
    if (!r) {
        ctx.err << QStringLiteral("Error: la factura %1 %2 quedó grabada sin contabilizar: %3\n")
                       .arg(f.tipo)
                       .arg(creada.numero)
                       .arg(r.mensaje);
        return 1;
    }
    ctx.out << QStringLiteral("Factura %1 %2 creada y contabilizada: total %3\n")
                   .arg(f.tipo)
                   .arg(r.numero)
                   .arg(Fmt::formatFloat(QStringLiteral("#,##0.00"), r.total));
    return 0;
}

const QString kUsoCrear = QStringLiteral(
    "factura crear BASE --compania C --tipo T --nit NIT --fecha AAAA-MM-DD [--dias-credito N] [--retefuente V] "
    "[--descuento V] --lineas ARCHIVO|-");

int factura(const QStringList &args, CliContext &ctx)
{
    if (args.value(0) != QLatin1String("crear"))
        throw CliError(QStringLiteral("Subcomando desconocido: %1").arg(args.value(0)));
    return facturaCrear(args.mid(1), ctx);
}

} // namespace

QList<CliCommand> facturasCommands()
{
    return {{QStringLiteral("factura"), kUsoCrear, factura}};
}
