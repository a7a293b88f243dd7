#include "ManualUsuario.h"

#include "TarvoFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ManualUsuario {

QString pagina(const QString &carpetaPrograma)
{
    const QDir dir(carpetaPrograma);
    for (const QString &relativa : {QStringLiteral("../../share/corvela/manual/index.html"),
                                    QStringLiteral("../manual/index.html")}) {
        const QFileInfo f(dir.filePath(relativa));
        if (f.isFile())
            return f.canonicalFilePath();
    }
    return {};
}

QString destino(const QString &pdf, const QString &seccion, const QString &carpetaPrograma)
{
    const QString propio = TarvoFolder::file(pdf);
    if (!pdf.isEmpty() && QFileInfo(propio).isFile())
        return QUrl::fromLocalFile(propio).toString();
    const QString html = pagina(carpetaPrograma);
    if (html.isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(html);
    if (!seccion.isEmpty())
        url.setFragment(seccion);
    return url.toString();
}

} // namespace ManualUsuario
