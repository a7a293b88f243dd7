#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// The Python helpers beside these tests: an independent .xlsx reader and a
// builder of workbooks shaped as other spreadsheet programs write them.
namespace SheetTestTools {

inline QString script(const QString &name) { return QStringLiteral(SHEET_TEST_DIR "/") + name; }

// Runs python3 with a script of this folder; returns its standard output, or
// a line starting with "FAILED" when it did not end well.
inline QString python(const QString &name, const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{script(name)} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("FAILED ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool makeFixture(const QString &kind, const QString &path)
{
    return !python(QStringLiteral("make_fixture.py"), {kind, path}).startsWith(QLatin1String("FAILED"));
}

} // namespace SheetTestTools
