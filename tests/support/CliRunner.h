#pragma once
#include <QString>
#include <QStringList>

// Runs the built corvela-cli ($CORVELA_BIN_DIR) and collects what it said.
struct CliRun
{
    int status = -1;   // -1 when it crashed or did not finish
    QString out;
    QString err;
};

CliRun runCorvelaCli(const QStringList &args, int timeoutMs = 300000);
