#include "CliCommands.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvela-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext ctx{out, err};
    const int status = runCli(app.arguments().mid(1), ctx);
    out.flush();
    err.flush();
    return status;
}
