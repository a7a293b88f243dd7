/*
 * Adds the year-end closing and the account or NIT repair commands through librosCommands, and
 * registers the movimiento-cuentas report with registerInforme when the program starts. Each
 * command parses its arguments with CliOptions, opens BASE through a CliDatabase that closes its
 * connection when the function returns, and passes the values to Cierre, Reparaciones or
 * MovimientoCuentas. It then prints the outcome on ctx.out. Errors from those classes become one
 * "Error:" line on ctx.err with status 1. A CliError from argument parsing is not caught here and
 * reaches the caller.
 */
#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "Cierre.h"
#include "Format.h"
#include "MovimientoCuentas.h"
#include "Reparaciones.h"
#include "Workbook.h"

#include <QDate>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

// Accepts only the yyyy-MM-dd form, and the text is not trimmed first. An impossible date such as
// 2023-02-30 gives an invalid QDate and is refused with a CliError.
QDate leerFecha(const QString &texto)
{
    const QDate fecha = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!fecha.isValid())
        throw CliError(QStringLiteral("--fecha debe ser una fecha AAAA-MM-DD: %1").arg(texto));
    return fecha;
}

// Shown to the user as the command's usage. The three account options are optional, while
// --compania and --fecha are required.
const QString kUsoCierre = QStringLiteral("cierre BASE --compania C --fecha AAAA-MM-DD [--resultado CUENTA "
                                          "--perdida CUENTA --utilidad CUENTA]");

// cierre: the year-end closing voucher of a company, written in place of the
// closing of the same date; prints the voucher.
int cierre(const QStringList &args, CliContext &ctx)
{
    // BASE is the only positional argument. --compania and --fecha must be present, the three
    // account options may be left out, and the command has no flags.
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--fecha")}, {}, 1,
                       {QStringLiteral("--resultado"), QStringLiteral("--perdida"), QStringLiteral("--utilidad")});
    Cierre::Parametros p;
    p.compania = o.value(QStringLiteral("--compania")).trimmed();
    p.fecha = leerFecha(o.value(QStringLiteral("--fecha")));
    // An account field is set only when its option is given; otherwise Parametros keeps its own
    // default.
    if (o.has(QStringLiteral("--resultado")))
        p.cuentaResultado = o.value(QStringLiteral("--resultado")).trimmed();
    if (o.has(QStringLiteral("--perdida")))
        p.cuentaPerdida = o.value(QStringLiteral("--perdida")).trimmed();
    if (o.has(QStringLiteral("--utilidad")))
        p.cuentaUtilidad = o.value(QStringLiteral("--utilidad")).trimmed();

    // This uses the path constructor, so no COMPANIA check is made here, unlike the CliOptions
    // constructor used by other commands.
    CliDatabase base(o.positional(0), QStringLiteral("cli-cierre"));
    Cierre::Resultado r;
    try {
        // Only CierreError is turned into a status line. Any other exception from ejecutar leaves
        // the command unchanged.
        r = Cierre(base.db(), kUsuarioCli).ejecutar(p);
    } catch (const CierreError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    const QString mask = QStringLiteral("#,##0.00");
    // These totals are summed from the printed lines, so the "Débitos, créditos" line always
    // matches the rows above it.
    double debitos = 0, creditos = 0;
    ctx.out << QStringLiteral("Comprobante %1 %2 del %3: %4\n")
                   .arg(r.voucher.tipo)
                   .arg(r.voucher.numero)
                   .arg(p.fecha.toString(QStringLiteral("dd/MM/yyyy")), r.voucher.descripcion);
    int item = 0;
    for (const VoucherLine &raw : r.voucher.lineas) {
        // Each line is normalised before it is summed and printed. A line whose type is 'D' adds
        // to debits, and any other type adds to credits.
        const VoucherLine l = VoucherWriter::normalizada(raw);
        (l.tipo == QLatin1Char('D') ? debitos : creditos) += l.valor;
        ctx.out << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                       .arg(++item)
                       .arg(l.cuenta)
                       .arg(l.nit > 0 ? QString::number(l.nit, 'f', 0) : QString())
                       .arg(l.centroCosto)
                       .arg(QString(l.tipo))
                       .arg(Fmt::formatFloat(mask, l.valor))
                       .arg(l.detalle);
    }
    ctx.out << QStringLiteral("Débitos %1, créditos %2\n").arg(Fmt::formatFloat(mask, debitos),
                                                                 Fmt::formatFloat(mask, creditos));
    // A result of 0 or more is labelled pérdida and a negative one utilidad. For example, 1500
    // prints "Resultado 1,500.00 (pérdida)".
    ctx.out << QStringLiteral("Resultado %1 (%2)\n")
                   .arg(Fmt::formatFloat(mask, r.resultado),
                        r.resultado >= 0 ? QStringLiteral("pérdida") : QStringLiteral("utilidad"));
    // The completion marker is printed only after a successful closing.
    ctx.out << Cierre::kTerminoOk << QLatin1Char('\n');
    return 0;
}

const QString kUsoRepararCuenta =
    QStringLiteral("reparar-cuenta BASE --compania C --actual CUENTA --nueva CUENTA");
const QString kUsoRepararNit = QStringLiteral("reparar-nit BASE --compania C --actual NIT --nueva NIT");

// reparar-cuenta / reparar-nit: one account or third party replaced in every
// line of the company, with the windows' checks; prints what changed.
int reparar(const QStringList &args, CliContext &ctx, bool nit)
{
    // All three options are required, and BASE is the only positional argument.
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--actual"), QStringLiteral("--nueva")}, {},
                       1);
    // The database is opened outside the try, so an error while opening it is not turned into a
    // ReparacionError line.
    CliDatabase base(o.positional(0), QStringLiteral("cli-reparar"));
    Reparaciones r(base.db(), kUsuarioCli);
    try {
        const QString cia = o.value(QStringLiteral("--compania"));
        const QString actual = o.value(QStringLiteral("--actual"));
        const QString nueva = o.value(QStringLiteral("--nueva"));
        // The review runs first and yields the Cambio that gets applied. If the review throws,
        // cambiarNit or cambiarCuenta is never called.
        const Reparaciones::Cambio c =
            nit ? r.revisarCambioNit(cia, actual, nueva) : r.revisarCambioCuenta(cia, actual, nueva);
        // Warnings from the review are printed before the change is made and do not stop it.
        for (const QString &aviso : c.avisos)
            ctx.out << QStringLiteral("Aviso: %1\n").arg(aviso);
        const int lineas = nit ? r.cambiarNit(c) : r.cambiarCuenta(c);
        // The line reports the reviewed values in c rather than the raw option text.
        ctx.out << QStringLiteral("%1 %2 cambiado por %3 en %4 líneas de %5 comprobantes de la compañía %6\n")
                       .arg(nit ? QStringLiteral("Nit") : QStringLiteral("Cuenta"), c.actual, c.nueva)
                       .arg(lineas)
                       .arg(c.comprobantes)
                       .arg(c.compania);
        ctx.out << Reparaciones::kTerminoOk << QLatin1Char('\n');
    } catch (const ReparacionError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    return 0;
}

// informe movimiento-cuentas: the year's movement per account as a workbook.
int movimientoCuentas(const QStringList &args, CliContext &ctx)
{
    // --salida is required, while the year, the account range and the cost centre are optional.
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--salida")}, {}, 1,
                       {QStringLiteral("--ano"), QStringLiteral("--de"), QStringLiteral("--a"), QStringLiteral("--centro")});
    const QString salida = o.value(QStringLiteral("--salida"));
    // The extension is checked before BASE is opened, so a wrong output name fails without
    // touching the database. The check ignores case, so "libro.XLSX" passes.
    if (!salida.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        throw CliError(QStringLiteral("--salida debe ser un archivo .xlsx: %1").arg(salida));
    MovimientoCuentas::Parametros p;
    p.compania = o.value(QStringLiteral("--compania")).trimmed();
    if (o.has(QStringLiteral("--ano"))) {
        // The year must be an integer from 1900 to 9998. When --ano is absent, p.ano keeps its
        // default and r.ano reports the year actually used.
        const Fmt::Parsed ano = Fmt::parseInteger(o.value(QStringLiteral("--ano")), 1900, 9998);
        if (!ano.ok)
            throw CliError(QStringLiteral("--ano: %1").arg(ano.error));
        p.ano = int(ano.value);
    }
    if (o.has(QStringLiteral("--de")))
        p.desde = o.value(QStringLiteral("--de"));
    if (o.has(QStringLiteral("--a")))
        p.hasta = o.value(QStringLiteral("--a"));
    // This is read even when --centro is absent, in which case value() returns an empty string.
    p.centroCosto = o.value(QStringLiteral("--centro"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-movimiento"));
    MovimientoCuentas::Resultado r;
    try {
        r = MovimientoCuentas(base.db()).calcular(p);
    } catch (const MovimientoError &e) {
        ctx.err << QStringLiteral("Error: %1\n").arg(e.mensaje);
        return 1;
    }
    Xlsx::Workbook libro;
    // The single sheet is named after the computed year, for example "Movimiento 2023".
    MovimientoCuentas::llenarHoja(libro.addSheet(QStringLiteral("Movimiento %1").arg(r.ano)), r);
    QString error;
    // A failed save is reported with the workbook's own error text and status 1.
    if (!libro.save(salida, &error)) {
        ctx.err << QStringLiteral("Error: %1\n").arg(error);
        return 1;
    }
    ctx.out << QStringLiteral("Movimiento de %1 cuentas del año %2 escrito en %3\n").arg(r.cuentas.size()).arg(r.ano).arg(salida);
    return 0;
}

// Registration runs during static initialisation. The flag only keeps the return value of
// registerInforme.
[[maybe_unused]] const bool registrado = registerInforme(
    QStringLiteral("movimiento-cuentas"),
    QStringLiteral("informe movimiento-cuentas BASE --compania C [--ano AAAA] [--de CUENTA --a CUENTA] "
                   "[--centro CC] --salida F.xlsx"),
    movimientoCuentas);

// Both repair commands share reparar, and the bool selects NIT or account mode.
int repararCuenta(const QStringList &args, CliContext &ctx) { return reparar(args, ctx, false); }
int repararNit(const QStringList &args, CliContext &ctx) { return reparar(args, ctx, true); }

} // namespace

// Only the three direct commands are listed here. movimiento-cuentas is reached through the
// informe registration above.
QList<CliCommand> librosCommands()
{
    return {{QStringLiteral("cierre"), kUsoCierre, cierre},
            {QStringLiteral("reparar-cuenta"), kUsoRepararCuenta, repararCuenta},
            {QStringLiteral("reparar-nit"), kUsoRepararNit, repararNit}};
}
