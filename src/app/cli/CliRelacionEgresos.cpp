/*
 * Registers "informe relacion-egresos", which lists a company's outgoing payments between two
 * dates. It checks the output extension, the date order and --orden before opening the database.
 * It then builds the relation with Egresos::Generador and renders it through Rpt::renderToFile
 * using EgresosReport's definition and record source. The success line gives the row count and the
 * total.
 */
#include "CliInformes.h"
#include "CliOptions.h"

#include "Egresos.h"
#include "EgresosReport.h"
#include "Engine.h"

#include <QFileInfo>

namespace {

// o.fecha with no default value.
QDate fecha(const CliOptions &o, const QString &opcion)
{
    return o.fecha(opcion);
}

// informe relacion-egresos BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD [--orden egresos|cuenta] --salida F
int informeRelacionEgresos(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                        QStringLiteral("--salida")},
                       {}, 1, {QStringLiteral("--orden")});
    const QString salida = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(salida).suffix().toLower();
    // Five suffixes are accepted, case-insensitively, and checked before the dates and the
    // database.
    if (!QStringList{QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("htm"),
                     QStringLiteral("png")}
             .contains(ext))
        throw CliError(QStringLiteral("La relación se escribe en .pdf, .txt, .html o .png, no en: %1").arg(salida));
    EgresosReport::Seleccion s;
    s.compania = o.value(QStringLiteral("--compania")).trimmed();
    s.desde = fecha(o, QStringLiteral("--desde"));
    s.hasta = fecha(o, QStringLiteral("--hasta"));
    // Equal dates are allowed; only --hasta before --desde is refused.
    if (s.hasta < s.desde)
        throw CliError(QStringLiteral("--hasta es anterior a --desde"));
    // The default order is egresos. The value is trimmed and lower-cased, so "Cuenta" selects
    // account order, and for egresos s.orden keeps its default.
    const QString orden = o.has(QStringLiteral("--orden")) ? o.value(QStringLiteral("--orden")).trimmed().toLower()
                                                           : QStringLiteral("egresos");
    if (orden == QLatin1String("cuenta"))
        s.orden = Egresos::Orden::Cuenta;
    else if (orden != QLatin1String("egresos"))
        throw CliError(QStringLiteral("--orden debe ser egresos o cuenta, no: %1").arg(orden));
    CliDatabase base(o, QStringLiteral("cli-relacion-egresos"));
    const Egresos::Relacion r = Egresos::Generador(base.db(), 1).relacion(s.compania, s.desde, s.hasta, s.orden);
    // The record source is built over r, which stays in scope until renderToFile returns.
    std::unique_ptr<Rpt::RecordSource> fuente = EgresosReport::fuente(r);
    QString error;
    if (!Rpt::renderToFile(EgresosReport::definicion(base.db(), s, r), *fuente, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    // The total is printed with two decimals and no grouping, through QString::number.
    ctx.out << QStringLiteral("Relacion de %1 egresos, total %2, escrita en %3\n")
                   .arg(r.filas.size())
                   .arg(QString::number(r.total, 'f', 2), salida);
    return 0;
}

const bool registrado = registerInforme(
    QStringLiteral("relacion-egresos"),
    QStringLiteral("informe relacion-egresos BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD "
                   "[--orden egresos|cuenta] --salida FILE.pdf|.txt|.html|.png"),
    informeRelacionEgresos);

} // namespace
