#include "CliCommands.h"
#include "CliOptions.h"

#include "Facturas.h"
#include "Format.h"

#include <QDate>
#include <QFile>

// Sale invoices from the command line, with the invoice window's rules:
// "factura crear" writes an invoice with its lines and books it.
namespace {

constexpr int kUsuario = 1;   // the command line writes as the administrator

double monto(const QString &texto, const QString &que, int decimales = 2, bool negativo = false)
{
    const Fmt::Parsed p = Fmt::parseAmount(texto.trimmed(), negativo, decimales);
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
        // A negative quantity or unit value is read, to be refused as the
        // invoice window refuses it.
        l.cantidad = monto(c.at(1), linea, 4, true);
        l.valorUnidad = monto(c.at(2), linea, 4, true);
        if (const QString negativa = Facturas::lineaNegativa(l, linea); !negativa.isEmpty())
            throw CliError(negativa);
        if (l.cantidad == 0)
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

// factura crear BASE --compania C --tipo T --nit NIT --fecha AAAA-MM-DD [--dias-credito N] [--retefuente V]
//   [--descuento V] [--anticipo V] --lineas ARCHIVO|-
// The invoice, its lines, its voucher and its receivable are written in one
// transaction: a refusal or a stop half-way leaves nothing.
int facturaCrear(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--nit"),
                        QStringLiteral("--fecha"), QStringLiteral("--lineas")},
                       {}, 1,
                       {QStringLiteral("--dias-credito"), QStringLiteral("--retefuente"), QStringLiteral("--descuento"),
                        QStringLiteral("--anticipo")});
    Facturas::Factura f;
    f.compania = o.texto(QStringLiteral("--compania"), 5);
    f.tipo = o.texto(QStringLiteral("--tipo"), 5).toUpper();
    f.nit = o.nit(QStringLiteral("--nit"));
    f.fecha = o.fecha(QStringLiteral("--fecha"));
    if (o.has(QStringLiteral("--dias-credito")))
        f.diaFactura = int(o.entero(QStringLiteral("--dias-credito"), 0, 3650));
    if (o.has(QStringLiteral("--retefuente")))
        f.valorRetFte = o.monto(QStringLiteral("--retefuente"));
    if (o.has(QStringLiteral("--descuento")))
        f.descuento = o.monto(QStringLiteral("--descuento"));
    if (o.has(QStringLiteral("--anticipo")))
        f.anticipo = o.monto(QStringLiteral("--anticipo"));
    f.lineas = leerLineas(leerTexto(o.value(QStringLiteral("--lineas"))));

    CliDatabase base(o.positional(0), QStringLiteral("cli-facturas"));
    base.exigirCompania(f.compania);
    Facturas::Facturador facturador(base.db(), kUsuario);
    const Facturas::Resultado r = facturador.crearYContabilizar(f, {});
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    ctx.out << QStringLiteral("Factura %1 %2 creada y contabilizada: total %3\n")
                   .arg(f.tipo)
                   .arg(r.numero)
                   .arg(Fmt::formatFloat(QStringLiteral("#,##0.00"), r.total));
    return 0;
}

// factura contabilizar BASE --compania C --tipo T --numero N
// Books an invoice that has no booking or only part of one (left by an
// earlier version that wrote the invoice before booking it). An invoice with
// its voucher and its receivable is left alone.
int facturaContabilizar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--numero")}, {},
                       1);
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    const QString tipo = o.texto(QStringLiteral("--tipo"), 5).toUpper();
    const int numero = int(o.entero(QStringLiteral("--numero"), 1));

    CliDatabase base(o.positional(0), QStringLiteral("cli-facturas"));
    base.exigirCompania(compania);
    Facturas::Facturador facturador(base.db(), kUsuario);
    QString error;
    Facturas::Resultado r;
    if (!facturador.leer(compania, tipo, numero)) {
        error = QStringLiteral("No existe la factura %1 %2 en la compañía %3").arg(tipo).arg(numero).arg(compania);
    } else if (const Facturas::Facturador::Contabilizacion antes = facturador.contabilizacion(compania, tipo, numero);
               antes.completa()) {
        error = QStringLiteral("La factura %1 %2 ya está contabilizada (comprobante %1 %2, cuenta por cobrar %3): "
                               "no se contabiliza de nuevo")
                    .arg(tipo)
                    .arg(numero)
                    .arg(antes.cxc);
    } else if (r = facturador.contabilizar(compania, tipo, numero); !r) {
        error = r.mensaje;
    }
    if (!error.isEmpty()) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    const QString mascara = QStringLiteral("#,##0.00");
    ctx.out << QStringLiteral("Factura %1 %2 contabilizada: comprobante %1 %2 con %3 líneas, cuenta por cobrar %4 "
                              "(FV-%2) por %5, total %6\n")
                   .arg(tipo)
                   .arg(numero)
                   .arg(r.lineas)
                   .arg(r.cxc)
                   .arg(Fmt::formatFloat(mascara, r.valorCxc), Fmt::formatFloat(mascara, r.total));
    return 0;
}

const QString kUso = QStringLiteral(
    "factura crear BASE --compania C --tipo T --nit NIT --fecha AAAA-MM-DD [--dias-credito N] [--retefuente V] "
    "[--descuento V] [--anticipo V] --lineas ARCHIVO|-\n  corvela-cli "
    "factura contabilizar BASE --compania C --tipo T --numero N");

int factura(const QStringList &args, CliContext &ctx)
{
    if (args.value(0) == QLatin1String("crear"))
        return facturaCrear(args.mid(1), ctx);
    if (args.value(0) == QLatin1String("contabilizar"))
        return facturaContabilizar(args.mid(1), ctx);
    throw CliError(QStringLiteral("Subcomando desconocido: %1").arg(args.value(0)));
}

} // namespace

QList<CliCommand> facturasCommands()
{
    return {{QStringLiteral("factura"), kUso, factura}};
}
