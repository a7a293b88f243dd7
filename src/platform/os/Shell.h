#pragma once
#include <QString>
#include <QStringList>

// What the programs ask of the operating system: start a program without
// waiting for it, open a document with the desktop's program, and tell whether
// there is a desktop at all.
namespace OsShell {

bool hasDisplay();   // windows can be shown (a screen, or a chosen offscreen platform)
bool hasDesktop();   // a real desktop where documents open in their programs
bool startDetached(const QString &program, const QStringList &arguments = {});
bool openDocument(const QString &path);
// Opens a web address in the desktop's browser; false without a desktop.
bool openUrl(const QString &url);
QString computerName();
QString userName();

} // namespace OsShell
