#include "ShellTools.h"

#include "UntAboutBox.h"
#include "UntBackupDatos.h"
#include "UntPagina.h"

#include <QWidget>

// Each tool is a modal window freed when it closes.
void AbrirBackupDatos(QWidget *parent)
{
    TFrmBackupDatos window(parent);
    window.exec();
}

void AbrirAboutBox(QWidget *parent)
{
    TFrmAboutBox window(parent);
    window.exec();
}

void AbrirPagina(QWidget *parent)
{
    TFrmPagina window(parent);
    window.exec();
}
