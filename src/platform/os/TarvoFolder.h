#pragma once
#include <QString>

// The Tarvo folder holds every fixed file of the installation: the server-path
// file, the embedded databases, text outputs and the engine's lock folder.
// It is $TARVO_DIR when set, otherwise ~/Tarvo.
namespace TarvoFolder {

QString path();                          // created on first use
QString file(const QString &name);       // path() + "/" + name
QString serverPathFile();                // "DireccionBd.txt"
QString defaultDatabasePath();           // embedded accounting database
QString defaultVehiclesPath();           // embedded vehicles database

} // namespace TarvoFolder
