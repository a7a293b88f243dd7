/*
 * Builds the backup window. The origin box shows the computer, the user, the database path and a
 * copy name fixed when the window is built. The destination box pairs a folder tree with the list
 * of copies already in the chosen folder. Picking a folder in the tree and calling setDestino both
 * end in the same state: m_folder set and the file list refreshed. copiar then writes the copy
 * into that folder and reports progress in the status label.
 */
#include "UntBackupDatos.h"

#include "BackupCopy.h"
#include "Database.h"
#include "Shell.h"
#include "TarvoFolder.h"
#include "UserMessage.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

// Delegates to the path constructor with the file name of the main connection's database.
TFrmBackupDatos::TFrmBackupDatos(QWidget *parent) : TFrmBackupDatos(Db::database(Db::kMain).databaseName(), parent) {}

TFrmBackupDatos::TFrmBackupDatos(const QString &databasePath, QWidget *parent)
    : QDialog(parent), m_databasePath(databasePath), m_dirs(new QFileSystemModel(this))
{
    setWindowTitle(QStringLiteral("Copias de Seguridad"));
    // Default warning is a modal box; copiar only calls whatever is stored here, so it can be
    // replaced before any copy runs.
    mostrarAviso = [this](const QString &text, const QString &detail) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box.setInformativeText(detail);
        box.exec();
    };

    LbEquipo = new QLabel(OsShell::computerName());
    LbUsuario = new QLabel(OsShell::userName());
    EdBaseDatos = new QLineEdit(QDir::toNativeSeparators(databasePath));
    EdBaseDatos->setReadOnly(true);
    // Computed once from the current time, so every copy taken from one open window uses the same
    // name.
    EdNombreCopia = new QLineEdit(BackupCopy::copyName(QDateTime::currentDateTime()));
    EdNombreCopia->setReadOnly(true);
    for (QLabel *l : {LbEquipo, LbUsuario})
        l->setStyleSheet(QStringLiteral("font-weight: bold"));

    auto *origen = new QGroupBox(QStringLiteral("Origen"));
    auto *form = new QFormLayout(origen);
    form->addRow(QStringLiteral("Equipo :"), LbEquipo);
    form->addRow(QStringLiteral("Usuario de Windows :"), LbUsuario);
    form->addRow(QStringLiteral("Directorio Base Datos"), EdBaseDatos);
    form->addRow(QStringLiteral("Nombre de La copia"), EdNombreCopia);

    auto *destino = new QGroupBox(QStringLiteral("Destino Copia Backup"));
    EdDestino = new QLineEdit;
    EdDestino->setReadOnly(true);
    // Only folders and drives are listed; existing copies appear in FileList instead.
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->setRootPath(QDir::rootPath());
    DirectoryList = new QTreeView;
    DirectoryList->setModel(m_dirs);
    // Column 0 holds the name; the model's other columns are hidden.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        DirectoryList->hideColumn(c);
    DirectoryList->header()->hide();
    FileList = new QListWidget;
    auto *lists = new QHBoxLayout;
    lists->addWidget(DirectoryList, 3);
    lists->addWidget(FileList, 2);
    auto *destinoLayout = new QVBoxLayout(destino);
    destinoLayout->addWidget(EdDestino);
    destinoLayout->addLayout(lists, 1);

    BtnCopia = new QPushButton(QStringLiteral("Copia"));
    BtnCopia->setDefault(true);
    LbEstado = new QLabel;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LbEstado, 1);
    buttons->addWidget(BtnCopia);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(origen);
    layout->addWidget(destino, 1);
    layout->addLayout(buttons);
    resize(720, 520);

    // Selecting a node calls setDestino, which sets the current index only when it differs, so the
    // two do not keep triggering each other.
    connect(DirectoryList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    setDestino(m_dirs->filePath(current));
            });
    connect(BtnCopia, &QPushButton::clicked, this, &TFrmBackupDatos::copiar);
    // Starts in TarvoFolder::path(); setDestino also selects and scrolls the tree to it when the
    // model has an index for that folder.
    setDestino(TarvoFolder::path());
}

void TFrmBackupDatos::setDestino(const QString &folder)
{
    // Stored as an absolute path so the tree lookup, the file list and the copy all use the same
    // form.
    m_folder = QDir(folder).absolutePath();
    EdDestino->setText(QDir::toNativeSeparators(m_folder));
    const QModelIndex index = m_dirs->index(m_folder);
    if (index.isValid() && DirectoryList->currentIndex() != index) {
        DirectoryList->setCurrentIndex(index);
        DirectoryList->scrollTo(index);
    }
    refrescarArchivos();
}

void TFrmBackupDatos::refrescarArchivos()
{
    FileList->clear();
    // BackupCopy::copiesIn decides which files are listed.
    FileList->addItems(BackupCopy::copiesIn(m_folder));
}

void TFrmBackupDatos::copiar()
{
    // The button is disabled before the copy, so a click handled inside the progress callback's
    // processEvents cannot start a second copy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnCopia->setEnabled(false);
    QString failure;
    try {
        // The callback receives a byte count. For example, 5,242,880 bytes shows as 5120 KB;
        // processEvents lets the label repaint during the copy.
        BackupCopy::take(m_databasePath, m_folder, EdNombreCopia->text(), [this](qint64 bytes) {
            LbEstado->setText(QStringLiteral("Copiando... %1 KB").arg(bytes / 1024));
            QCoreApplication::processEvents();
        });
        LbEstado->setText(QStringLiteral("Copia terminada: %1").arg(EdNombreCopia->text()));
    } catch (const Db::DbError &e) {
        failure = Db::userMessage(e);
        LbEstado->clear();
    }
    BtnCopia->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Refreshed after both success and failure.
    refrescarArchivos();
    if (!failure.isNull())
        mostrarAviso(noPudeCopiar(), failure);
}
