/*
 * Builds the sign-in dialog and drives it through LoginSteps in order: the user box, then the
 * password box, then either OK or the optional password change. Each step runs when Enter is
 * pressed in its box or when focus leaves the box for another widget of the dialog. The step's
 * result decides where focus goes next, or, on TooMany, ends the dialog with reject. m_busy blocks
 * a second step while one is running and showing its message box, and m_terminado stops all steps
 * once the dialog is ending. aceptar copies the signed-in user into EstadoEntrada, UsuarioActual
 * and NombreUsuarioActual before accept.
 */
#include "UntLogin.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

TFrmLogin::TFrmLogin(QSqlDatabase db, QWidget *parent, LoginOptions options)
    : QDialog(parent), m_steps(std::move(db), std::move(options))
{
    setWindowTitle(QStringLiteral("Entrada"));
    setObjectName(QStringLiteral("FrmLogin"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Teclee el codigo del Usuario"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("Digita La Clave"));
    Edit2->setEchoMode(QLineEdit::Password);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setToolTip(QStringLiteral("Entrar al Sistema Autorizado"));
    ButtonCClave = new QPushButton(QStringLiteral("&CAMBIAR CLAVE"), this);
    ButtonCClave->setObjectName(QStringLiteral("ButtonCClave"));
    ButtonCClave->setToolTip(QStringLiteral("Para Cambiar La Clave de Usuario"));
    // With neither button auto-default, Enter in a line edit runs that box's step and does not
    // also click OK or CAMBIAR CLAVE.
    for (QPushButton *b : {ButtonOK, ButtonCClave})
        b->setAutoDefault(false);

    // The change group is built here but stays hidden and disabled until cambiarClave shows it.
    GClave = new QGroupBox(QStringLiteral("Cambio de Clave"), this);
    GClave->setObjectName(QStringLiteral("GClave"));
    Edit3 = new QLineEdit(GClave);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEchoMode(QLineEdit::Password);
    Edit4 = new QLineEdit(GClave);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setEchoMode(QLineEdit::Password);
    auto *change = new QFormLayout(GClave);
    change->addRow(QStringLiteral("Nueva Clave"), Edit3);
    change->addRow(QStringLiteral("Confirmación"), Edit4);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Login"), Edit1);
    form->addRow(QStringLiteral("Password"), Edit2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCClave);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(GClave);
    layout->addLayout(buttons);
    // The fixed-size constraint makes the dialog shrink and grow with the layout when GClave is
    // hidden or shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setMinimumWidth(220);

    // The filter uses focus-out on the first, second and fourth boxes, focus-in on the third, and
    // key release on the fourth.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->installEventFilter(this);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFrmLogin::pasoUsuario);
    connect(Edit2, &QLineEdit::returnPressed, this, &TFrmLogin::pasoClave);
    connect(ButtonOK, &QPushButton::clicked, this, &TFrmLogin::aceptar);
    connect(ButtonCClave, &QPushButton::clicked, this, &TFrmLogin::cambiarClave);

    // The default is a modal information box titled "Entrada", so each step waits here until the
    // user closes it.
    mostrar = [](QWidget *w, const QString &m) { QMessageBox::information(w, QStringLiteral("Entrada"), m); };
    // The widgets start in the signed-out state even before the first show. showEvent calls
    // activar again when the dialog is first shown.
    activar();
}

void TFrmLogin::showEvent(QShowEvent *event)
{
    // Only the dialog's own activation resets the counter: coming back from
    // one of its message boxes must not give the user fresh attempts.
    if (!m_activated) {
        // m_activated is never cleared, so only the first showing resets the state.
        m_activated = true;
        activar();
    }
    QDialog::showEvent(event);
}

// Puts the dialog back at its start: change group hidden and disabled, both buttons off, user and
// password boxes enabled and empty, the LoginSteps counters reset, and no accepted user.
void TFrmLogin::activar()
{
    GClave->hide();
    GClave->setEnabled(false);
    ButtonOK->setEnabled(false);
    ButtonCClave->setEnabled(false);
    setBoxesEnabled(true);
    Edit1->clear();
    Edit2->clear();
    m_steps.reset();
    // With no accepted user, the next focus-out from Edit1 runs the user step again even if its
    // text has not changed.
    m_acceptedUser.clear();
    Edit1->setFocus();
}

// Disabled boxes get a grey base, so the user and password accepted by the password step read as
// locked.
void TFrmLogin::setBoxesEnabled(bool enabled)
{
    for (QLineEdit *e : {Edit1, Edit2}) {
        e->setEnabled(enabled);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QColor(192, 192, 192));
        e->setPalette(p);
    }
}

bool TFrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Losing focus to a message box or another window is not leaving the box.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_busy) {
            // Edit1 reruns the user step only when its text differs from the last accepted user.
            // Tabbing back from the password box to an accepted user therefore runs nothing.
            if (watched == Edit1 && Edit1->isEnabled() && Edit1->text() != m_acceptedUser)
                pasoUsuario();
            else if (watched == Edit2 && Edit2->isEnabled())
                pasoClave();
            else if (watched == Edit4 && GClave->isVisible())
                pasoConfirmacion(true);
        }
    } else if (event->type() == QEvent::FocusIn && watched == Edit3) {
        // Entering the new-password box turns CAMBIAR CLAVE off, so a second click cannot clear
        // both boxes partway through the change.
        ButtonCClave->setEnabled(false);
    } else if (event->type() == QEvent::KeyRelease && watched == Edit4) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Edit4 has no returnPressed connection, so this filter is its only Enter path. It passes
        // leaving false to tell the step it came from Enter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_busy)
            pasoConfirmacion(false);
    }
    return QDialog::eventFilter(watched, event);
}

// m_terminado is set before reject, so any focus-out that closing the dialog raises finds it set
// and runs no step.
void TFrmLogin::terminar()
{
    m_terminado = true;
    reject();
}

void TFrmLogin::pasoUsuario()
{
    if (m_busy || m_terminado)
        return;
    m_busy = true;
    const LoginSteps::Result r = m_steps.userStep(Edit1->text());
    // The accepted text is remembered for the focus-out check in eventFilter.
    if (r == LoginSteps::Result::Ok) {
        m_acceptedUser = Edit1->text();
        Edit2->setFocus();
    } else {
        mostrar(this, m_steps.message());
        // TooMany ends the dialog. Any other failure puts focus back in the user box for another
        // try.
        if (r == LoginSteps::Result::TooMany)
            terminar();
        else
            Edit1->setFocus();
    }
    m_busy = false;
}

void TFrmLogin::pasoClave()
{
    // After a successful password step Edit2 is disabled, so a late focus-out from it runs
    // nothing.
    if (m_busy || m_terminado || !Edit2->isEnabled())
        return;
    m_busy = true;
    const LoginSteps::Result r = m_steps.passwordStep(Edit2->text());
    // Success locks the user and password boxes and enables both buttons. The user then signs in
    // or changes the password.
    if (r == LoginSteps::Result::Ok) {
        ButtonOK->setEnabled(true);
        ButtonCClave->setEnabled(true);
        setBoxesEnabled(false);
        ButtonOK->setFocus();
    } else {
        mostrar(this, m_steps.message());
        if (r == LoginSteps::Result::TooMany)
            terminar();
        else
            Edit2->setFocus();
    }
    m_busy = false;
}

// OK stays off until the new password is confirmed and stored, so a half-finished change cannot be
// accepted.
void TFrmLogin::cambiarClave()
{
    GClave->setEnabled(true);
    GClave->show();
    ButtonOK->setEnabled(false);
    Edit3->clear();
    Edit4->clear();
    Edit3->setFocus();
}

void TFrmLogin::pasoConfirmacion(bool leaving)
{
    if (m_busy)
        return;
    m_busy = true;
    const LoginSteps::Result r = m_steps.confirmStep(Edit3->text(), Edit4->text(), leaving);
    // Any warning from confirmStep is shown first, whatever the result.
    if (!m_steps.warning().isEmpty())
        mostrar(this, m_steps.warning());
    // A failed confirmation empties both boxes and starts again at the new password.
    if (r != LoginSteps::Result::Ok) {
        mostrar(this, m_steps.message());
        Edit3->clear();
        Edit4->clear();
        Edit3->setFocus();
    } else {
        QString error;
        // When storing fails, the error is shown and the group stays open with its values, so
        // Enter can retry.
        if (!m_steps.storePassword(Edit3->text(), &error)) {
            mostrar(this, error);
        } else {
            // After the password is stored, the group closes and CAMBIAR CLAVE stays off, leaving
            // OK as the only way forward.
            GClave->hide();
            GClave->setEnabled(false);
            ButtonCClave->setEnabled(false);
            ButtonOK->setEnabled(true);
            ButtonOK->setFocus();
        }
    }
    m_busy = false;
}

void TFrmLogin::aceptar()
{
    // The shared sign-in globals are filled from LoginSteps before the dialog closes with accept.
    EstadoEntrada = 1;
    UsuarioActual = m_steps.userCode();
    NombreUsuarioActual = m_steps.userName();
    accept();
}
