#include "CliCommands.h"

#include "CliOptions.h"
#include "Database.h"
#include "ExportacionLedger.h"
#include "PeriodoBalance.h"
#include "PreparacionBalance.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

int mes(const CliOptions &o, const QString &name)
{
    bool ok = false;
    const QString text = o.value(name);
    const int m = text.toInt(&ok);
    if (!ok || m < 1 || m > 12)
        throw CliError(QStringLiteral("%1 debe ser un mes de 01 a 12, no '%2'").arg(name, text));
    return m;
}

QDate fecha(const CliOptions &o, const QString &name)
{
    return o.fecha(name);
}

// balance BASE --compania C --desde MM --hasta MM [--con-cierre] [--esfa]
int balance(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args, {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta")},
                       {QStringLiteral("--con-cierre"), QStringLiteral("--esfa")}, 1);
    CliDatabase c(o, QStringLiteral("cli-balance"));
    try {
        const PeriodoBalance p =
            PeriodoBalance::deCompania(c.db(), o.value(QStringLiteral("--compania")), mes(o, QStringLiteral("--desde")),
                                       mes(o, QStringLiteral("--hasta")), o.has(QStringLiteral("--con-cierre")),
                                       o.has(QStringLiteral("--esfa")));
        QElapsedTimer t;
        t.start();
        PreparacionBalance prep(c.db());
        const ResultadoPreparacion r = prep.preparar(o.value(QStringLiteral("--compania")), p);
        ctx.out << QStringLiteral("Balance %1: %2 cuentas, %3 por tercero, %4 por tercero y placa, %5 por centro de "
                                  "costo; débitos %6, créditos %7; cierre %8; %9 s\n")
                       .arg(r.periodo.texto.trimmed())
                       .arg(r.cuentas)
                       .arg(r.terceros)
                       .arg(r.tercerosPlaca)
                       .arg(r.centrosCosto)
                       .arg(r.debitos, 0, 'f', 2)
                       .arg(r.creditos, 0, 'f', 2)
                       .arg(r.periodo.cierre)
                       .arg(t.elapsed() / 1000.0, 0, 'f', 2);
    } catch (const BalanceError &e) {
        throw CliError(e.mensaje);
    }
    return 0;
}

// exportar-ledger BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD --salida FILE
int exportarLedger(const QStringList &args, CliContext &ctx)
{
    const CliOptions o(args,
                       {QStringLiteral("--compania"), QStringLiteral("--desde"), QStringLiteral("--hasta"),
                        QStringLiteral("--salida")},
                       {}, 1);
    const QDate desde = fecha(o, QStringLiteral("--desde"));
    const QDate hasta = fecha(o, QStringLiteral("--hasta"));
    if (hasta < desde)
        throw CliError(QStringLiteral("--hasta no puede ser anterior a --desde"));
    CliDatabase c(o, QStringLiteral("cli-balance"));
    try {
        const ExportacionLedger::Resultado r = ExportacionLedger::exportar(
            c.db(), o.value(QStringLiteral("--compania")), desde, hasta, o.value(QStringLiteral("--salida")));
        ctx.out << QStringLiteral("%1 comprobantes, %2 líneas: %3\n")
                       .arg(r.comprobantes)
                       .arg(r.lineas)
                       .arg(o.value(QStringLiteral("--salida")));
    } catch (const BalanceError &e) {
        throw CliError(e.mensaje);
    }
    return 0;
}

} // namespace

QList<CliCommand> balanceCommands()
{
    return {
        {QStringLiteral("balance"),
         QStringLiteral("balance BASE --compania C --desde MM --hasta MM [--con-cierre] [--esfa]"), balance},
        {QStringLiteral("exportar-ledger"),
         QStringLiteral("exportar-ledger BASE --compania C --desde AAAA-MM-DD --hasta AAAA-MM-DD --salida ARCHIVO"),
         exportarLedger},
    };
}
