/*
 * Runs the corvela-cli binary from $CORVELA_BIN_DIR as a child process. It either waits for the
 * process to end and collects its exit code and both output streams, or polls a caller's condition
 * every few milliseconds and kills the process once that condition holds. processWritesIn reads a
 * process's /proc fd links, so it can serve as such a condition.
 */
#include "CliRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

CliRun runCorvelaCli(const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProgram(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"));
    p.setArguments(args);
    p.start();
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

bool killCorvelaCliWhen(const QStringList &args, const CliMoment &ready)
{
    QProcess p;
    p.setProgram(qEnvironmentVariable("CORVELA_BIN_DIR") + QStringLiteral("/corvela-cli"));
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted())
        return false;
    // A process that neither reaches the moment nor ends within two minutes
    // fails the caller instead of hanging it.
    QElapsedTimer waited;
    waited.start();
    bool reached = false;
    // The assignment keeps the result of the last poll, so a process that has already ended when
    // the loop stops does not count as killed while running.
    while (p.state() == QProcess::Running && !(reached = ready(p.processId())) && waited.elapsed() < 120000)
        p.waitForFinished(5);
    const bool running = p.state() == QProcess::Running && reached;
    p.kill();
    p.waitForFinished(60000);
    return running;
}

bool processWritesIn(qint64 pid, const QString &folder)
{
    const QString wanted = QFileInfo(folder).absoluteFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (QFileInfo(fd.symLinkTarget()).absolutePath() == wanted)
            return true;
    return false;
}
