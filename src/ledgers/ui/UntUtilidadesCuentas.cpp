/*
 * Replaces one account with another in a company's voucher lines after a confirmation. Either
 * account field can be filled by double-clicking, which opens the look-up through buscarCuenta.
 * Leaving a typed field checks it against the chart without blocking anything. ejecutar passes the
 * company and both codes to Reparaciones::revisarCambioCuenta, shows its warnings and asks
 * confirmar with the change's description. Only on yes does it call cambiarCuenta with that
 * checked change.
 */
#include "UntUtilidadesCuentas.h"

#include "Database.h"
#include "LedgerUi.h"
#include "ProtegerBd.h"
#include "Reparaciones.h"
#include "Session.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmUtilidadesCuentas::TFrmUtilidadesCuentas(QWidget *parent) : TFrmUtilidadesCuentas(Db::database(), parent) {}

TFrmUtilidadesCuentas::TFrmUtilidadesCuentas(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Cambia Cuentas En Comprobantes"));
    mostrar = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    confirmar = [this](const QString &t) {
        return QMessageBox::question(this, windowTitle(), t, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    buscarCuenta = [this](bool soloMovimiento) { return LedgerUi::buscarCuenta(this, soloMovimiento); };

    CmbCompania = new QComboBox;
    EdtActual = new QLineEdit;
    EdtNueva = new QLineEdit;
    for (QLineEdit *e : {EdtActual, EdtNueva}) {
        e->setMaxLength(15);
        e->setToolTip(QStringLiteral("Doble clic: buscar la cuenta"));
        // Routes both fields' events through eventFilter below, which is how a double click
        // reaches the look-up.
        e->installEventFilter(this);
    }
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    BtnOk = botones->button(QDialogButtonBox::Ok);
    BtnCancel = botones->button(QDialogButtonBox::Cancel);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Compañia"), CmbCompania);
    form->addRow(QStringLiteral("Cuenta Actual"), EdtActual);
    form->addRow(QStringLiteral("Cuenta Nueva"), EdtNueva);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(botones);
    resize(460, 170);

    protegerBd([&] { LedgerUi::llenarCompanias(CmbCompania, m_db); });
    connect(EdtActual, &QLineEdit::editingFinished, this, [this] { revisarCampo(EdtActual); });
    connect(EdtNueva, &QLineEdit::editingFinished, this, [this] { revisarCampo(EdtNueva); });
    connect(BtnOk, &QPushButton::clicked, this, &TFrmUtilidadesCuentas::ejecutar);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Leaving a field with a code that is not in the chart only warns.
void TFrmUtilidadesCuentas::revisarCampo(QLineEdit *campo)
{
    // editingFinished fires on Return and on losing focus. Checking isModified and then clearing
    // it means an unchanged field is checked once. A code put there by setText from the look-up,
    // which leaves the flag clear, is not checked again.
    if (!campo->isModified() || campo->text().trimmed().isEmpty())
        return;
    campo->setModified(false);
    protegerBd([&] {
        if (!LedgerUi::cuentaEnPlan(m_db, campo->text()))
            mostrar(QStringLiteral("Cuenta No Esta Creada"));
    });
}

bool TFrmUtilidadesCuentas::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == EdtActual || watched == EdtNueva) && event->type() == QEvent::MouseButtonDblClick) {
        // Passes true only for Cuenta Nueva, so only that field's look-up is limited to posting
        // accounts.
        const QString cuenta = buscarCuenta(watched == EdtNueva);
        if (!cuenta.isEmpty())
            static_cast<QLineEdit *>(watched)->setText(cuenta);
        // The double click is consumed even when the look-up returns nothing, so the line edit
        // never receives it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmUtilidadesCuentas::ejecutar()
{
    protegerBd([&] {
        Reparaciones r(m_db, UsuarioActual);
        try {
            const Reparaciones::Cambio c =
                r.revisarCambioCuenta(CmbCompania->currentData().toString(), EdtActual->text(), EdtNueva->text());
            // Each warning from the check gets its own box, all before the question.
            for (const QString &aviso : c.avisos)
                mostrar(aviso);
            // Declining returns from the lambda with nothing changed.
            if (!confirmar(Reparaciones::kConfirmar + QLatin1Char('\n') + c.descripcion()))
                return;
            r.cambiarCuenta(c);
            mostrar(Reparaciones::kTerminoOk);
        } catch (const ReparacionError &e) {
            mostrar(e.mensaje);
        }
    });
}
