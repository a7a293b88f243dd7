#pragma once
class QWidget;

// The administrative windows and tools the main window opens.
void AbrirUsuarios(QWidget *parent);      // "Seguridades"
void AbrirAdministrar(QWidget *parent);   // "Opción de Menus"
void AbrirBackupDatos(QWidget *parent);   // "Backup Datos"
void AbrirAboutBox(QWidget *parent);      // "Acerca de "
void AbrirPagina(QWidget *parent);        // "Pagina"
