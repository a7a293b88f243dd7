#include "CliRunner.h"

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
