#include "AllSchemas.h"
#include "DmContabilidad.h"
#include "DmGeneral.h"
#include "DmTesoreria.h"
#include "GuiErrorDisplay.h"
#include "Shell.h"
#include "TarvoApplication.h"
#include "AllPrograms.h"
#include "UntCalendario.h"
#include "UntContabilidad.h"
#include "UntCrearDitecciones.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (!OsShell::hasDisplay()) {
        std::fprintf(stderr, "Corvela necesita un escritorio gráfico: no hay pantalla (DISPLAY o WAYLAND_DISPLAY) en esta sesión.\n");
        return 2;
    }
    TarvoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvela"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    QTranslator qtSpanish;
    if (qtSpanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);
    installGuiErrorDisplay();
    registerAllPrograms();

    TDmGeneral general;
    TDmGeneral::Options options;
    options.schema = accountingSchema();
    options.editPaths = [](const QString &file) {
        TFrmCrearDitecciones editor(file);
        editor.exec();
        return editor.saved();
    };
    general.start(options);
    if (general.quitRequested())
        return 0;

    TDmContabilidad contabilidad;
    if (general.mainConnected())
        contabilidad.open();
    TDMTesoreria tesoreria;
    tesoreria.open();

    TFrmContabilidad window;
    TFrmCalendario calendario(&window);
    window.show();
    return app.exec();
}
