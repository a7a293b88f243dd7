#include "CliInformes.h"
#include "CliOptions.h"

#include "Certificados.h"
#include "FormatosDian.h"
#include "Engine.h"
#include "Workbook.h"

#include <QFileInfo>

namespace {

QString exigirExtension(const QString &salida, const QStringList &permitidas, const QString &que)
{
    const QString ext = QFileInfo(salida).suffix().toLower();
    if (!permitidas.contains(ext))
        throw CliError(QStringLiteral("%1: el archivo de salida debe ser .%2, no: %3")
                           .arg(que, permitidas.join(QStringLiteral(", .")), salida));
    return ext;
}

// informe exogena BASE --compania C --formato F --ano AAAA [--movimiento] [--adiciona] --salida F.xlsx
int informeExogena(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--formato"), QStringLiteral("--ano"),
                        QStringLiteral("--salida")},
                       {QStringLiteral("--movimiento"), QStringLiteral("--adiciona")}, 1);
    const QString salida = o.value(QStringLiteral("--salida"));
    exigirExtension(salida, {QStringLiteral("xlsx")}, QStringLiteral("El formato"));
    FormatosDian::Seleccion s;
    s.compania = o.value(QStringLiteral("--compania")).trimmed();
    s.formato = o.texto(QStringLiteral("--formato"), 5).trimmed();
    if (s.formato.isEmpty())
        throw CliError(QStringLiteral("--formato no puede ir vacío"));
    const int ano = int(o.entero(QStringLiteral("--ano"), 1900, 9999));
    s.desde = QDate(ano, 1, 1);
    s.hasta = QDate(ano, 12, 31);
    s.adiciona = o.has(QStringLiteral("--adiciona"));
    s.prefijos = FormatosDian::prefijosIniciales();
    const bool movimiento = o.has(QStringLiteral("--movimiento"));

    CliDatabase base(o, QStringLiteral("cli-exogena"));
    if (Db::scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {s.compania})
            .toInt() == 0)
        throw CliError(QStringLiteral("No existe la compañía %1").arg(s.compania));
    Xlsx::Workbook libro;
    Xlsx::Sheet &hoja = libro.addSheet(QStringLiteral("Formato %1").arg(s.formato));
    const int filas = FormatosDian::escribirHoja(base.db(), s,
                                                 movimiento ? FormatosDian::Hoja::Movimiento
                                                            : FormatosDian::Hoja::Saldo,
                                                 hoja);
    QString error;
    if (!libro.save(salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Formato %1 (%2) del año %3: %4 filas (concepto, NIT), escrito en %5\n")
                   .arg(s.formato, movimiento ? QStringLiteral("movimiento") : QStringLiteral("saldo"))
                   .arg(ano)
                   .arg(filas)
                   .arg(salida);
    return 0;
}

// informe certificados BASE --compania C --ano AAAA [--nit-desde N --nit-hasta N]
//   [--clase retencion|ingresos] [--sin-monto] [--sin-firma] --salida F.pdf|.txt|.html|.png
int informeCertificados(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--ano"), QStringLiteral("--salida")},
                       {QStringLiteral("--sin-monto"), QStringLiteral("--sin-firma")}, 1,
                       {QStringLiteral("--nit-desde"), QStringLiteral("--nit-hasta"), QStringLiteral("--clase")});
    const QString salida = o.value(QStringLiteral("--salida"));
    exigirExtension(salida, {QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"),
                             QStringLiteral("htm"), QStringLiteral("png")},
                    QStringLiteral("Los certificados"));
    Certificados::Seleccion s;
    s.compania = o.value(QStringLiteral("--compania")).trimmed();
    s.periodo = int(o.entero(QStringLiteral("--ano"), 1900, 9999));
    s.desde = QDate(s.periodo, 1, 1);
    s.hasta = QDate(s.periodo, 12, 31);
    s.nitDesde = o.has(QStringLiteral("--nit-desde")) ? o.nit(QStringLiteral("--nit-desde")) : 0;
    s.nitHasta = o.has(QStringLiteral("--nit-hasta")) ? o.nit(QStringLiteral("--nit-hasta")) : 999999999999999.0;
    if (s.nitHasta < s.nitDesde)
        throw CliError(QStringLiteral("--nit-hasta es menor que --nit-desde"));
    const QString clase = o.has(QStringLiteral("--clase")) ? o.texto(QStringLiteral("--clase"), 10).trimmed().toLower()
                                                           : QStringLiteral("retencion");
    if (clase == QLatin1String("ingresos"))
        s.clase = Certificados::Clase::IngresosYRetenciones;
    else if (clase != QLatin1String("retencion"))
        throw CliError(QStringLiteral("--clase debe ser retencion o ingresos, no: %1").arg(clase));
    s.reportaMonto = !o.has(QStringLiteral("--sin-monto"));
    s.firma = !o.has(QStringLiteral("--sin-firma"));

    CliDatabase base(o, QStringLiteral("cli-certificados"));
    if (Db::scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {s.compania})
            .toInt() == 0)
        throw CliError(QStringLiteral("No existe la compañía %1").arg(s.compania));
    QString error;
    const int n = Certificados::escribir(base.db(), s, salida, &error);
    if (n < 0) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Certificados del año %1: %2 terceros, escritos en %3\n").arg(s.periodo).arg(n).arg(salida);
    return 0;
}

// informe auxiliar-tributario BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD --salida F.pdf|.txt
int informeAuxiliarTributario(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                        QStringLiteral("--salida")},
                       {}, 1);
    const QString salida = o.value(QStringLiteral("--salida"));
    exigirExtension(salida, {QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"),
                             QStringLiteral("htm"), QStringLiteral("png")},
                    QStringLiteral("El auxiliar tributario"));
    const QString compania = o.value(QStringLiteral("--compania")).trimmed();
    const QDate desde = o.fecha(QStringLiteral("--desde")), hasta = o.fecha(QStringLiteral("--hasta"));
    CliOptions::exigirRango(desde, hasta);
    CliDatabase base(o, QStringLiteral("cli-tributario"));
    if (Db::scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {compania})
            .toInt() == 0)
        throw CliError(QStringLiteral("No existe la compañía %1").arg(compania));
    BalanceReports::Informe inf = FormatosDian::auxiliarTributario(base.db(), compania, desde, hasta);
    QString error;
    if (!Rpt::renderToFile(inf.report, *inf.fuente, salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Movimientos por NIT escritos en %1\n").arg(salida);
    return 0;
}

const bool tributario = registerInforme(
    QStringLiteral("auxiliar-tributario"),
    QStringLiteral("informe auxiliar-tributario BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD "
                   "--salida FILE.pdf|.txt|.html|.png"),
    informeAuxiliarTributario);

const bool exogena = registerInforme(
    QStringLiteral("exogena"),
    QStringLiteral("informe exogena BASE --compania C --formato F --ano AAAA [--movimiento] [--adiciona] "
                   "--salida FILE.xlsx"),
    informeExogena);

const bool certificados = registerInforme(
    QStringLiteral("certificados"),
    QStringLiteral("informe certificados BASE --compania C --ano AAAA [--nit-desde N --nit-hasta N] "
                   "[--clase retencion|ingresos] [--sin-monto] [--sin-firma] --salida FILE.pdf|.txt|.html|.png"),
    informeCertificados);

} // namespace
