#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Who is signed in. EstadoEntrada is 2 while the sign-in dialog is open and 1
// after a successful sign-in; UsuarioActual is USUARIOS.CODIGO of that user.
extern short EstadoEntrada;
extern int UsuarioActual;
extern QString NombreUsuarioActual;

// Appends one row to LOG for the signed-in user. The action is cut to 128
// characters. A row that cannot be written is dropped silently: the operation
// that asked for it goes on.
void EscribeLog(const QString &user, const QString &action, const QDateTime &moment);
void EscribeLog(QSqlDatabase db, int userCode, const QString &action, const QDateTime &moment);

// What differs between the programs that sign in: how many failed steps in a
// row are allowed, and the warning of the password change's extra attempt
// (empty: LoginSteps::kTooManyChange).
struct LoginOptions
{
    int maxFailures = 3;
    QString tooManyChange;
};

// The steps of the sign-in dialog, without the dialog. Three failed steps in a
// row are allowed (LoginOptions::maxFailures); the next step (right or wrong)
// ends the program.
class LoginSteps
{
public:
    enum class Result { Ok, Refused, TooMany };

    static const QString kTooMany;          // "Tiene Problemas con su identificación......Verifique"
    static const QString kNoUser;           // "Usuario no existe! Por favor Verifique su login"
    static const QString kWrongPassword;    // "Clave Incorecta! Por favor Verifique Clave"
    static const QString kCheckPasswords;   // "Verifique la Clave......."
    static const QString kTooManyChange;    // the change's warning (the program goes on)

    explicit LoginSteps(QSqlDatabase db, LoginOptions options = {});

    void reset() { m_attempts = 0; }   // dialog activation
    int attempts() const { return m_attempts; }

    Result userStep(const QString &name);
    Result passwordStep(const QString &password);
    // Leaving the confirmation box: counts an attempt (a warning above three,
    // the program goes on) and compares. Refused when the boxes differ.
    Result confirmStep(const QString &newPassword, const QString &confirmation, bool leaving);
    // Stores the new password of the current user; false when the database refuses.
    bool storePassword(const QString &newPassword, QString *error = nullptr);

    bool hasUser() const { return m_code >= 0; }
    int userCode() const { return m_code; }
    QString userName() const { return m_name; }
    QString message() const { return m_message; }   // the message of the last refused step
    QString warning() const { return m_warning; }   // confirmStep's warning, shown before message()

private:
    bool countAttempt();

    QSqlDatabase m_db;
    LoginOptions m_options;
    int m_attempts = 0;
    int m_code = -1;
    QString m_name;
    QString m_password;
    QString m_message;
    QString m_warning;
};
