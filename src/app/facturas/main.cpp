#include "ArranqueFacturas.h"
#include "GuiErrorDisplay.h"
#include "Shell.h"
#include "TarvoApplication.h"
#include "UntFacturasCrear.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>

// The invoicing program: its data module on the server-path file, the
// sign-in "Entrada", then the invoice window; closing it ends the program.
int main(int argc, char *argv[])
{
    if (!OsShell::hasDisplay()) {
        std::fprintf(stderr, "Facturas necesita un escritorio gráfico: no hay pantalla (DISPLAY o WAYLAND_DISPLAY) en esta sesión.\n");
        return 2;
    }
    TarvoApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Facturas"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sistema de Facturacion"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    QTranslator qtSpanish;
    if (qtSpanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);
    installGuiErrorDisplay();

    TDMGeneralF general;
    general.iniciar();
    return entrarAFacturas(general.DbTarvo());
}
