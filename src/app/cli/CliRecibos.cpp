/*
 * Implements the cash-receipt command "recibo", its "anular" subcommand and the "informe recibo"
 * report. To create a receipt, the command first pulls the repeated --documento/--valor pairs out
 * with separarPagos and parses the rest with CliOptions. It then checks that the voucher type
 * numbers receipts and loads the customer's pending items, from the plate's list when --placa is
 * given. Each requested document is matched against those items before Recibos::registrar posts.
 * Voiding and the report both resolve the receipt through unRecibo, which refuses a number shared
 * by several types unless --tipo picks one.
 */
#include "CliRecibos.h"

#include "CliCommands.h"
#include "CliInformes.h"
#include "CliOptions.h"

#include "Format.h"
#include "Recibos.h"
#include "RecibosReport.h"

#include <QDate>

// Walks args once and consumes the value after each --documento or --valor; every other argument
// keeps its order in resto. Each --documento opens a new PagoCli and a --valor fills the latest
// one. So "--documento F1 --valor 50 --documento F2" yields F1 paying 50 and F2 without a value.
// CliError is thrown for a --valor before any --documento, a second --valor for one document, a
// missing value, or an amount of zero or less.
QVector<PagoCli> separarPagos(const QStringList &args, QStringList *resto)
{
    QVector<PagoCli> pagos;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--documento") || a == QLatin1String("--valor")) {
            // A flag given as the last argument has no value left to consume.
            if (i + 1 >= args.size())
                throw CliError(QStringLiteral("Falta el valor de %1").arg(a));
            // The pre-increment steps over the consumed value so it is not read again as an
            // option.
            const QString v = args.at(++i);
            if (a == QLatin1String("--documento")) {
                // The document is stored trimmed and without an amount until a --valor follows.
                pagos.append({v.trimmed(), false, 0});
            } else {
                if (pagos.isEmpty() || pagos.last().conValor)
                    throw CliError(QStringLiteral("--valor debe seguir a un --documento"));
                const double monto = CliOptions::leerMonto(QStringLiteral("--valor"), v);
                if (monto <= 0)
                    throw CliError(QStringLiteral("--valor debe ser mayor que cero: %1").arg(v));
                pagos.last().conValor = true;
                pagos.last().valor = monto;
            }
        } else {
            // Appended to resto without clearing it first.
            resto->append(a);
        }
    }
    return pagos;
}

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

const QString kUso = QStringLiteral(
    "recibo BASE --compania C --caja CAJA --tipo T --nit NIT [--documento DOC [--valor V]]... [--fecha AAAA-MM-DD] "
    "[--placa PLACA] "
    "| recibo anular BASE --compania C --caja CAJA --numero N [--tipo T]");

// Amounts in messages use thousands grouping and two decimals, through the Fmt::formatFloat
// pattern.
QString valor(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

// The receipts of the box with that number (of type `tipo` when given). The
// same number may serve two voucher types in one box: then the type is asked for.
QVector<RecibosReport::Guardado> unRecibo(const QSqlDatabase &db, const QString &compania, const QString &caja,
                                          int numero, const QString &tipo)
{
    // Zero or one match is returned as is, and the caller handles the empty case. With two or
    // more, every type found is listed in the CliError so the user can rerun with --tipo.
    const QVector<RecibosReport::Guardado> recibos = RecibosReport::buscar(db, compania, caja, numero, tipo);
    if (recibos.size() > 1) {
        QStringList tipos;
        for (const RecibosReport::Guardado &g : recibos)
            tipos << g.tipo;
        throw CliError(QStringLiteral("El recibo %1 de la caja %2 existe en los tipos %3; indique --tipo")
                           .arg(numero)
                           .arg(caja, tipos.join(QStringLiteral(", "))));
    }
    return recibos;
}

// recibo anular BASE --compania C --caja CAJA --numero N [--tipo T]: the
// voiding of the receipt window. Without --tipo the box's receipt with that
// number is the one; when two voucher types share it, the type is asked for.
int anular(const QStringList &args, CliContext &ctx)
{
    // Only --tipo is optional; company, box and number are required, and BASE is read as
    // positional 0.
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--caja"), QStringLiteral("--numero")}, {},
                       1, {QStringLiteral("--tipo")});
    const QString compania = o.texto(QStringLiteral("--compania"), 5);
    const QString caja = o.texto(QStringLiteral("--caja"), 5);
    // The receipt number must be at least 1, the lower bound given to entero.
    const int numero = int(o.entero(QStringLiteral("--numero"), 1));
    QString tipo = o.has(QStringLiteral("--tipo")) ? o.texto(QStringLiteral("--tipo"), 5) : QString();
    CliDatabase base(o.positional(0), QStringLiteral("cli-recibo"));
    // The company is checked on the opened base before the receipt is looked up.
    base.exigirCompania(compania);
    const QVector<RecibosReport::Guardado> recibos = unRecibo(base.db(), compania, caja, numero, tipo);
    // r carries the kNoExiste message unless a receipt was found and Recibos::anular replaced r
    // with its own result.
    Recibos::Resultado r;
    r.mensaje = Recibos::kNoExiste;
    if (!recibos.isEmpty())
        r = Recibos::anular(base.db(), compania, caja, recibos.first().tipo, numero);
    if (!r) {
        ctx.err << QStringLiteral("Error: %1\n").arg(r.mensaje);
        return 1;
    }
    // The type of the receipt found replaces the optional --tipo, so a type is printed even when
    // the user gave none.
    tipo = recibos.first().tipo;
    // The number is printed twice: as the receipt number and as the voucher number of its type.
    // The NIT is printed with no decimals and the value through valor.
    ctx.out << QStringLiteral("Recibo %1 de la caja %2, comprobante %3 %4 anulado: cliente %5, valor %6, %7 líneas "
                              "retiradas\n")
                   .arg(numero)
                   .arg(caja, tipo)
                   .arg(numero)
                   .arg(QString::number(r.nit, 'f', 0), valor(r.valor))
                   .arg(r.lineasAnuladas);
    return 0;
}

// Without a leading "anular", every argument describes a new receipt. Documents are matched in the
// order given, and a document named twice is appended twice.
int recibo(const QStringList &args, CliContext &ctx)
{
    if (args.value(0) == QLatin1String("anular"))
        return anular(args.mid(1), ctx);
    QStringList resto;
    // The repeated pairs are taken out first, so only resto reaches CliOptions.
    const QVector<PagoCli> pagos = separarPagos(args, &resto);
    const CliOptions o(resto,
                       {QStringLiteral("--compania"), QStringLiteral("--caja"), QStringLiteral("--tipo"),
                        QStringLiteral("--nit")},
                       {}, 1, {QStringLiteral("--fecha"), QStringLiteral("--placa")});
    Recibos::Recibo r;
    r.compania = o.texto(QStringLiteral("--compania"), 5);
    r.caja = o.texto(QStringLiteral("--caja"), 5);
    r.tipo = o.texto(QStringLiteral("--tipo"), 5);
    r.nit = o.nit(QStringLiteral("--nit"));
    // Without --fecha the receipt is dated today. That date also cuts the pending items read
    // below.
    r.fecha = o.fecha(QStringLiteral("--fecha"), QDate::currentDate());
    // With a vehicle the documents of its plate are offered too (accounts kept by vehicle).
    if (o.has(QStringLiteral("--placa")))
        r.placa = o.texto(QStringLiteral("--placa"), Recibos::kAnchoPlaca).toUpper();

    CliDatabase base(o.positional(0), QStringLiteral("cli-recibo"));
    base.exigirCompania(r.compania);
    // Only a receipt type numbers a receipt: refused before anything is listed or written.
    const QString tipoMalo = Recibos::tipoNoEsRecibo(base.db(), r.compania, r.tipo);
    if (!tipoMalo.isEmpty()) {
        ctx.err << QStringLiteral("Error: %1\n").arg(tipoMalo);
        return 1;
    }
    // Pending items are read as of r.fecha, from the plate's list when --placa was given.
    const QVector<Recibos::Item> pendientes =
        r.placa.isEmpty() ? Recibos::pendientes(base.db(), r.compania, r.nit, r.fecha)
                          : Recibos::pendientesVehiculo(base.db(), r.compania, r.nit, r.placa, r.fecha);
    // With no --documento, every pending item is taken as it comes; otherwise only the named
    // documents are taken, in command order.
    if (pagos.isEmpty()) {
        r.items = pendientes;
    } else {
        for (const PagoCli &p : pagos) {
            // The trimmed document from the command line is compared exactly with the item's
            // documento.
            auto it = std::find_if(pendientes.cbegin(), pendientes.cend(),
                                   [&](const Recibos::Item &i) { return i.documento == p.documento; });
            if (it == pendientes.cend()) {
                ctx.err << QStringLiteral("Error: El documento %1 no está pendiente para el cliente\n").arg(p.documento);
                return 1;
            }
            Recibos::Item i = *it;
            if (p.conValor) {
                // Both sides go through Fmt::Round2 before comparing. A value above the item's
                // balance is refused, and a value equal to it passes.
                if (Fmt::Round2(p.valor) > Fmt::Round2(i.saldo)) {
                    ctx.err << QStringLiteral("Error: El valor %1 supera el saldo %2 del documento %3\n")
                                   .arg(valor(p.valor), valor(i.saldo), p.documento);
                    return 1;
                }
                // Without --valor, the item keeps the paga it was loaded with.
                i.paga = p.valor;
            }
            r.items.append(i);
        }
    }
    // Reached only when no --documento was given and the customer has no pending items. Every
    // named document was either matched or already ended the command.
    if (r.items.isEmpty()) {
        ctx.err << QStringLiteral("Error: %1\n").arg(Recibos::kSinCartera);
        return 1;
    }
    // Warnings from a successful posting go to the error stream as "Aviso:" lines but leave the
    // exit status at 0.
    const Recibos::Resultado res = Recibos::registrar(base.db(), kUsuarioCli, r);
    if (!res) {
        ctx.err << QStringLiteral("Error: %1\n").arg(res.mensaje);
        return 1;
    }
    for (const QString &a : res.avisos)
        ctx.err << QStringLiteral("Aviso: %1\n").arg(a);
    ctx.out << QStringLiteral("Recibo %1, comprobante %2 %3, valor %4\n")
                   .arg(res.numero)
                   .arg(r.tipo)
                   .arg(res.numero)
                   .arg(valor(res.valor));
    return 0;
}

// informe recibo BASE --compania C --caja CAJA --numero N [--tipo T] --salida F.pdf
int informeRecibo(const QStringList &args, CliContext &ctx)
{
    // --tipo is optional. BASE is positional 0, and --salida is passed on unchecked to
    // imprimirRecibo.
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--caja"), QStringLiteral("--numero"),
                        QStringLiteral("--salida")},
                       {}, 1, {QStringLiteral("--tipo")});
    RecibosReport::Seleccion s;
    s.compania = o.texto(QStringLiteral("--compania"), 5);
    s.caja = o.texto(QStringLiteral("--caja"), 5);
    s.tipo = o.has(QStringLiteral("--tipo")) ? o.texto(QStringLiteral("--tipo"), 5) : QString();
    s.numero = int(o.entero(QStringLiteral("--numero"), 1));
    const QString salida = o.value(QStringLiteral("--salida"));
    CliDatabase base(o.positional(0), QStringLiteral("cli-recibo"));
    // Called only for its check: it throws when the number exists under several types and no
    // --tipo was given. Its result is discarded.
    unRecibo(base.db(), s.compania, s.caja, s.numero, s.tipo);
    QString error;
    // A failed print becomes a CliError carrying the printer's message, not an "Error:" line with
    // status 1.
    if (!RecibosReport::imprimirRecibo(base.db(), s, salida, &error))
        throw CliError(error);
    ctx.out << QStringLiteral("Recibo de caja %1 escrito en %2\n").arg(s.numero).arg(salida);
    return 0;
}

// Makes the report reachable as "informe recibo".
const bool registradoRecibo = registerInforme(
    QStringLiteral("recibo"),
    QStringLiteral("informe recibo BASE --compania C --caja CAJA --numero N [--tipo T] --salida FILE.pdf|.txt|.html"),
    informeRecibo);

} // namespace

// Only "recibo" is a top-level command; "anular" is dispatched inside it.
QList<CliCommand> recibosCommands()
{
    return {{QStringLiteral("recibo"), kUso, recibo}};
}
