#include "ShellTools.h"

#include <QMessageBox>
#include <QWidget>

// Windows whose units are still to come show what they will be.
void AbrirUsuarios(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("Seguridades"), QStringLiteral("Definición de usuarios"));
}
void AbrirAdministrar(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("Opción de Menus"), QStringLiteral("INSERTA MENU"));
}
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
