#include "TarvoApplication.h"

#include "ErrorDisplay.h"

#include <stdexcept>

TarvoApplication::TarvoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TarvoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ErrorDisplay::show(e);
    } catch (...) {
        ErrorDisplay::show(std::runtime_error("Error interno no identificado"));
    }
    return false;
}
