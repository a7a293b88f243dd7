#include "CliInformes.h"
#include "CliOptions.h"

#include "VoucherReport.h"

#include <QFileInfo>

namespace {

int positivo(const QString &texto, const QString &opcion)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        throw CliError(QStringLiteral("%1 debe ser un número mayor que cero: %2").arg(opcion, texto));
    return n;
}

// informe comprobante BASE --compania C --tipo T --numero N [--hasta N] --salida FILE
int comprobante(const QStringList &args, CliContext &ctx)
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
    CliDatabase base(o.positional(0), QStringLiteral("cli-comprobante"));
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

[[maybe_unused]] const bool registrado = registerInforme(
    QStringLiteral("comprobante"),
    QStringLiteral("informe comprobante BASE --compania C --tipo T --numero N [--hasta N] --salida FILE.pdf|.txt"),
    comprobante);

} // namespace
