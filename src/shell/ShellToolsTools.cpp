#include "ShellTools.h"

#include <QMessageBox>
#include <QWidget>

void AbrirBackupDatos(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("Backup Datos"), QStringLiteral("Copias de Seguridad"));
}
void AbrirAboutBox(QWidget *parent)
{
    QMessageBox::about(parent, QStringLiteral("A Cerca de:"), QStringLiteral("Corvela\nVersion  2.0"));
}
void AbrirPagina(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("Pagina"), QStringLiteral("Pagina"));
}
