#include "OutputFile.h"

#include <QDir>
#include <QFileInfo>

OutputFile::OutputFile(const QString &path) : m_path(path), m_file(path), m_deviceFile(path) {}

OutputFile::~OutputFile() { discard(); }

QIODevice *OutputFile::device()
{
    if (m_direct)
        return &m_deviceFile;
    return &m_file;
}

bool OutputFile::fail(const QString &why)
{
    m_error = why;
    discard();
    return false;
}

bool OutputFile::failWriting(const QString &reason)
{
    return fail(QStringLiteral("No se pudo escribir el archivo %1 (%2); queda el anterior")
                    .arg(QDir::toNativeSeparators(m_path), reason));
}

bool OutputFile::open()
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const QFileInfo target(m_path);   // follows a link to what it names
    if (target.fileName().isEmpty())
        return fail(QStringLiteral("Falta el nombre del archivo de salida"));
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("No existe la carpeta %1").arg(QDir::toNativeSeparators(target.absolutePath())));
    if (target.isDir())
        return fail(QStringLiteral("%1 es una carpeta, no un archivo").arg(shown));
    m_error.clear();
    // Renaming over a device would put a plain file in its place.
    m_direct = target.exists() && !target.isFile();
    const bool opened = m_direct ? m_deviceFile.open(QIODevice::WriteOnly) : m_file.open(QIODevice::WriteOnly);
    if (!opened)
        return fail(QStringLiteral("No se puede escribir el archivo %1 (%2)").arg(shown, device()->errorString()));
    return true;
}

bool OutputFile::write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }

bool OutputFile::write(const char *data, qint64 size)
{
    if (device()->write(data, size) == size)
        return true;
    return failWriting(device()->errorString());
}

bool OutputFile::commit()
{
    if (!device()->isOpen())
        return fail(m_error.isEmpty() ? QStringLiteral("No se pudo escribir el archivo %1").arg(QDir::toNativeSeparators(m_path))
                                      : m_error);
    if (m_direct) {
        // A write that failed earlier (through a text stream, say) is
        // remembered by the file; so is one that fails while flushing.
        const bool written = m_deviceFile.flush() && m_deviceFile.error() == QFileDevice::NoError;
        const QString reason = m_deviceFile.errorString();
        m_deviceFile.close();
        if (!written || m_deviceFile.error() != QFileDevice::NoError)
            return failWriting(reason);
        return true;
    }
    if (m_file.commit())
        return true;
    return failWriting(m_file.errorString());
}

void OutputFile::discard()
{
    if (m_direct) {
        m_deviceFile.close();
        return;
    }
    if (!m_file.isOpen())
        return;
    m_file.cancelWriting();
    m_file.commit();   // after cancelWriting() this only removes the temporary file
}
