#pragma once
#include <QFile>
#include <QSaveFile>
#include <QString>

// A file that appears under its name whole or not at all: the bytes go to a
// temporary file beside it and commit() puts that file in place of the old
// one in one step. Before that, after a failure, or when the process dies
// half-way, a file already there stays as it was. A name that leads to a
// device (a printer port, /dev/full) is written directly and never replaced.
// Every file the programs write (reports, exports, workbooks, copies) goes
// through here; errors are Spanish and name the file.
class OutputFile
{
public:
    explicit OutputFile(const QString &path);
    ~OutputFile();                      // not committed: the temporary file goes

    bool open();                        // false: see errorString()
    QIODevice *device();
    bool write(const QByteArray &bytes);
    bool write(const char *data, qint64 size);
    // Puts the file in place; false (and the old file kept) when any write
    // failed or the file cannot be put in place.
    bool commit();
    void discard();

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &why);
    bool failWriting(const QString &reason);
    QString m_path;
    bool m_direct = false;   // a device: written in place
    QSaveFile m_file;
    QFile m_deviceFile;
    QString m_error;
};
