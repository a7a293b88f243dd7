#include "BackupCopy.h"

#include "Database.h"
#include "Format.h"
#include "Shell.h"

#include <QDir>
#include <QFileInfo>

namespace BackupCopy {

QString copyName(const QDateTime &moment)
{
    return QStringLiteral("TarvoNiif") + Fmt::formatDateTime(QStringLiteral(" ddmmmyyyy hhmm "), moment)
           + QStringLiteral(".gdb");
}

QString localSource(const QString &databasePath, const QString &computerName)
{
    const QString prefix = QStringLiteral("\\\\") + computerName + QLatin1Char('\\');
    if (!computerName.isEmpty() && databasePath.startsWith(prefix, Qt::CaseInsensitive))
        return databasePath.mid(prefix.size());
    return databasePath;
}

QStringList copiesIn(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.GDB"), QStringLiteral("*.gdb")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name);
    return dir.entryList();
}

QString take(const QString &databasePath, const QString &folder, const QString &copyName,
             const Db::BackupProgress &progress)
{
    const QString source = localSource(databasePath, OsShell::computerName());
    const QString target = QDir(folder).filePath(copyName);
    Db::backupDatabase(source, target, progress);
    return target;
}

} // namespace BackupCopy
