#include "CliInformes.h"
#include "CliOptions.h"

#include "Format.h"
#include "VoucherPosting.h"
#include "VoucherReport.h"

#include <QFile>
#include <QFileInfo>

namespace {

int positivo(const QString &texto, const QString &opcion)
{
    return int(CliOptions::leerEntero(opcion, texto, 1));
}

// informe comprobante BASE --compania C --tipo T --numero N [--hasta N] --salida FILE
int informeComprobante(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--numero"),
                        QStringLiteral("--salida")},
                       {}, 1, {QStringLiteral("--hasta")});
    const QString salida = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(salida).suffix().toLower();
    if (!QStringList{QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("htm"),
                     QStringLiteral("png")}
             .contains(ext))
        throw CliError(QStringLiteral("El comprobante se escribe en .pdf, .txt, .html o .png, no en: %1").arg(salida));
    VoucherReport::Seleccion s;
    s.compania = o.value(QStringLiteral("--compania"));
    s.tipo = o.value(QStringLiteral("--tipo")).toUpper();
    s.desde = positivo(o.value(QStringLiteral("--numero")), QStringLiteral("--numero"));
    s.hasta = o.has(QStringLiteral("--hasta")) ? positivo(o.value(QStringLiteral("--hasta")), QStringLiteral("--hasta"))
                                               : s.desde;
    if (s.hasta < s.desde)
        throw CliError(QStringLiteral("--hasta (%1) es menor que --numero (%2)").arg(s.hasta).arg(s.desde));
    CliDatabase base(o, QStringLiteral("cli-comprobante"));
    QString error;
    if (!VoucherReport::imprimir(base.db(), s, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Comprobante %1 %2 escrito en %3\n")
                   .arg(s.tipo, s.desde == s.hasta ? QString::number(s.desde)
                                                   : QStringLiteral("%1 a %2").arg(s.desde).arg(s.hasta),
                        salida);
    return 0;
}

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

QString leerTexto(const QString &archivo)
{
    QFile f;
    const bool abierto = archivo == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                      : (f.setFileName(archivo), f.open(QIODevice::ReadOnly));
    if (!abierto)
        throw CliError(QStringLiteral("No se puede leer el archivo de líneas %1: %2").arg(archivo, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// comprobante crear BASE --compania C --tipo T --fecha AAAA-MM-DD [--descripcion D] --lineas ARCHIVO|-
int comprobanteCrear(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--tipo"), QStringLiteral("--fecha"),
                        QStringLiteral("--lineas")},
                       {}, 1, {QStringLiteral("--descripcion")});
    const QDate fecha = o.fecha(QStringLiteral("--fecha"));
    QVector<LineaEdicion> lineas;
    QString error;
    if (!VoucherPosting::leerLineas(leerTexto(o.value(QStringLiteral("--lineas"))), &lineas, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    const QString tipo = o.value(QStringLiteral("--tipo")).trimmed().toUpper();
    CliDatabase base(o, QStringLiteral("cli-comprobante"));
    const VoucherPosting::Resultado r = VoucherPosting(base.db(), kUsuarioCli)
                                            .crear(o.value(QStringLiteral("--compania")).trimmed(), tipo, fecha,
                                                   o.value(QStringLiteral("--descripcion")), lineas);
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    const QString mask = QStringLiteral("#,##0.00");
    ctx.out << QStringLiteral("Comprobante %1 %2 creado: %3 líneas, débitos %4, créditos %5\n")
                   .arg(tipo)
                   .arg(r.numero)
                   .arg(r.lineas)
                   .arg(Fmt::formatFloat(mask, r.debitos), Fmt::formatFloat(mask, r.creditos));
    return 0;
}

const QString kUsoCrear = QStringLiteral("comprobante crear BASE --compania C --tipo T --fecha AAAA-MM-DD "
                                         "[--descripcion D] --lineas ARCHIVO|- | comprobante exportar BASE "
                                         "--compania C [--tipo T] --desde AAAA-MM-DD --hasta AAAA-MM-DD [--dividido] "
                                         "--salida F.xlsx | comprobante importar BASE --compania C [--inicial N] "
                                         "[--final N] [--reemplazar] F.xlsx");

int comprobante(const QStringList &args, CliContext &ctx)
{
    if (args.value(0) == QLatin1String("exportar") || args.value(0) == QLatin1String("importar"))
        return comprobanteCanje(args.value(0), args.mid(1), ctx);
    if (args.value(0) != QLatin1String("crear"))
        throw CliError(QStringLiteral("Subcomando desconocido: %1").arg(args.value(0)));
    return comprobanteCrear(args.mid(1), ctx);
}

[[maybe_unused]] const bool registrado = registerInforme(
    QStringLiteral("comprobante"),
    QStringLiteral("informe comprobante BASE --compania C --tipo T --numero N [--hasta N] --salida FILE.pdf|.txt"),
    informeComprobante);

} // namespace

QList<CliCommand> voucherCommands()
{
    return {{QStringLiteral("comprobante"), kUsoCrear, comprobante}};
}
