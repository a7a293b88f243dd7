#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "MaestrosHoja.h"
#include "ReportesHoja.h"
#include "SpreadsheetSession.h"
#include "Workbook.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

// Third parties and the chart of accounts through a spreadsheet, and the
// spreadsheet reports.
namespace {

const QString kUsoTerceros = QStringLiteral(
    "terceros plantilla FILE.xlsx | terceros exportar|importar BASE FILE.xlsx [--fila-inicial N] [--fila-final M] | "
    "terceros superintendencia BASE FILE.xlsx [--retirados-hasta AAAA-MM-DD]");
const QString kUsoCuentas = QStringLiteral(
    "cuentas plantilla FILE.xlsx | cuentas exportar|importar BASE FILE.xlsx [--fila-inicial N] [--fila-final M]");

QString archivoXlsx(const QString &s)
{
    if (QFileInfo(s).suffix().toLower() != QLatin1String("xlsx"))
        throw CliError(QStringLiteral("La hoja se escribe en un archivo .xlsx, no en: %1").arg(s));
    return s;
}

int guardar(CliContext &ctx, const Xlsx::Workbook &libro, const QString &archivo, const QString &hecho)
{
    QString error;
    if (!libro.save(archivo, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << hecho << QStringLiteral(" escrito en ") << archivo << '\n';
    return 0;
}

int plantilla(const QStringList &args, CliContext &ctx, bool terceros)
{
    const CliOptions o(args, {}, {}, 1);
    const QString archivo = archivoXlsx(o.positional(0));
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet(QStringLiteral("Hoja1"));
    terceros ? HojaTerceros::plantilla(h) : HojaCuentas::plantilla(h);
    return guardar(ctx, libro, archivo, QStringLiteral("Plantilla"));
}

// Reads the rows of FILE.xlsx, marks each one in the sheet and writes the
// marks back into the file.
int importar(const QStringList &args, CliContext &ctx, bool terceros)
{
    const CliOptions o(args, {}, {}, 2, {QStringLiteral("--fila-inicial"), QStringLiteral("--fila-final")});
    const QString archivo = archivoXlsx(o.positional(1));
    const int inicial = o.has(QStringLiteral("--fila-inicial"))
                            ? int(o.entero(QStringLiteral("--fila-inicial"), 1, Xlsx::Sheet::MaxRows))
                            : 2;
    CliDatabase base(o.positional(0), QStringLiteral("cli-hoja-importar"));
    SpreadsheetSession hoja;
    if (!hoja.open(archivo)) {
        ctx.err << QStringLiteral("Error: %1: %2\n").arg(hoja.message(), hoja.detail());
        return 1;
    }
    const int final = o.has(QStringLiteral("--fila-final"))
                          ? int(o.entero(QStringLiteral("--fila-final"), 1, Xlsx::Sheet::MaxRows))
                          : hoja.outputSheet().lastRow();
    if (final < inicial) {
        ctx.out << QStringLiteral("La hoja no tiene filas desde la %1\n").arg(inicial);
        return 0;
    }
    const AvanceHoja avance = [&ctx](int, int hechas, int total, const QString &) {
        ctx.out << QStringLiteral("Procesadas %1 de %2 filas\n").arg(hechas).arg(total);
        ctx.out.flush();
    };
    ResumenImportacion r;
    try {
        if (terceros) {
            HojaTerceros::Opciones op;
            op.filaInicial = inicial;
            op.filaFinal = final;
            r = HojaTerceros::importar(base.db(), hoja.outputSheet(), op, avance);
        } else {
            r = HojaCuentas::importar(base.db(), hoja.outputSheet(), inicial, final, avance);
        }
    } catch (const std::invalid_argument &e) {
        throw CliError(QString::fromStdString(e.what()));
    }
    if (!hoja.save()) {
        ctx.err << QStringLiteral("Error: las marcas no se pudieron escribir en la hoja: %1\n").arg(hoja.detail());
        return 1;
    }
    ctx.out << QStringLiteral("%1: %2 grabados, %3 %4, %5 rechazados\n")
                   .arg(terceros ? QStringLiteral("Terceros") : QStringLiteral("Cuentas"))
                   .arg(r.grabados)
                   .arg(r.modificados)
                   .arg(terceros ? QStringLiteral("regrabados") : QStringLiteral("modificados"))
                   .arg(r.rechazados);
    for (const QString &s : r.rechazos)
        ctx.out << s << '\n';
    ctx.out << ReportesHoja::kTermino << '\n';
    return r.rechazados > 0 ? 1 : 0;
}

int exportar(const QStringList &args, CliContext &ctx, bool terceros)
{
    const CliOptions o(args, {}, {}, 2);
    const QString archivo = archivoXlsx(o.positional(1));
    CliDatabase base(o.positional(0), QStringLiteral("cli-hoja-exportar"));
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet(QStringLiteral("Hoja1"));
    const int n = terceros ? HojaTerceros::exportar(base.db(), h) : HojaCuentas::exportar(base.db(), h);
    return guardar(ctx, libro, archivo,
                   QStringLiteral("%1 %2").arg(n).arg(terceros ? QStringLiteral("terceros") : QStringLiteral("cuentas")));
}

int superintendencia(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {}, {}, 2, {QStringLiteral("--retirados-hasta")});
    const QString archivo = archivoXlsx(o.positional(1));
    const QDate hasta = o.fecha(QStringLiteral("--retirados-hasta"), QDate::currentDate());
    CliDatabase base(o.positional(0), QStringLiteral("cli-hoja-superintendencia"));
    Xlsx::Workbook libro;
    const int n = HojaTerceros::reporteSuperintendencia(base.db(), libro.addSheet(QStringLiteral("Hoja1")), hasta);
    return guardar(ctx, libro, archivo, QStringLiteral("%1 asociados").arg(n));
}

int grupo(const QStringList &args, CliContext &ctx, bool terceros)
{
    const QString sub = args.value(0);
    const QStringList resto = args.mid(1);
    if (sub == QLatin1String("plantilla"))
        return plantilla(resto, ctx, terceros);
    if (sub == QLatin1String("exportar"))
        return exportar(resto, ctx, terceros);
    if (sub == QLatin1String("importar"))
        return importar(resto, ctx, terceros);
    if (terceros && sub == QLatin1String("superintendencia"))
        return superintendencia(resto, ctx);
    throw CliError(QStringLiteral("Uso: %1").arg(terceros ? kUsoTerceros : kUsoCuentas));
}

int terceros(const QStringList &args, CliContext &ctx) { return grupo(args, ctx, true); }
int cuentas(const QStringList &args, CliContext &ctx) { return grupo(args, ctx, false); }

// "A-B" -> {A, B}; "A" -> {A, A}.
QStringList rango(const CliOptions &o, const QString &nombre, const QString &siFalta)
{
    const QString v = o.has(nombre) ? o.value(nombre).trimmed() : siFalta;
    const QStringList partes = v.split(QLatin1Char('-'));
    if (partes.size() > 2 || partes.first().trimmed().isEmpty() || partes.last().trimmed().isEmpty())
        throw CliError(QStringLiteral("%1 debe ser A-B: %2").arg(nombre, v));
    return {partes.first().trimmed(), partes.last().trimmed()};
}

int informeHoja(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--reporte"), QStringLiteral("--salida")},
                       {QStringLiteral("--con-niif")}, 1,
                       {QStringLiteral("--desde"), QStringLiteral("--hasta"), QStringLiteral("--cuentas"),
                        QStringLiteral("--tarifa"), QStringLiteral("--concepto"), QStringLiteral("--bimestre"),
                        QStringLiteral("--prefijo"), QStringLiteral("--prefijo-orden"), QStringLiteral("--tipos"),
                        QStringLiteral("--numeros"), QStringLiteral("--plano")});
    const QString archivo = archivoXlsx(o.value(QStringLiteral("--salida")));
    const QString reporte = o.value(QStringLiteral("--reporte"));
    const QString cia = o.value(QStringLiteral("--compania")).trimmed();
    const QDate hoy = QDate::currentDate();
    const QDate desde = o.fecha(QStringLiteral("--desde"), hoy);
    const QDate hasta = o.fecha(QStringLiteral("--hasta"), hoy);
    CliDatabase base(o, QStringLiteral("cli-informe-hoja"));
    const QSqlDatabase db = base.db();
    Xlsx::Workbook libro;
    Xlsx::Sheet &h = libro.addSheet(QStringLiteral("Hoja1"));
    int n = 0;
    try {
        if (reporte == QLatin1String("cuentas")) {
            ReportesHoja::OpcionesCuentas op;
            op.compania = cia;
            op.desde = desde;
            op.hasta = hasta;
            const QStringList c = rango(o, QStringLiteral("--cuentas"), QStringLiteral("110505"));
            op.cuentaDe = c.at(0);
            op.cuentaA = c.at(1);
            op.conNiif = o.has(QStringLiteral("--con-niif"));
            n = ReportesHoja::datosPorCuentas(db, h, op);
        } else if (reporte == QLatin1String("ica")) {
            ReportesHoja::OpcionesIca op;
            op.compania = cia;
            op.desde = desde;
            op.hasta = hasta;
            const QStringList c = rango(o, QStringLiteral("--cuentas"), QStringLiteral("110505"));
            op.cuentaDe = c.at(0);
            op.cuentaA = c.at(1);
            if (o.has(QStringLiteral("--tarifa")))
                op.tarifa = o.value(QStringLiteral("--tarifa"));
            if (o.has(QStringLiteral("--concepto")))
                op.concepto = o.value(QStringLiteral("--concepto"));
            if (o.has(QStringLiteral("--bimestre")))
                op.bimestre = o.value(QStringLiteral("--bimestre"));
            n = ReportesHoja::formatoIca(db, h, op);
        } else if (reporte == QLatin1String("retenciones")) {
            n = ReportesHoja::retenciones(db, h, {cia, desde, hasta});
        } else if (reporte == QLatin1String("iva") || reporte == QLatin1String("movimiento")) {
            ReportesHoja::OpcionesRelacion op;
            op.compania = cia;
            op.desde = desde;
            op.hasta = hasta;
            if (o.has(QStringLiteral("--prefijo")))
                op.prefijo = o.value(QStringLiteral("--prefijo"));
            if (reporte == QLatin1String("movimiento")) {
                if (!o.has(QStringLiteral("--prefijo-orden")))
                    throw CliError(QStringLiteral("Falta la opción --prefijo-orden"));
                op.segundoPrefijo = o.value(QStringLiteral("--prefijo-orden"));
                n = ReportesHoja::relacionMovimiento(db, h, op);
            } else {
                n = ReportesHoja::relacionIva(db, h, op);
            }
        } else if (reporte == QLatin1String("comprobantes")) {
            ReportesHoja::OpcionesComprobantes op;
            op.compania = cia;
            const QStringList t = rango(o, QStringLiteral("--tipos"), QStringLiteral("01"));
            op.tipoDe = t.at(0);
            op.tipoA = t.at(1);
            op.porFecha = !o.has(QStringLiteral("--numeros"));
            op.desde = desde;
            op.hasta = hasta;
            if (!op.porFecha) {
                const QStringList r = rango(o, QStringLiteral("--numeros"), {});
                op.numeroDe = int(CliOptions::leerEntero(QStringLiteral("--numeros"), r.at(0)));
                op.numeroA = int(CliOptions::leerEntero(QStringLiteral("--numeros"), r.at(1)));
            }
            std::unique_ptr<QFile> plano;
            if (o.has(QStringLiteral("--plano"))) {
                plano = std::make_unique<QFile>(o.value(QStringLiteral("--plano")));
                if (!plano->open(QIODevice::WriteOnly | QIODevice::Truncate))
                    throw CliError(QStringLiteral("No se pudo crear el archivo plano: %1").arg(plano->fileName()));
            }
            n = ReportesHoja::comprobantes(db, &h, plano.get(), op);
        } else {
            throw CliError(QStringLiteral("--reporte debe ser cuentas, ica, retenciones, iva, movimiento o "
                                          "comprobantes: %1").arg(reporte));
        }
    } catch (const ReporteHojaError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    const int rc = guardar(ctx, libro, archivo, QStringLiteral("Informe %1 (%2 filas)").arg(reporte).arg(n));
    if (rc == 0)
        ctx.out << ReportesHoja::kTermino << '\n';
    return rc;
}

[[maybe_unused]] const bool hojaRegistrado = registerInforme(
    QStringLiteral("hoja"),
    QStringLiteral("informe hoja BASE --compania C --reporte cuentas|ica|retenciones|iva|movimiento|comprobantes "
                   "[--desde AAAA-MM-DD] [--hasta AAAA-MM-DD] [--cuentas A-B] [--con-niif] [--tarifa T] "
                   "[--concepto X] [--bimestre X] [--prefijo P] [--prefijo-orden P] [--tipos A-B] [--numeros N-M] "
                   "[--plano FILE.txt] --salida FILE.xlsx"),
    informeHoja);

} // namespace

QList<CliCommand> hojasCommands()
{
    return {{QStringLiteral("terceros"), kUsoTerceros, terceros}, {QStringLiteral("cuentas"), kUsoCuentas, cuentas}};
}
