#include "ShellTools.h"

#include <QMessageBox>
#include <QWidget>

void AbrirUsuarios(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("Seguridades"), QStringLiteral("Definición de usuarios"));
}
void AbrirAdministrar(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("Opción de Menus"), QStringLiteral("INSERTA MENU"));
}
