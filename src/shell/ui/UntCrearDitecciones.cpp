/*
 * A dialog that edits the seven lines of the server-path file. The constructor reads the file into
 * seven line edits (line i into box i), shows only the last three, and offers the default database
 * path when the file cannot be read. A double click on a watched box asks chooseFile for a path.
 * GUARDAR trims every box, may first create a local accounting database, then writes all seven
 * lines and accepts.
 */
#include "UntCrearDitecciones.h"

#include "AllSchemas.h"
#include "Database.h"
#include "DatabaseFactory.h"
#include "ServerPathFile.h"
#include "TarvoFolder.h"
#include "UserMessage.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCrearDitecciones::TFrmCrearDitecciones(const QString &pathFile, QWidget *parent)
    : QDialog(parent), m_pathFile(pathFile)
{
    setWindowTitle(QStringLiteral("Ruta Direcciones"));
    setObjectName(QStringLiteral("FrmCrearDitecciones"));
    // The labels are in file-line order: index i labels line i + 1.
    static const char *const labels[7] = {
        "Direccion Venta Tiquetes 1 :", "Direccion Venta Tiquetes 2 :", "Direccion Venta Tiquetes 3 :",
        "Direccion Venta Tiquetes 4 :", "Direccion Contabilidad :",     "Direccion NOMINA :",
        "Direccion ALMACEN :",
    };
    auto *form = new QFormLayout;
    for (int i = 0; i < 7; ++i) {
        m_labels[i] = new QLabel(QString::fromUtf8(labels[i]), this);
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        m_boxes[i]->setMinimumWidth(420);
        form->addRow(m_labels[i], m_boxes[i]);
        // The first four boxes are hidden but still created and filled, so guardar writes their
        // values back unchanged.
        if (i < 4) {
            m_labels[i]->hide();
            m_boxes[i]->hide();
        } else {
            m_boxes[i]->installEventFilter(this);
        }
    }
    m_boxes[0]->installEventFilter(this);

    auto *hint = new QLabel(QStringLiteral("Doble Click Para Buscar La Dirección"), this);
    auto *guardarButton = new QPushButton(QStringLiteral("GUARDAR"), this);
    guardarButton->setObjectName(QStringLiteral("BtnGuardar"));
    connect(guardarButton, &QPushButton::clicked, this, &TFrmCrearDitecciones::guardar);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint);
    buttons->addStretch();
    buttons->addWidget(guardarButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    ServerPathFile file;
    // Each line read goes to the box of the same index.
    if (file.read(m_pathFile)) {
        const QStringList lines = file.lines();
        for (int i = 0; i < lines.size(); ++i)
            m_boxes[i]->setText(lines.at(i));
    } else {
        // First run: offer the embedded database in the Tarvo folder.
        m_boxes[ServerPathFile::kMainLine - 1]->setText(TarvoFolder::defaultDatabasePath());
    }

    chooseFile = [](QWidget *p) {
        return QFileDialog::getOpenFileName(p, QStringLiteral("Base de datos"), TarvoFolder::path(),
                                            QStringLiteral("Bases de datos (*.fdb *.FDB *.gdb *.GDB);;Todos (*)"));
    };
}

bool TFrmCrearDitecciones::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed even when the chooser is cancelled or returns nothing; the box
    // text then stays as it was.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLineEdit *b : m_boxes) {
            if (b == watched) {
                const QString chosen = chooseFile ? chooseFile(this) : QString();
                if (!chosen.isEmpty())
                    b->setText(chosen);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmCrearDitecciones::guardar()
{
    QStringList lines;
    for (QLineEdit *b : m_boxes)
        lines.append(b->text().trimmed());

    // A new embedded accounting database is created where the user points.
    const QString mainPath = lines.at(ServerPathFile::kMainLine - 1);
    // A database is created only for a non-empty path that Db::isServerPath rejects and that does
    // not yet exist as a file; an existing file is never recreated.
    if (!mainPath.isEmpty() && !Db::isServerPath(mainPath) && !QFileInfo::exists(mainPath)) {
        try {
            createAccountingDatabase(mainPath, accountingSchema(), false);
        } catch (const Db::DbError &e) {
            // Returning here leaves the server-path file unwritten and the dialog open.
            QMessageBox::critical(this, windowTitle(),
                                  QStringLiteral("No se pudo crear la base de datos %1\n%2").arg(mainPath, Db::userMessage(e)));
            return;
        }
    }

    QString error;
    if (!ServerPathFile::write(m_pathFile, lines, &error)) {
        QMessageBox::critical(this, windowTitle(), error);
        return;
    }
    // saved() becomes true only after the database step and the file write have both succeeded.
    m_saved = true;
    accept();
}
