#pragma once
#include <QApplication>

// The application object of Corvela and Facturas: the last line of defence.
// An exception that a window let through reaches the event loop here; it is
// shown in the application's error dialog and logged (ErrorDisplay), and the
// program goes on with what the user has open instead of ending.
class TarvoApplication : public QApplication
{
public:
    TarvoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
