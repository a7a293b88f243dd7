#include "TarvoFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace TarvoFolder {

QString path()
{
    QString dir = qEnvironmentVariable("TARVO_DIR");
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/Tarvo");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString file(const QString &name) { return path() + QLatin1Char('/') + name; }

QString serverPathFile() { return file(QStringLiteral("DireccionBd.txt")); }

QString defaultDatabasePath() { return file(QStringLiteral("datos/CONTABILIDAD.FDB")); }

QString defaultVehiclesPath() { return file(QStringLiteral("datos/DESPACHOS.FDB")); }

} // namespace TarvoFolder
