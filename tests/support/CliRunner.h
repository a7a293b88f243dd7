#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Runs the built corvela-cli ($CORVELA_BIN_DIR) and collects what it said.
struct CliRun
{
    int status = -1;   // -1 when it crashed or did not finish
    QString out;
    QString err;
};

CliRun runCorvelaCli(const QStringList &args, int timeoutMs = 300000);

// Starts corvela-cli and kills it (SIGKILL) as soon as ready(its process id)
// holds, or lets it end by itself. True when it was killed while running at
// that moment (false too when the moment did not come within two minutes).
using CliMoment = std::function<bool(qint64 pid)>;
bool killCorvelaCliWhen(const QStringList &args, const CliMoment &ready);

// True when the process has a file open directly in `folder` (a file being
// written there, named or not).
bool processWritesIn(qint64 pid, const QString &folder);
