#pragma once
#include "Backup.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The rules of the backup window: the copy's name, where it is read from and
// where it goes. The copy itself is the engine's online backup (Db::backupDatabase),
// safe while other users write; Db::restoreDatabase turns it into a database.
namespace BackupCopy {

// "TarvoNiif" + the moment as " ddmmmyyyy hhmm " + ".gdb":
// 14:58 on 9 December 2026 gives "TarvoNiif 09dic2026 1458 .gdb".
QString copyName(const QDateTime &moment);

// A path shared from this computer ("\\SERVIDOR\Datos\base.gdb" on the
// computer SERVIDOR) is read from the rest of it ("Datos\base.gdb"); any
// other path stays as it is. The computer's name is compared without regard
// to case.
QString localSource(const QString &databasePath, const QString &computerName);

// The copies in a folder: its "*.GDB" and "*.gdb" files, by name.
QStringList copiesIn(const QString &folder);

// Takes the copy of `databasePath` into folder/copyName, replacing a file of
// that name. Returns the copy's path. Throws Db::DbError.
QString take(const QString &databasePath, const QString &folder, const QString &copyName,
             const Db::BackupProgress &progress = {});

} // namespace BackupCopy
