/*
 * Replaces one third-party nit with another in a company's movement after a confirmation. Leaving
 * Nit Nuevo looks the new nit up in TERCEROS and warns when it is absent, without blocking.
 * ejecutar passes the company and both nits to Reparaciones::revisarCambioNit and asks confirmar
 * with the change's description. Only on yes does it call cambiarNit with that checked change.
 */
#include "UntUtilidadesTerceros.h"

#include "Database.h"
#include "DigitoVerificacion.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"
#include "Reparaciones.h"
#include "Session.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmUtilidadesTerceros::TFrmUtilidadesTerceros(QWidget *parent) : TFrmUtilidadesTerceros(Db::database(), parent) {}

TFrmUtilidadesTerceros::TFrmUtilidadesTerceros(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Cambia Nit de Terceros"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    confirmar = [this](const QString &t) {
        return QMessageBox::question(this, windowTitle(), t, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };

    CmbCompania = new QComboBox;
    EdtActual = new QLineEdit;
    EdtNuevo = new QLineEdit;
    for (QLineEdit *e : {EdtActual, EdtNuevo})
        e->setMaxLength(20);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    BtnOk = botones->button(QDialogButtonBox::Ok);
    BtnCancel = botones->button(QDialogButtonBox::Cancel);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Compañia"), CmbCompania);
    form->addRow(QStringLiteral("Nit Actual"), EdtActual);
    form->addRow(QStringLiteral("Nit Nuevo"), EdtNuevo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(botones);
    resize(460, 170);

    protegerBd([&] { LedgerUi::llenarCompanias(CmbCompania, m_db); });
    // Only the new nit gets a check on leaving its field.
    connect(EdtNuevo, &QLineEdit::editingFinished, this, &TFrmUtilidadesTerceros::revisarNuevo);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmUtilidadesTerceros::ejecutar);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Leaving "Nit Nuevo" with a third party that is not on file.
void TFrmUtilidadesTerceros::revisarNuevo()
{
    // An unchanged or blank field is skipped. Clearing the modified flag stops the same value
    // being checked again on the next Return or focus loss.
    if (!EdtNuevo->isModified() || EdtNuevo->text().trimmed().isEmpty())
        return;
    EdtNuevo->setModified(false);
    double nit = 0;
    // validarNit hands back the parsed value through its last pointer, and that value is what the
    // lookup below uses.
    if (!validarNit(EdtNuevo->text(), nullptr, &nit))
        return;   // said when OK is pressed
    protegerBd([&] {
        // The query yields a row only when the nit exists. No row gives an invalid QVariant, which
        // brings the warning and sends focus back to the field.
        if (!Db::scalar(m_db, QStringLiteral("SELECT FIRST 1 1 FROM TERCEROS WHERE NIT = ?"), {nit}).isValid()) {
            mostrar(QStringLiteral("Tercero No Existe "));
            EdtNuevo->setFocus();
        }
    });
}

void TFrmUtilidadesTerceros::ejecutar()
{
    protegerBd([&] {
        Reparaciones r(m_db, UsuarioActual);
        try {
            const Reparaciones::Cambio c =
                r.revisarCambioNit(CmbCompania->currentData().toString(), EdtActual->text(), EdtNuevo->text());
            // Declining returns with nothing changed. A ReparacionError from either step is shown
            // by the catch below instead.
            if (!confirmar(Reparaciones::kConfirmar + QLatin1Char('\n') + c.descripcion()))
                return;
            r.cambiarNit(c);
            mostrar(Reparaciones::kTerminoOk);
        } catch (const ReparacionError &e) {
            mostrar(e.mensaje);
        }
    });
}
