#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "Auxiliares.h"
#include "AuxiliaresReport.h"

#include <QFileInfo>

namespace {

QDate fecha(const CliOptions &o, const QString &opcion)
{
    return o.fecha(opcion);
}

// informe auxiliar BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD [--cuenta PREFIJO]
//   [--por cuenta|tercero|centro] [--nit nombre|nit|sin-nit] [--sin-producidos] [--niif] --salida F
int auxiliar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                        QStringLiteral("--salida")},
                       {QStringLiteral("--sin-producidos"), QStringLiteral("--niif")}, 1,
                       {QStringLiteral("--cuenta"), QStringLiteral("--por"), QStringLiteral("--nit"),
                        QStringLiteral("--usuario")});
    const QString salida = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(salida).suffix().toLower();
    if (!QStringList{QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("xlsx"), QStringLiteral("html")}
             .contains(ext))
        throw CliError(QStringLiteral("El auxiliar se escribe en .pdf, .txt o .xlsx, no en: %1").arg(salida));
    Auxiliares::Opciones op;
    op.compania = o.value(QStringLiteral("--compania")).trimmed();
    op.desde = fecha(o, QStringLiteral("--desde"));
    op.hasta = fecha(o, QStringLiteral("--hasta"));
    CliOptions::exigirRango(op.desde, op.hasta);
    if (o.has(QStringLiteral("--cuenta"))) {
        const QString c = o.value(QStringLiteral("--cuenta")).trimmed();
        if (c.isEmpty() || c.size() > 15)
            throw CliError(QStringLiteral("--cuenta debe ser un prefijo de cuenta de 1 a 15 caracteres"));
        op.cuentaDesde = op.cuentaHasta = c;
    }
    op.sinProducidos = o.has(QStringLiteral("--sin-producidos"));
    op.niif = o.has(QStringLiteral("--niif"));
    const QString nit = o.has(QStringLiteral("--nit")) ? o.value(QStringLiteral("--nit")).toLower() : QStringLiteral("nombre");
    if (nit == QLatin1String("nombre"))
        op.nit = Auxiliares::MostrarNit::Nombre;
    else if (nit == QLatin1String("nit"))
        op.nit = Auxiliares::MostrarNit::Nit;
    else if (nit == QLatin1String("sin-nit"))
        op.nit = Auxiliares::MostrarNit::SinNit;
    else
        throw CliError(QStringLiteral("--nit debe ser nombre, nit o sin-nit, no '%1'").arg(nit));
    const QString porTexto = o.has(QStringLiteral("--por")) ? o.value(QStringLiteral("--por")).toLower() : QStringLiteral("cuenta");
    AuxiliaresReport::Por por;
    if (porTexto == QLatin1String("cuenta"))
        por = AuxiliaresReport::Por::Cuenta;
    else if (porTexto == QLatin1String("tercero"))
        por = AuxiliaresReport::Por::Tercero;
    else if (porTexto == QLatin1String("centro"))
        por = AuxiliaresReport::Por::Centro;
    else
        throw CliError(QStringLiteral("--por debe ser cuenta, tercero o centro, no '%1'").arg(porTexto));
    // The work rows of the ledger by third party belong to a user; the
    // command line keeps its own.
    const QString usuario = o.has(QStringLiteral("--usuario")) ? o.value(QStringLiteral("--usuario")).trimmed()
                                                               : QStringLiteral("CLI");

    CliDatabase base(o, QStringLiteral("cli-auxiliar"));
    const QSqlDatabase db = base.db();
    try {
        Auxiliares::validar(db, op);
        if (por == AuxiliaresReport::Por::Tercero) {
            Auxiliares::Construccion c;
            c.usuario = usuario;
            const int filas = Auxiliares::construirPorDocumento(db, op, c);
            ctx.out << QStringLiteral("Auxiliar por documento preparado: %1 filas\n").arg(filas);
        }
        QString error;
        const qint64 n = AuxiliaresReport::escribir(db, op, por, usuario, salida, &error);
        if (n < 0) {
            ctx.err << QStringLiteral("Error: %1\n").arg(error);
            return 1;
        }
    } catch (const Auxiliares::AuxiliarError &e) {
        throw CliError(e.mensaje);
    }
    ctx.out << QStringLiteral("Auxiliar por %1 del %2 al %3 escrito en %4\n")
                   .arg(porTexto, op.desde.toString(Qt::ISODate), op.hasta.toString(Qt::ISODate), salida);
    return 0;
}

[[maybe_unused]] const bool registrado = registerInforme(
    QStringLiteral("auxiliar"),
    QStringLiteral("informe auxiliar BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD [--cuenta PREFIJO] "
                   "[--por cuenta|tercero|centro] [--nit nombre|nit|sin-nit] [--sin-producidos] [--niif] "
                   "--salida F.pdf|.txt|.xlsx"),
    auxiliar);

} // namespace

QList<CliCommand> auxiliaresCommands()
{
    return {};
}
