#pragma once
#include <QString>

#include <functional>

// Online copies of a database through the engine's service manager.
//
// A copy is the engine's backup stream: it is read inside one snapshot
// transaction, so it holds exactly what was committed when it started, even
// while other users keep writing. Copying the database file instead can catch
// pages half written and give a copy that does not open or does not balance.
// A copy is turned back into a database by restoreDatabase().
//
// Both directions stream the data through this process: the copy file is
// written here and the restore reads it here, so for a database on a server
// ("host:/path") the copy lives on this computer, not on the server. An
// embedded path uses this process's engine (Db::prepareEngine() settings),
// a server path the service manager of that host ("host:service_mgr").
namespace Db {

// Called now and then with the bytes moved so far (a window keeps itself
// responsive from here).
using BackupProgress = std::function<void(qint64 bytes)>;

// Writes the online copy of `databasePath` to `copyFile`. The copy takes that
// name only when whole, in one step: a file of that name stays as it was when
// the copy fails or the process dies. Throws DbError.
void backupDatabase(const QString &databasePath, const QString &copyFile, const BackupProgress &progress = {});

// Makes a new database at `databasePath` from `copyFile`. Refuses a target
// that already exists. The result must open and its voucher lines balance
// (debits = credits). An embedded database is built under a temporary name
// beside the target and renamed when checked, so a failed or killed restore
// leaves no database under the target name; a server database is built in
// place and removed again when the restore or the check fails. Throws DbError.
void restoreDatabase(const QString &copyFile, const QString &databasePath, const BackupProgress &progress = {});

// "service_mgr" for an embedded path, "host:service_mgr" (or
// "host/port:service_mgr") for a server path.
QString serviceManagerFor(const QString &databasePath);
// The path as the engine that serves it sees it: the part after "host:" for a
// server path, the absolute file path otherwise.
QString pathAtEngine(const QString &databasePath);

} // namespace Db
