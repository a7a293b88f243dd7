/*
 * Registers "informe dispersion". It checks the output suffix and a range of authorisation
 * numbers, then asks DispersionReport::listado to write the payment list for that range in one
 * company. Every argument is checked before the database is opened. A listing failure becomes one
 * Error line and exit status 1.
 */
#include "CliInformes.h"
#include "CliOptions.h"

#include "DispersionReport.h"
#include "Format.h"

#include <QFileInfo>

namespace {

// informe dispersion BASE --compania C --desde N --hasta N --salida FILE
int informeDispersion(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                        QStringLiteral("--salida")},
                       {}, 1, {});
    const QString salida = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(salida).suffix().toLower();
    // The suffix is compared in lower case against pdf, txt, html, htm and png; xlsx is not
    // accepted for this listing.
    if (!QStringList{QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("htm"),
                     QStringLiteral("png")}
             .contains(ext))
        throw CliError(QStringLiteral("La relación se escribe en .pdf, .txt, .html o .png, no en: %1").arg(salida));
    // Both bounds must be integers of at least 1.
    const Fmt::Parsed desde = Fmt::parseInteger(o.value(QStringLiteral("--desde")), 1);
    if (!desde.ok)
        throw CliError(QStringLiteral("--desde: %1").arg(desde.error));
    const Fmt::Parsed hasta = Fmt::parseInteger(o.value(QStringLiteral("--hasta")), 1);
    if (!hasta.ok)
        throw CliError(QStringLiteral("--hasta: %1").arg(hasta.error));
    // Equal bounds are allowed. For example, --desde 5 --hasta 5 lists only authorisation 5, while
    // --desde 7 --hasta 3 is refused.
    if (hasta.value < desde.value)
        throw CliError(QStringLiteral("--hasta (%1) es menor que --desde (%2)").arg(hasta.value).arg(desde.value));
    CliDatabase base(o.positional(0), QStringLiteral("cli-dispersion"));
    const QString compania = o.value(QStringLiteral("--compania"));
    QString error;
    if (!DispersionReport::listado(base.db(), compania, int(desde.value), int(hasta.value), salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Relación de pagos por dispersión de las autorizaciones %1 a %2 escrita en %3\n")
                   .arg(desde.value)
                   .arg(hasta.value)
                   .arg(salida);
    return 0;
}

const bool registrado = registerInforme(
    QStringLiteral("dispersion"),
    QStringLiteral("informe dispersion BASE --compania C --desde N --hasta N --salida FILE.pdf|.txt|.html|.png"),
    informeDispersion);

} // namespace
