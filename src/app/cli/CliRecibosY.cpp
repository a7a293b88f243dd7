/*
 * Implements "recibo-cxc", a receipt posted through RecibosY. It reuses separarPagos for the
 * document pairs and checks the company. The receipt type comes from tipoRecibo, and any --tipo
 * must equal it. The pending documents are read as of the receipt date, and --intereses adds the
 * customer's interest. The receipt value is computed from the documents and the interest unless
 * --valor-recibo sets it, and a document in another currency needs --tasa or --valor-recibo.
 * Postings are made under user code 1.
 */
#include "CliCommands.h"
#include "CliRecibos.h"
#include "CliOptions.h"

#include "Format.h"
#include "RecibosY.h"

#include <QDate>

namespace {

// The command line posts as the administrator (USUARIOS code 1).
constexpr int kUsuarioCli = 1;

const QString kUso = QStringLiteral(
    "recibo-cxc BASE --compania C --caja CAJA --nit NIT [--tipo T] [--documento DOC [--valor V]]... "
    "[--fecha AAAA-MM-DD] [--intereses] [--tasa T] [--valor-recibo V]");

QString valor(double v) { return Fmt::formatFloat(QStringLiteral("#,##0.00"), v); }

// An amount above zero.
double positivo(const CliOptions &o, const QString &opcion)
{
    // Zero and negative amounts are refused, and the error quotes the raw option text.
    const double v = o.monto(opcion);
    if (v <= 0)
        throw CliError(QStringLiteral("%1 debe ser mayor que cero: %2").arg(opcion, o.value(opcion)));
    return v;
}

int reciboCxc(const QStringList &args, CliContext &ctx)
{
    QStringList resto;
    const QVector<PagoCli> pagos = separarPagos(args, &resto);
    const CliOptions o(resto, {QStringLiteral("--compania"), QStringLiteral("--caja"), QStringLiteral("--nit")},
                       {QStringLiteral("--intereses")}, 1,
                       {QStringLiteral("--fecha"), QStringLiteral("--tipo"), QStringLiteral("--tasa"),
                        QStringLiteral("--valor-recibo")});
    RecibosY::Recibo r;
    r.compania = o.texto(QStringLiteral("--compania"), 5);
    r.caja = o.texto(QStringLiteral("--caja"), 5);
    r.nit = o.nit(QStringLiteral("--nit"));
    r.fecha = o.fecha(QStringLiteral("--fecha"), QDate::currentDate());
    // The day's rate only turns the foreign money into the receipt's value; the
    // receipt's rate is then that value over the foreign value (RecibosY::tasa).
    const double tasaDia = o.has(QStringLiteral("--tasa")) ? positivo(o, QStringLiteral("--tasa")) : 0.0;

    CliDatabase base(o.positional(0), QStringLiteral("cli-recibo-cxc"));
    base.exigirCompania(r.compania);
    // The receipt type is fixed per company. --tipo is only compared with it after trimming, and
    // never chooses the type.
    const QString tipo = RecibosY::tipoRecibo(base.db(), r.compania);
    if (o.has(QStringLiteral("--tipo")) && o.value(QStringLiteral("--tipo")).trimmed() != tipo) {
        ctx.err << QStringLiteral("Error: Los recibos de la compañía %1 se contabilizan con el tipo %2, no %3\n")
                       .arg(r.compania, tipo, o.value(QStringLiteral("--tipo")).trimmed());
        return 1;
    }
    // The customer's rows brought up to date inside the posting: a refused receipt leaves them as they were.
    r.refrescar = true;
    // Pending documents as of r.fecha; they are brought up to date inside the posting because
    // refrescar is set.
    const QVector<RecibosY::Documento> pendientes = RecibosY::pendientesAlDia(base.db(), r.compania, r.nit, r.fecha);
    if (pagos.isEmpty()) {
        r.documentos = pendientes;
    } else {
        for (const PagoCli &p : pagos) {
            auto it = std::find_if(pendientes.cbegin(), pendientes.cend(), [&](const RecibosY::Documento &d) {
                // d.documento is trimmed here; p.documento was already trimmed by separarPagos.
                return d.documento.trimmed() == p.documento;
            });
            if (it == pendientes.cend()) {
                ctx.err << QStringLiteral("Error: El documento %1 no está pendiente para el cliente\n").arg(p.documento);
                return 1;
            }
            RecibosY::Documento d = *it;
            // --valor goes into apagar as given; this command makes no balance comparison.
            if (p.conValor)
                d.apagar = p.valor;
            r.documentos.append(d);
        }
    }
    if (r.documentos.isEmpty()) {
        ctx.err << QStringLiteral("Error: %1\n").arg(Recibos::kSinCartera);
        return 1;
    }
    // Without --intereses, r.interes keeps its default.
    if (o.has(QStringLiteral("--intereses")))
        r.interes = RecibosY::interes(base.db(), r.compania, r.nit);
    // What the customer hands over: each document less its withholdings (a
    // foreign one at the day's rate), and the interest.
    double local = qMax(r.interes, 0.0);
    for (const RecibosY::Documento &d : r.documentos) {
        if (d.extranjera()) {
            // A foreign document is refused only when neither a positive --tasa nor --valor-recibo
            // was given.
            if (tasaDia <= 0 && !o.has(QStringLiteral("--valor-recibo"))) {
                ctx.err << QStringLiteral("Error: El documento %1 es en otra moneda: indique --tasa o --valor-recibo\n")
                               .arg(d.documento.trimmed());
                return 1;
            }
            // For example, tasaDia 4000 and a foreign valorConsignado of 25.50 add 102000 to local
            // and 25.50 to valorOtraMoneda. With --valor-recibo and no --tasa, tasaDia is 0 and
            // adds nothing to local.
            local += Recibos::r2(tasaDia * d.valorConsignado());
            r.valorOtraMoneda += d.valorConsignado();
        } else {
            local += d.valorConsignado();
        }
    }
    // --valor-recibo must be positive and replaces the computed total outright; otherwise the
    // summed local value is rounded once more with r2.
    r.valor = o.has(QStringLiteral("--valor-recibo")) ? positivo(o, QStringLiteral("--valor-recibo")) : Recibos::r2(local);
    const Recibos::Resultado res = RecibosY::registrar(base.db(), kUsuarioCli, r);
    if (!res) {
        ctx.err << QStringLiteral("Error: %1\n").arg(res.mensaje);
        return 1;
    }
    for (const QString &a : res.avisos)
        ctx.err << QStringLiteral("Aviso: %1\n").arg(a);
    // The type printed is the company's receipt type from tipoRecibo.
    ctx.out << QStringLiteral("Recibo %1, comprobante %2 %3, valor %4\n")
                   .arg(res.numero)
                   .arg(tipo)
                   .arg(res.numero)
                   .arg(valor(res.valor));
    return 0;
}

} // namespace

QList<CliCommand> recibosYCommands()
{
    return {{QStringLiteral("recibo-cxc"), kUso, reciboCxc}};
}
