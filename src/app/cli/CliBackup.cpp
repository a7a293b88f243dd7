#include "CliCommands.h"

#include "Backup.h"
#include "Database.h"

#include <QDir>
#include <QFileInfo>

namespace {

void twoArguments(const QStringList &args)
{
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("--")))
            throw CliError(QStringLiteral("Opción desconocida: %1").arg(a));
    if (args.size() != 2)
        throw CliError(QStringLiteral("Faltan o sobran argumentos"));
}

// respaldar BASE DESTINO: the online copy of BASE, taken while others may be
// writing, into the new file DESTINO.
int respaldar(const QStringList &args, CliContext &ctx)
{
    twoArguments(args);
    const QString base = args.at(0);
    const QString destino = args.at(1);
    if (!Db::databaseExists(base))
        throw CliError(QStringLiteral("No existe la base de datos: %1").arg(base));
    const QFileInfo target(destino);
    if (target.exists())
        throw CliError(QStringLiteral("El destino ya existe: %1").arg(destino));
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        throw CliError(QStringLiteral("No existe la carpeta de destino: %1").arg(folder.filePath()));
    if (!folder.isWritable())
        throw CliError(QStringLiteral("No se puede escribir en la carpeta de destino: %1").arg(folder.filePath()));
    Db::backupDatabase(base, destino);
    ctx.out << QStringLiteral("Copia de %1 en %2 (%3 bytes)\n").arg(base, destino).arg(QFileInfo(destino).size());
    return 0;
}

// restaurar COPIA BASE: a new database BASE made from the copy.
int restaurar(const QStringList &args, CliContext &ctx)
{
    twoArguments(args);
    const QString copia = args.at(0);
    const QString base = args.at(1);
    if (!QFileInfo::exists(copia))
        throw CliError(QStringLiteral("No existe la copia: %1").arg(copia));
    if (Db::databaseExists(base))
        throw CliError(QStringLiteral("La base de datos ya existe: %1").arg(base));
    Db::restoreDatabase(copia, base);
    ctx.out << QStringLiteral("Base de datos %1 restaurada de %2\n").arg(base, copia);
    return 0;
}

} // namespace

QList<CliCommand> backupCommands()
{
    return {
        {QStringLiteral("respaldar"), QStringLiteral("respaldar BASE DESTINO"), respaldar},
        {QStringLiteral("restaurar"), QStringLiteral("restaurar COPIA BASE"), restaurar},
    };
}
