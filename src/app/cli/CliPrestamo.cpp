/*
 * Provides the prestamo command, which dispatches to the tabla, crear, pagar and causar
 * subcommands, and registers the informe prestamos report. tabla needs no database; it only
 * validates the data and prints the schedule computed in memory. The other subcommands open BASE
 * with CliDatabase(o, ...) and call Prestamos as kUsuarioCli. A PrestamoError becomes one "Error:"
 * line with status 1, while a CliError from parsing is not caught here.
 */
#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "Amortizacion.h"
#include "Format.h"
#include "Prestamos.h"
#include "PrestamosReport.h"
#include "Workbook.h"

#include <QFileInfo>

// Loans to the fund's members: the quotation schedule, creation with its
// payment order, payments and pay-off, the month-end charge, and the list.
namespace {

constexpr int kUsuarioCli = 1;

// The usage covers all four subcommands. Parentheses in the pagar form mean that exactly one of
// --valor and --total is required.
const QString kUso = QStringLiteral(
    "prestamo tabla --valor V --cuotas N --interes I [--seguro S] [--fecha AAAA-MM-DD] | "
    "prestamo crear BASE --nit N --valor V --cuotas N --interes I [--tipo 1|2] [--vinculo A|P|F|G|O] "
    "[--seguro S] [--fecha AAAA-MM-DD] [--desembolso AAAA-MM-DD] [--placa P] [--banco CUENTA] | "
    "prestamo pagar BASE --numero N --fecha AAAA-MM-DD --caja C (--valor V | --total) | "
    "prestamo causar BASE --fecha AAAA-MM-DD");

QString monto(double v)
{
    return Fmt::formatFloat(QStringLiteral("#,##0.00"), v);
}

int tabla(const QStringList &args, CliContext &ctx)
{
    // tabla takes no positional argument, since it reads no database.
    const CliOptions o(args, {QStringLiteral("--valor"), QStringLiteral("--cuotas"), QStringLiteral("--interes")}, {}, 0,
                       {QStringLiteral("--seguro"), QStringLiteral("--fecha")});
    Amortizacion::Datos d;
    d.valor = o.monto(QStringLiteral("--valor"));
    // The number of instalments must be from 1 to 600.
    d.cuotas = int(o.entero(QStringLiteral("--cuotas"), 1, 600));
    d.interes = o.monto(QStringLiteral("--interes"));
    d.seguroMensual = o.has(QStringLiteral("--seguro")) ? o.monto(QStringLiteral("--seguro")) : 0;
    // Without --fecha the schedule starts today, so the output depends on the day the command is
    // run.
    d.inicio = o.fecha(QStringLiteral("--fecha"), QDate::currentDate());
    // A non-empty reason refuses the data before the schedule is computed.
    if (const QString m = Amortizacion::motivoRechazo(d); !m.isEmpty()) {
        ctx.err << QStringLiteral("Error: %1\n").arg(m);
        return 1;
    }
    ctx.out << PrestamosReport::tablaTexto(d, Amortizacion::calcular(d));
    return 0;
}

int crear(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--nit"), QStringLiteral("--valor"), QStringLiteral("--cuotas"),
                        QStringLiteral("--interes")},
                       {}, 1,
                       {QStringLiteral("--tipo"), QStringLiteral("--vinculo"), QStringLiteral("--seguro"),
                        QStringLiteral("--fecha"), QStringLiteral("--desembolso"), QStringLiteral("--placa"),
                        QStringLiteral("--banco")});
    Prestamos::Solicitud s;
    s.nit = o.nit(QStringLiteral("--nit"));
    s.valor = o.monto(QStringLiteral("--valor"));
    s.cuotas = int(o.entero(QStringLiteral("--cuotas"), 1, 600));
    s.interes = o.monto(QStringLiteral("--interes"));
    if (o.has(QStringLiteral("--tipo")))
        s.tipoPrestamo = o.value(QStringLiteral("--tipo")).trimmed();
    if (o.has(QStringLiteral("--vinculo"))) {
        // The link code is uppercased and must be a single character that indiceVinculo accepts.
        // For example, "p" becomes 'P', and "PA" is refused.
        const QString v = o.value(QStringLiteral("--vinculo")).trimmed().toUpper();
        if (v.size() != 1 || Prestamos::indiceVinculo(v.at(0)) < 0)
            throw CliError(QStringLiteral("--vinculo debe ser A, P, F, G u O: %1").arg(v));
        s.vinculo = v.at(0);
    }
    s.porcentajeSeguro = o.has(QStringLiteral("--seguro")) ? o.monto(QStringLiteral("--seguro")) : 0;
    // The loan date defaults to today. The disbursement date defaults to the loan date.
    s.fecha = o.fecha(QStringLiteral("--fecha"), QDate::currentDate());
    s.fechaDesembolso = o.fecha(QStringLiteral("--desembolso"), s.fecha);
    // The plate may be up to 6 characters and the bank account up to 15. Longer text is refused,
    // not cut.
    if (o.has(QStringLiteral("--placa")))
        s.placa = o.texto(QStringLiteral("--placa"), 6);
    if (o.has(QStringLiteral("--banco")))
        s.cuentaBancaria = o.texto(QStringLiteral("--banco"), 15);
    // crear has no --compania option, so no company check is made when BASE is opened.
    CliDatabase base(o, QStringLiteral("cli-prestamo"));
    try {
        const Prestamos::Creado c = Prestamos(base.db(), kUsuarioCli).crear(s);
        ctx.out << QStringLiteral("Causacion de Prestamo Correctamente") << '\n'
                << QStringLiteral("Orden de Pago [") << c.ordenPago << QStringLiteral("]") << '\n'
                << QStringLiteral("Prestamo %1: %2 cuotas\n").arg(c.numero).arg(c.cuotas.size());
    } catch (const PrestamoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    return 0;
}

int pagar(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--numero"), QStringLiteral("--fecha"), QStringLiteral("--caja")},
                       {QStringLiteral("--total")}, 1, {QStringLiteral("--valor")});
    // The loan number must be from 1 to 2147483647.
    const int numero = int(o.entero(QStringLiteral("--numero"), 1, 2147483647));
    const QDate fecha = o.fecha(QStringLiteral("--fecha"));
    const bool total = o.has(QStringLiteral("--total"));
    // Exactly one of --valor and --total must be given; giving both or neither is refused.
    if (total == o.has(QStringLiteral("--valor")))
        throw CliError(QStringLiteral("Indique --valor o --total"));
    // With --total the amount is set to 0, and it is not passed to cancelar.
    const double valor = total ? 0 : o.monto(QStringLiteral("--valor"));
    CliDatabase base(o, QStringLiteral("cli-prestamo"));
    try {
        Prestamos p(base.db(), kUsuarioCli);
        // --total pays off the whole loan through cancelar; otherwise pagar applies the amount
        // given. The cash code is passed untrimmed.
        const Prestamos::Resultado r = total ? p.cancelar(numero, fecha, o.value(QStringLiteral("--caja")))
                                             : p.pagar(numero, fecha, valor, o.value(QStringLiteral("--caja")));
        ctx.out << QStringLiteral("Comprobante %1 %2: %3 lineas, total %4\n")
                       .arg(r.tipo).arg(r.comprobante).arg(r.lineas).arg(monto(r.total));
        // The breakdown of the payment is printed only for a partial payment.
        if (!total) {
            QStringList marcadas;
            for (int c : r.cuotasMarcadas)
                marcadas << QString::number(c);
            // The instalments marked paid are joined with spaces. For example, instalments 3 and 4
            // print "3 4".
            ctx.out << QStringLiteral("Seguro %1, mora %2, intereses %3 (%4 dias), capital %5; cuotas pagadas: %6\n")
                           .arg(monto(r.pago.seguro), monto(r.pago.mora), monto(r.pago.intereses))
                           .arg(r.pago.dias)
                           .arg(monto(r.pago.capital), marcadas.join(QLatin1Char(' ')));
        }
    } catch (const PrestamoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    return 0;
}

int causar(const QStringList &args, CliContext &ctx)
{
    // causar needs only BASE and --fecha.
    const CliOptions o(args, {QStringLiteral("--fecha")}, {}, 1);
    const QDate fecha = o.fecha(QStringLiteral("--fecha"));
    CliDatabase base(o, QStringLiteral("cli-prestamo"));
    try {
        const Prestamos::Resultado r = Prestamos(base.db(), kUsuarioCli).cargarAProducidos(fecha);
        ctx.out << QStringLiteral("Comprobante %1 %2: %3 lineas, total %4\n")
                       .arg(r.tipo).arg(r.comprobante).arg(r.lineas).arg(monto(r.total));
    } catch (const PrestamoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    return 0;
}

int prestamo(const QStringList &args, CliContext &ctx)
{
    // With no arguments, sub is empty and the command is refused as an unknown subcommand.
    const QString sub = args.value(0);
    if (sub == QLatin1String("tabla"))
        return tabla(args.mid(1), ctx);
    if (sub == QLatin1String("crear"))
        return crear(args.mid(1), ctx);
    if (sub == QLatin1String("pagar"))
        return pagar(args.mid(1), ctx);
    if (sub == QLatin1String("causar"))
        return causar(args.mid(1), ctx);
    throw CliError(QStringLiteral("Subcomando desconocido: %1").arg(sub));
}

int informePrestamos(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--salida")}, {}, 1);
    const QString archivo = o.value(QStringLiteral("--salida"));
    // The extension is lowercased, so "informe.PDF" is accepted. Anything other than pdf or xlsx
    // is refused before BASE is opened.
    const QString ext = QFileInfo(archivo).suffix().toLower();
    if (ext != QLatin1String("pdf") && ext != QLatin1String("xlsx"))
        throw CliError(QStringLiteral("El informe se escribe en .pdf o .xlsx, no en: %1").arg(archivo));
    CliDatabase base(o, QStringLiteral("cli-informe-prestamos"));
    QString error;
    try {
        // An .xlsx file gets a single sheet named "Hoja1". A .pdf file is written by
        // BalanceReports::escribir from the report ordered by consecutive number.
        if (ext == QLatin1String("xlsx")) {
            Xlsx::Workbook libro;
            PrestamosReport::llenarHoja(libro.addSheet(QStringLiteral("Hoja1")), base.db());
            if (!libro.save(archivo, &error)) {
                ctx.err << QStringLiteral("Error: %1\n").arg(error);
                return 1;
            }
        } else {
            BalanceReports::Informe inf = PrestamosReport::porConsecutivo(base.db());
            if (!BalanceReports::escribir(inf, archivo, &error)) {
                ctx.err << QStringLiteral("Error: %1\n").arg(error);
                return 1;
            }
        }
    } catch (const PrestamoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    ctx.out << QStringLiteral("Prestamos Por Consecutivo escrito en ") << archivo << '\n';
    return 0;
}

// The loan list is registered as an informe report when the program starts.
[[maybe_unused]] const bool prestamosRegistrado = registerInforme(
    QStringLiteral("prestamos"), QStringLiteral("informe prestamos BASE --salida FILE.pdf|.xlsx"), informePrestamos);

} // namespace

QList<CliCommand> prestamoCommands()
{
    return {{QStringLiteral("prestamo"), kUso, prestamo}};
}
