#pragma once
#include <QString>
#include <QStringList>

// What the programs ask of the operating system: start a program without
// waiting for it, open a document with the desktop's program, and tell whether
// there is a desktop at all.
namespace OsShell {

bool hasDisplay();
bool startDetached(const QString &program, const QStringList &arguments = {});
bool openDocument(const QString &path);
QString computerName();
QString userName();

} // namespace OsShell
