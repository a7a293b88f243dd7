#include "Database.h"
#include "GuiErrorDisplay.h"
#include "ErrorDisplay.h"
#include "ServerPathFile.h"
#include "Shell.h"
#include "TarvoApplication.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>

// The invoicing program. It shares the accounting database with Corvela
// through the same server-path file; its windows come with the invoicing work.
int main(int argc, char *argv[])
{
    if (!OsShell::hasDisplay()) {
        std::fprintf(stderr, "Facturas necesita un escritorio gráfico: no hay pantalla (DISPLAY o WAYLAND_DISPLAY) en esta sesión.\n");
        return 2;
    }
    TarvoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Facturas"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QTranslator qtSpanish;
    if (qtSpanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);
    installGuiErrorDisplay();

    ServerPathFile paths;
    QString error;
    if (!paths.read(ServerPathFile::defaultLocation(), &error))
        ErrorDisplay::show(error);
    else {
        try {
            Db::open(Db::kMain, paths.mainPath());
        } catch (const Db::DbError &e) {
            ErrorDisplay::show(e);
        }
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Facturas"));
    window.setCentralWidget(new QLabel(QStringLiteral("Facturación"), &window));
    window.statusBar()->showMessage(Db::database(Db::kMain).isOpen() ? paths.mainPath()
                                                                     : QStringLiteral("Sin conexión a la base de datos"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
