#include "CliCommands.h"

#include <QApplication>

#include <cstdio>

namespace {
// The command line keeps its output to what it was asked: the toolkit's
// warnings go away unless CORVELA_DEBUG is set.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg || qEnvironmentVariableIsSet("CORVELA_DEBUG"))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietMessages);
    // Reports, charts and barcodes are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvela-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliContext ctx{out, err};
    const int status = runCli(app.arguments().mid(1), ctx);
    out.flush();
    err.flush();
    return status;
}
