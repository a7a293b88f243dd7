#include "ServerPathFile.h"

#include "TarvoFolder.h"

#include <QFile>
#include <QSaveFile>

QString ServerPathFile::defaultLocation() { return TarvoFolder::serverPathFile(); }

bool ServerPathFile::read(const QString &file, QString *error)
{
    m_lines.clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se encuentra el archivo %1").arg(file);
        return false;
    }
    const QByteArray data = f.readAll();
    QList<QByteArray> raw = data.split('\n');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();   // the last line's terminator
    for (QByteArray l : raw) {
        if (m_lines.size() == kLines)
            break;
        if (l.endsWith('\r'))
            l.chop(1);
        m_lines.append(QString::fromUtf8(l).trimmed());
    }
    return true;
}

bool ServerPathFile::write(const QString &file, const QStringList &lines, QString *error)
{
    QByteArray out;
    for (int i = 0; i < kLines; ++i) {
        out += (i < lines.size() ? lines.at(i).trimmed() : QString()).toUtf8();
        out += "\r\n";
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

QString ServerPathFile::line(int number) const
{
    return number >= 1 && number <= m_lines.size() ? m_lines.at(number - 1) : QString();
}
