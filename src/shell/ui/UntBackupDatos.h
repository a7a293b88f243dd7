#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

#include <functional>

class QFileSystemModel;

// "Copias de Seguridad": takes an online copy of the accounting database into
// a folder the user chooses, named after the moment the window opened.
class TFrmBackupDatos : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBackupDatos(QWidget *parent = nullptr);   // the main connection's database
    TFrmBackupDatos(const QString &databasePath, QWidget *parent);

    static QString noPudeCopiar() { return QStringLiteral("No he podido copiar el fichero"); }

    QLabel *LbEquipo;             // "Equipo :"
    QLabel *LbUsuario;            // "Usuario de Windows :"
    QLineEdit *EdBaseDatos;       // "Directorio Base Datos"
    QLineEdit *EdNombreCopia;     // "Nombre de La copia"
    QLineEdit *EdDestino;         // "Destino Copia Backup"
    QTreeView *DirectoryList;
    QListWidget *FileList;        // the "*.GDB" files of the destination
    QPushButton *BtnCopia;
    QLabel *LbEstado;

    void setDestino(const QString &folder);
    QString destino() const { return m_folder; }

    // How the failure warning is shown (tests collect it): the Part's text and
    // the engine's reason.
    std::function<void(const QString &text, const QString &detail)> mostrarAviso;

private:
    void copiar();
    void refrescarArchivos();

    QString m_databasePath;
    QString m_folder;
    QFileSystemModel *m_dirs;
};
