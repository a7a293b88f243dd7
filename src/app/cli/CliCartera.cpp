/*
 * Implements "informe cartera", an aging or pending-balance report of receivables or payables at a
 * cutoff date. informeCartera checks the output extension and builds a Cartera::Seleccion from the
 * side, cutoff, NIT range and base date. It picks one of four report kinds and refuses the two
 * receivable-only kinds for payables. It then opens the database, checks that the company exists
 * and calls CarteraReport::escribir, which fills the totals and item count for the summary line.
 * The command enters the report table when this file's statics initialize, through
 * registerInforme.
 */
#include "CliInformes.h"
#include "CliOptions.h"

#include "CarteraReport.h"
#include "DigitoVerificacion.h"

#include <QFileInfo>

namespace {

QDate fecha(const CliOptions &o, const QString &opcion)
{
    return o.fecha(opcion);
}

// When the option is absent, porDefecto is returned: the selection's own bound, so an omitted end
// keeps its default range.
double nit(const CliOptions &o, const QString &opcion, double porDefecto)
{
    if (!o.has(opcion))
        return porDefecto;
    return o.nit(opcion);
}

// informe cartera BASE --compania C --lado cxc|cxp --corte AAAA-MM-DD [--nit-desde N --nit-hasta N]
//   [--informe edades|pendiente|estado|otra-moneda] [--fecha factura|vencimiento] --salida F.xlsx|.pdf|.txt
int informeCartera(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--lado"), QStringLiteral("--corte"),
                        QStringLiteral("--salida")},
                       {}, 1,
                       {QStringLiteral("--nit-desde"), QStringLiteral("--nit-hasta"), QStringLiteral("--informe"),
                        QStringLiteral("--fecha")});
    const QString salida = o.value(QStringLiteral("--salida"));
    // Only the text after the last dot is compared, in lower case. Besides the formats in the
    // usage line, html, htm and png are also accepted.
    const QString ext = QFileInfo(salida).suffix().toLower();
    if (!QStringList{QStringLiteral("xlsx"), QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("html"),
                     QStringLiteral("htm"), QStringLiteral("png")}
             .contains(ext))
        throw CliError(QStringLiteral("La cartera se escribe en .xlsx, .pdf, .txt, .html o .png, no en: %1").arg(salida));
    Cartera::Seleccion s;
    s.compania = o.value(QStringLiteral("--compania")).trimmed();
    // The side is trimmed and lower-cased, so "CXP" and " cxp " both select payables.
    const QString lado = o.value(QStringLiteral("--lado")).trimmed().toLower();
    if (lado == QLatin1String("cxp"))
        s.lado = Cartera::Lado::PorPagar;
    else if (lado == QLatin1String("cxc"))
        s.lado = Cartera::Lado::PorCobrar;
    else
        throw CliError(QStringLiteral("--lado debe ser cxc o cxp, no: %1").arg(lado));
    s.corte = fecha(o, QStringLiteral("--corte"));
    s.nitDesde = nit(o, QStringLiteral("--nit-desde"), s.nitDesde);
    s.nitHasta = nit(o, QStringLiteral("--nit-hasta"), s.nitHasta);
    // For example, --nit-desde 900 --nit-hasta 800 is refused. When only one bound is given, it is
    // compared against the other's default.
    if (s.nitHasta < s.nitDesde)
        throw CliError(QStringLiteral("--nit-hasta es menor que --nit-desde"));
    // "Fecha" of the window: the receivables age from the due date unless the invoice date is asked for.
    const QString fechaBase = o.has(QStringLiteral("--fecha")) ? o.texto(QStringLiteral("--fecha"), 11).toLower()
                                                               : QStringLiteral("vencimiento");
    if (fechaBase == QLatin1String("factura"))
        s.fechaBase = Cartera::FechaBase::Factura;
    else if (fechaBase == QLatin1String("vencimiento"))
        s.fechaBase = Cartera::FechaBase::Vencimiento;
    else
        throw CliError(QStringLiteral("--fecha debe ser factura o vencimiento, no: %1").arg(fechaBase));
    // Edades is the report used when --informe is absent.
    CarteraReport::Informe tipo = CarteraReport::Informe::Edades;
    const QString informe = o.has(QStringLiteral("--informe"))
                                ? o.value(QStringLiteral("--informe")).trimmed().toLower()
                                : QStringLiteral("edades");
    if (informe == QLatin1String("pendiente"))
        tipo = CarteraReport::Informe::Pendiente;
    else if (informe == QLatin1String("estado"))
        tipo = CarteraReport::Informe::EstadoCuenta;
    else if (informe == QLatin1String("otra-moneda"))
        tipo = CarteraReport::Informe::OtraMoneda;
    else if (informe != QLatin1String("edades"))
        throw CliError(QStringLiteral("--informe debe ser edades, pendiente, estado u otra-moneda, no: %1").arg(informe));
    // The account statement and the foreign-currency report exist only for receivables, so they
    // need --lado cxc.
    if ((tipo == CarteraReport::Informe::EstadoCuenta || tipo == CarteraReport::Informe::OtraMoneda) &&
        s.lado != Cartera::Lado::PorCobrar)
        throw CliError(QStringLiteral("Ese informe es de cuentas por cobrar (--lado cxc)"));

    CliDatabase base(o, QStringLiteral("cli-cartera"));
    // A missing company is turned into a CliError here, with a clear message, before the report is
    // written.
    if (Db::scalar(base.db(), QStringLiteral("SELECT COUNT(*) FROM COMPANIA WHERE CODIGOCOMPANIA = ?"), {s.compania})
            .toInt() == 0)
        throw CliError(QStringLiteral("No existe la compañía %1").arg(s.compania));
    QString error;
    CarteraReport::Totales t;
    int n = 0;
    // On success, t receives the balance and the aging buckets, and n receives the number of
    // items.
    if (!CarteraReport::escribir(base.db(), s, tipo, salida, &error, &t, &n)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    // Each bucket is printed with two decimals and joined by " / ". For example, buckets 150 and 0
    // give " (por edades: 150.00 / 0.00)"; with no buckets the parenthesis is left out.
    QStringList tramos;
    for (double x : t.tramos)
        tramos << QString::number(x, 'f', 2);
    ctx.out << QStringLiteral("Cartera al %1: %2 partidas, saldo %3%4, escrita en %5\n")
                   .arg(s.corte.toString(QStringLiteral("yyyy-MM-dd")))
                   .arg(n)
                   .arg(QString::number(t.saldo, 'f', 2),
                        tramos.isEmpty() ? QString() : QStringLiteral(" (por edades: %1)").arg(tramos.join(QStringLiteral(" / "))),
                        salida);
    return 0;
}

// The value stored here exists only to make registerInforme run during static initialization of
// this file.
const bool registrado = registerInforme(
    QStringLiteral("cartera"),
    QStringLiteral("informe cartera BASE --compania C --lado cxc|cxp --corte AAAA-MM-DD [--nit-desde N --nit-hasta N] "
                   "[--informe edades|pendiente|estado|otra-moneda] [--fecha factura|vencimiento] "
                   "--salida FILE.xlsx|.pdf|.txt|.html|.png"),
    informeCartera);

} // namespace
