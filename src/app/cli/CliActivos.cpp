#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "ActivosReport.h"
#include "Depreciacion.h"
#include "Format.h"
#include "VoucherWriter.h"
#include "Workbook.h"

#include <QFileInfo>

// The depreciation run and the fixed-asset register report.
namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

const QString kUsoDepreciacion = QStringLiteral(
    "depreciacion BASE --compania C --fecha AAAA-MM-DD [--mensual] [--niif|--rev2649] [--tipo T] [--numero N]");

QString monto(double v)
{
    return Fmt::formatFloat(QStringLiteral("#,##0.00"), v);
}

void imprimir(const QSqlDatabase &db, const Depreciacion::Resultado &r, const QString &cia, CliContext &ctx)
{
    const Voucher v = VoucherWriter(db, kUsuarioCli).leer(cia, r.tipo, r.numero);
    ctx.out << QStringLiteral("Comprobante %1 %2 del %3\n")
                   .arg(r.tipo)
                   .arg(r.numero)
                   .arg(v.fecha.date().toString(QStringLiteral("yyyy-MM-dd")));
    double debitos = 0, creditos = 0;
    for (const VoucherLine &l : v.lineas) {
        ctx.out << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                       .arg(l.item)
                       .arg(l.cuenta, l.placa.trimmed(), QString(l.tipo), monto(l.valor), l.detalle);
        (l.tipo == QLatin1Char('D') ? debitos : creditos) += l.valor;
    }
    ctx.out << QStringLiteral("Total débitos %1, créditos %2\n").arg(monto(debitos), monto(creditos));
    ctx.out << Depreciacion::kProcesoCompletado << '\n';
}

int depreciacion(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--fecha")},
                       {QStringLiteral("--mensual"), QStringLiteral("--niif"), QStringLiteral("--rev2649")}, 1,
                       {QStringLiteral("--numero"), QStringLiteral("--tipo")});
    if (o.has(QStringLiteral("--niif")) && o.has(QStringLiteral("--rev2649")))
        throw CliError(QStringLiteral("Use --niif o --rev2649, no los dos"));
    const QString cia = o.texto(QStringLiteral("--compania"), 5).trimmed();
    const QDate fecha = o.fecha(QStringLiteral("--fecha"));
    const int numero = o.has(QStringLiteral("--numero")) ? int(o.entero(QStringLiteral("--numero"), 1)) : 0;
    const QString tipo = o.has(QStringLiteral("--tipo")) ? o.texto(QStringLiteral("--tipo"), 10).trimmed() : QString();
    CliDatabase base(o, QStringLiteral("cli-depreciacion"));
    const QSqlDatabase db = base.db();
    try {
        Depreciacion::Resultado r;
        if (o.has(QStringLiteral("--rev2649"))) {
            // The fiscal voucher --numero (of --tipo, or the first fiscal
            // type) copied into the next NIIF voucher, dated --fecha.
            if (numero <= 0)
                throw CliError(QStringLiteral("--rev2649 necesita --numero: el comprobante de depreciación a reversar"));
            Depreciacion::Reversa rv;
            rv.compania = cia;
            rv.tipoOrigen = tipo.isEmpty() ? Depreciacion::tiposDeClase(db, cia, Depreciacion::Clase::Fiscal).value(0) : tipo;
            rv.numeroOrigen = numero;
            rv.fecha = fecha;
            r = Depreciacion::reversar(db, kUsuarioCli, rv);
        } else {
            Depreciacion::Opciones op;
            op.compania = cia;
            op.clase = o.has(QStringLiteral("--niif")) ? Depreciacion::Clase::Niif : Depreciacion::Clase::Fiscal;
            op.tipo = tipo;
            op.fecha = fecha;
            op.mensual = o.has(QStringLiteral("--mensual"));
            op.numero = numero;
            r = Depreciacion::ejecutar(db, kUsuarioCli, op);
        }
        imprimir(db, r, cia, ctx);
        return 0;
    } catch (const ActivosError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
    } catch (const Db::DbError &e) {
        ctx.err << QStringLiteral("Error: %1: %2\n").arg(Depreciacion::kTransaccionDevuelta, e.message());
    }
    return 1;
}

int informeActivos(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--salida")}, {}, 1,
                       {QStringLiteral("--centro-desde"), QStringLiteral("--centro-hasta")});
    const QString archivo = o.value(QStringLiteral("--salida"));
    const QString ext = QFileInfo(archivo).suffix().toLower();
    if (ext != QLatin1String("pdf") && ext != QLatin1String("xlsx"))
        throw CliError(QStringLiteral("El informe se escribe en .pdf o .xlsx, no en: %1").arg(archivo));
    const QString cia = o.value(QStringLiteral("--compania")).trimmed();
    const QString desde = o.value(QStringLiteral("--centro-desde")), hasta = o.value(QStringLiteral("--centro-hasta"));
    CliDatabase base(o, QStringLiteral("cli-informe-activos"));
    const QSqlDatabase db = base.db();
    QString error;
    try {
        if (ext == QLatin1String("xlsx")) {
            Xlsx::Workbook libro;
            ActivosReport::llenarHoja(libro.addSheet(QStringLiteral("Hoja1")), db, cia, desde, hasta);
            if (!libro.save(archivo, &error)) {
                ctx.err << QStringLiteral("Error: %1\n").arg(error);
                return 1;
            }
        } else {
            BalanceReports::Informe inf = ActivosReport::informe(db, cia, desde, hasta);
            if (!BalanceReports::escribir(inf, archivo, &error)) {
                ctx.err << QStringLiteral("Error: %1\n").arg(error);
                return 1;
            }
        }
    } catch (const ActivosError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    ctx.out << QStringLiteral("ACTIVOS FIJOS escrito en ") << archivo << '\n';
    return 0;
}

[[maybe_unused]] const bool activosRegistrado = registerInforme(
    QStringLiteral("activos"),
    QStringLiteral("informe activos BASE --compania C [--centro-desde CC] [--centro-hasta CC] --salida FILE.pdf|.xlsx"),
    informeActivos);

} // namespace

QList<CliCommand> activosCommands()
{
    return {{QStringLiteral("depreciacion"), kUsoDepreciacion, depreciacion}};
}
