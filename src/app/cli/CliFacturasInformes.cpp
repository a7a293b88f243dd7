#include "CliInformes.h"
#include "CliOptions.h"

#include "FacturaLayouts.h"
#include "Formato1647.h"
#include "InformeFacturacion.h"

#include <QFileInfo>

// The invoice prints and the invoicing reports from the command line:
// "informe factura" (an invoice on one of its layouts), "informe facturacion"
// (the invoice list) and "informe formato-1647" (the exogenous format).
namespace {

constexpr int kUsuarioCli = 1;   // the command line prints as the administrator

void extension(const QString &salida, const QStringList &validas)
{
    if (!validas.contains(QFileInfo(salida).suffix().toLower()))
        throw CliError(QStringLiteral("La salida debe ser .%1, no: %2").arg(validas.join(QStringLiteral(", .")), salida));
}

// informe factura BASE --compania C --tipo T --numero N [--formato con-logo|sin-logo|cliente]
//   [--copia-cliente] --salida F.pdf
int informeFactura(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--numero"),
                        QStringLiteral("--salida")},
                       {QStringLiteral("--copia-cliente")}, 1, {QStringLiteral("--formato")});
    const QString salida = o.value(QStringLiteral("--salida"));
    extension(salida, {QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("txt"), QStringLiteral("html")});
    const int numero = int(o.entero(QStringLiteral("--numero"), 1));
    FacturaLayouts::Formato formato = FacturaLayouts::Formato::Cliente;
    const QString f = o.has(QStringLiteral("--formato")) ? o.value(QStringLiteral("--formato")).trimmed().toLower()
                                                         : QStringLiteral("cliente");
    if (f == QLatin1String("con-logo"))
        formato = FacturaLayouts::Formato::ConLogo;
    else if (f == QLatin1String("sin-logo"))
        formato = FacturaLayouts::Formato::SinLogo;
    else if (f != QLatin1String("cliente"))
        throw CliError(QStringLiteral("--formato debe ser con-logo, sin-logo o cliente, no: %1").arg(f));
    FacturaLayouts::Opciones op;
    op.copiaCliente = o.has(QStringLiteral("--copia-cliente"));
    op.codigoUsuario = kUsuarioCli;
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    const QString tipo = o.texto(QStringLiteral("--tipo"), 5);
    CliDatabase base(o, QStringLiteral("cli-factura-informe"));
    QString error;
    if (!FacturaLayouts::imprimir(base.db(), compania, tipo, numero, formato, op, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    const FacturaLayouts::FormatoPropio propio = formato == FacturaLayouts::Formato::Cliente
                                                     ? FacturaLayouts::formatoDelPropietario(base.db())
                                                     : FacturaLayouts::FormatoPropio{};
    ctx.out << QStringLiteral("Factura %1 %2 (%3) escrita en %4\n")
                   .arg(tipo)
                   .arg(numero)
                   .arg(FacturaLayouts::nombreLayout(formato, propio.numero), salida);
    return 0;
}

// informe facturacion BASE --compania C --tipo T --desde AAAA-MM-DD --hasta AAAA-MM-DD [--nit N] --salida F.pdf
int informeFacturacion(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--desde"),
                        QStringLiteral("--hasta"), QStringLiteral("--salida")},
                       {}, 1, {QStringLiteral("--nit")});
    const QString salida = o.value(QStringLiteral("--salida"));
    extension(salida, {QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("txt"), QStringLiteral("html")});
    InformeFacturacion::Filtro f;
    f.compania = o.texto(QStringLiteral("--compania"), 5);
    f.tipo = o.texto(QStringLiteral("--tipo"), 5);
    f.desde = o.fecha(QStringLiteral("--desde"));
    f.hasta = o.fecha(QStringLiteral("--hasta"));
    CliOptions::exigirRango(f.desde, f.hasta);
    if (o.has(QStringLiteral("--nit")))
        f.nit = QString::number(o.nit(QStringLiteral("--nit")), 'f', 0);
    CliDatabase base(o, QStringLiteral("cli-facturacion"));
    QString error;
    if (!InformeFacturacion::imprimir(base.db(), f, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Relación de facturas escrita en %1\n").arg(salida);
    return 0;
}

// informe formato-1647 BASE --desde AAAA-MM-DD --hasta AAAA-MM-DD [--vehiculos BASE] [--externos BASE] --salida F.xlsx
int informeFormato1647(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--desde"), QStringLiteral("--hasta"), QStringLiteral("--salida")}, {}, 1,
                       {QStringLiteral("--vehiculos"), QStringLiteral("--externos")});
    const QString salida = o.value(QStringLiteral("--salida"));
    extension(salida, {QStringLiteral("xlsx")});
    const QDate desde = o.fecha(QStringLiteral("--desde"));
    const QDate hasta = o.fecha(QStringLiteral("--hasta"));
    CliOptions::exigirRango(desde, hasta);
    CliDatabase base(o.positional(0), QStringLiteral("cli-1647"));
    std::unique_ptr<CliDatabase> vehiculos, externos;
    if (o.has(QStringLiteral("--vehiculos")))
        vehiculos = std::make_unique<CliDatabase>(o.value(QStringLiteral("--vehiculos")), QStringLiteral("cli-1647-v"));
    if (o.has(QStringLiteral("--externos")))
        externos = std::make_unique<CliDatabase>(o.value(QStringLiteral("--externos")), QStringLiteral("cli-1647-e"));
    const Formato1647::Resultado r = Formato1647::filas(base.db(), desde, hasta,
                                                        vehiculos ? vehiculos->db() : QSqlDatabase(),
                                                        externos ? externos->db() : QSqlDatabase());
    for (const QString &a : r.avisos)
        ctx.err << QStringLiteral("Aviso: %1\n").arg(a);
    QString error;
    if (!Formato1647::escribir(r, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Formato 1647: %1 filas escritas en %2\n").arg(r.filas.size()).arg(salida);
    return 0;
}

const bool registrado =
    registerInforme(QStringLiteral("factura"),
                    QStringLiteral("informe factura BASE --compania C --tipo T --numero N "
                                   "[--formato con-logo|sin-logo|cliente] [--copia-cliente] --salida F.pdf"),
                    informeFactura)
    && registerInforme(QStringLiteral("facturacion"),
                       QStringLiteral("informe facturacion BASE --compania C --tipo T --desde AAAA-MM-DD "
                                      "--hasta AAAA-MM-DD [--nit N] --salida F.pdf"),
                       informeFacturacion)
    && registerInforme(QStringLiteral("formato-1647"),
                       QStringLiteral("informe formato-1647 BASE --desde AAAA-MM-DD --hasta AAAA-MM-DD "
                                      "[--vehiculos BASE] [--externos BASE] --salida F.xlsx"),
                       informeFormato1647);

} // namespace
