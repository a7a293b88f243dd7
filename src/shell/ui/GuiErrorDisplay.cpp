#include "GuiErrorDisplay.h"

#include "ErrorDisplay.h"

#include <QApplication>
#include <QMessageBox>

void installGuiErrorDisplay()
{
    ErrorDisplay::setHandler([](const QString &message) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
    });
}
