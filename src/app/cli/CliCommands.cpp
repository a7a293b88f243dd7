#include "CliCommands.h"
#include "CliOptions.h"

#include "AllSchemas.h"
#include "Database.h"
#include "DatabaseFactory.h"
#include "StartupRepair.h"
#include "UserMessage.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlRecord>

namespace {

// Splits "BASE [--flag]..." and refuses anything unknown.
struct Parsed
{
    QStringList positional;
    QStringList flags;
};

Parsed parse(const QStringList &args, const QStringList &knownFlags, int positional)
{
    Parsed p;
    for (const QString &a : args) {
        if (a.startsWith(QStringLiteral("--"))) {
            if (!knownFlags.contains(a))
                throw CliError(QStringLiteral("Opción desconocida: %1").arg(a));
            p.flags.append(a);
        } else {
            p.positional.append(a);
        }
    }
    if (p.positional.size() != positional)
        throw CliError(QStringLiteral("Faltan o sobran argumentos"));
    return p;
}

void requireExisting(const QString &base)
{
    if (!Db::isServerPath(base) && !QFileInfo::exists(base))
        throw CliError(QStringLiteral("No existe la base de datos: %1").arg(base));
}

// Opens BASE for one command and closes it again.
class CliConnection
{
public:
    explicit CliConnection(const QString &base)
    {
        requireExisting(base);
        abrirBaseCli(name(), base);
    }
    ~CliConnection() { Db::close(name()); }
    QSqlDatabase db() const { return Db::database(name()); }
    static QString name() { return QStringLiteral("cli"); }
};

// A server database that a killed creation left unfinished is not refused
// here: the creation itself recognises it and builds it again.
void refuseExisting(const QString &base)
{
    if (!Db::isServerPath(base) && QFileInfo::exists(base))
        throw CliError(QStringLiteral("La base de datos ya existe: %1").arg(base));
}

int crearBase(const QStringList &args, CliContext &ctx)
{
    const Parsed p = parse(args, {QStringLiteral("--demo")}, 1);
    const QString base = p.positional.first();
    refuseExisting(base);
    QElapsedTimer t;
    t.start();
    createAccountingDatabase(base, accountingSchema(), p.flags.contains(QStringLiteral("--demo")));
    ctx.out << QStringLiteral("Base de datos creada: %1 (%2 s)\n").arg(base).arg(t.elapsed() / 1000.0, 0, 'f', 1);
    return 0;
}

int crearBaseVehiculos(const QStringList &args, CliContext &ctx)
{
    const Parsed p = parse(args, {QStringLiteral("--demo")}, 1);
    const QString base = p.positional.first();
    refuseExisting(base);
    createVehiclesDatabase(base, vehiclesSchema(), p.flags.contains(QStringLiteral("--demo")));
    ctx.out << QStringLiteral("Base de datos de vehículos creada: %1\n").arg(base);
    return 0;
}

int reparar(const QStringList &args, CliContext &ctx)
{
    const Parsed p = parse(args, {}, 1);
    CliConnection c(p.positional.first());
    const StartupRepair::Outcome o = StartupRepair::run(c.db(), accountingSchema());
    for (const QString &created : o.created)
        ctx.out << QStringLiteral("Creado: %1\n").arg(created);
    for (const QString &pending : o.pending)
        ctx.out << pending << '\n';
    if (!o.ok())
        throw CliError(o.error);
    if (o.created.isEmpty() && o.pending.isEmpty())
        ctx.out << QStringLiteral("La base de datos está al día\n");
    return 0;
}

// What the command line says of a database refusal: our own Spanish texts
// and the sentences of the refusals a user meets daily as they are; an
// engine refusal that no sentence covers is named by its code, never by the
// engine's English text (the SQL console shows that text: it is what its
// user asked for).
QString mensajeDeBase(const Db::DbError &e)
{
    const QString m = Db::userMessage(e);
    if (e.isForUser() || e.sqlCode() == 0 || m != e.message())
        return QStringLiteral("Error: %1").arg(m.simplified());
    return QStringLiteral("Error: la base de datos rechazó la operación (código %1); no se guardó ningún cambio")
        .arg(e.sqlCode());
}

QString cell(const QVariant &v)
{
    QString s = Db::valueText(v);
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

int sql(const QStringList &args, CliContext &ctx)
{
    const Parsed p = parse(args, {}, 2);
    CliConnection c(p.positional.first());
    QSqlQuery q;
    try {
        q = Db::exec(c.db(), p.positional.at(1));
    } catch (const Db::DbError &e) {
        throw CliError(QStringLiteral("La sentencia fue rechazada: %1").arg(e.message().simplified()));
    }
    // A statement that returns nothing (EXECUTE BLOCK without RETURNS, a
    // procedure without outputs) is never fetched.
    if (q.isSelect() && q.record().count() > 0) {
        const QSqlRecord r = q.record();
        QStringList header;
        for (int i = 0; i < r.count(); ++i)
            header.append(r.fieldName(i));
        ctx.out << header.join(QLatin1Char('\t')) << '\n';
        while (Db::next(q)) {
            QStringList row;
            for (int i = 0; i < r.count(); ++i)
                row.append(cell(q.value(i)));
            ctx.out << row.join(QLatin1Char('\t')) << '\n';
        }
    } else {
        const int n = q.numRowsAffected();
        if (n >= 0)
            ctx.out << QStringLiteral("%1 fila(s) afectada(s)\n").arg(n);
        else
            ctx.out << QStringLiteral("Sentencia ejecutada\n");
    }
    return 0;
}

} // namespace

const QList<CliCommand> &cliCommands()
{
    static const QList<CliCommand> commands = QList<CliCommand>{
        {QStringLiteral("crear-base"), QStringLiteral("crear-base BASE [--demo]"), crearBase},
        {QStringLiteral("crear-base-vehiculos"), QStringLiteral("crear-base-vehiculos BASE [--demo]"), crearBaseVehiculos},
        {QStringLiteral("reparar"), QStringLiteral("reparar BASE"), reparar},
        {QStringLiteral("sql"), QStringLiteral("sql BASE \"SENTENCIA\""), sql},
    } + extraCommands();
    return commands;
}

int runCli(const QStringList &arguments, CliContext &ctx)
{
    auto usage = [&ctx] {
        ctx.err << QStringLiteral("Uso: corvela-cli COMANDO ...\n");
        for (const CliCommand &c : cliCommands())
            ctx.err << QStringLiteral("  corvela-cli ") << c.usage << '\n';
    };
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        usage();
        return arguments.isEmpty() ? 2 : 0;
    }
    for (const CliCommand &c : cliCommands()) {
        if (c.name != arguments.first())
            continue;
        try {
            return c.run(arguments.mid(1), ctx);
        } catch (const CliError &e) {
            ctx.err << QStringLiteral("Error: %1. Uso: corvela-cli %2\n").arg(e.message, c.usage);
            return 2;
        } catch (const Db::DbError &e) {
            ctx.err << mensajeDeBase(e) << '\n';
            return 1;
        } catch (const std::exception &e) {
            // Anything else a command lets escape (a value out of range deep
            // in a routine) still ends as one line and exit 1, never an abort.
            ctx.err << QStringLiteral("Error: %1\n").arg(QString::fromUtf8(e.what()).simplified());
            return 1;
        } catch (...) {
            ctx.err << QStringLiteral("Error: el comando no pudo terminar\n");
            return 1;
        }
    }
    ctx.err << QStringLiteral("Comando desconocido: %1\n").arg(arguments.first());
    usage();
    return 2;
}
