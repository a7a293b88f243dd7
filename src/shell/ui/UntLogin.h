#pragma once
#include "Session.h"

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

// The sign-in dialog: user, password, and the password change.
class TFrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLogin(QSqlDatabase db, QWidget *parent = nullptr, LoginOptions options = {});

    QLineEdit *Edit1;   // user
    QLineEdit *Edit2;   // password
    QLineEdit *Edit3;   // new password
    QLineEdit *Edit4;   // confirmation
    QPushButton *ButtonOK;
    QPushButton *ButtonCClave;
    QGroupBox *GClave;

    // True when the fourth failed step ended the program.
    bool programaTerminado() const { return m_terminado; }
    const LoginSteps &steps() const { return m_steps; }

    // How messages are shown (tests collect them instead).
    std::function<void(QWidget *, const QString &)> mostrar;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activar();
    void pasoUsuario();
    void pasoClave();
    void pasoConfirmacion(bool leaving);
    void cambiarClave();
    void aceptar();
    void terminar();
    void setBoxesEnabled(bool enabled);

    LoginSteps m_steps;
    bool m_activated = false;
    bool m_terminado = false;
    bool m_busy = false;
    QString m_acceptedUser;
};
