#include "CliCommands.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // Reports and barcodes are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("corvela-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext ctx{out, err};
    const int status = runCli(app.arguments().mid(1), ctx);
    out.flush();
    err.flush();
    return status;
}
