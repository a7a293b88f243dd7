#include "Session.h"

#include "Database.h"

short EstadoEntrada = 0;
int UsuarioActual = 0;
QString NombreUsuarioActual;

const QString LoginSteps::kTooMany = QStringLiteral("Tiene Problemas con su identificación......Verifique");
const QString LoginSteps::kNoUser = QStringLiteral("Usuario no existe! Por favor Verifique su login");
const QString LoginSteps::kWrongPassword = QStringLiteral("Clave Incorecta! Por favor Verifique Clave");
const QString LoginSteps::kCheckPasswords = QStringLiteral("Verifique la Clave.......");
const QString LoginSteps::kTooManyChange =
    QStringLiteral("Tiene Problemas con su identificación\nCorregir Claves ......Verifique");

void EscribeLog(QSqlDatabase db, int userCode, const QString &action, const QDateTime &moment)
{
    try {
        Db::exec(db, QStringLiteral("INSERT INTO LOG (CODIGOUSUARIO, FECHA, ACCION) VALUES (?, ?, ?)"),
                 {userCode, moment, action.left(128)});
    } catch (const Db::DbError &) {
        // A lost log row never stops the work that asked for it.
    }
}

void EscribeLog(const QString &, const QString &action, const QDateTime &moment)
{
    EscribeLog(Db::database(Db::kMain), UsuarioActual, action, moment);
}

LoginSteps::LoginSteps(QSqlDatabase db, LoginOptions options)
    : m_db(std::move(db)), m_options(std::move(options))
{
    if (m_options.tooManyChange.isEmpty())
        m_options.tooManyChange = kTooManyChange;
}

bool LoginSteps::countAttempt()
{
    ++m_attempts;
    return m_attempts <= m_options.maxFailures;
}

LoginSteps::Result LoginSteps::userStep(const QString &name)
{
    if (!countAttempt()) {
        m_message = kTooMany;
        return Result::TooMany;
    }
    try {
        // NOMBRE must match exactly, capitals included.
        QSqlQuery q = Db::exec(m_db, QStringLiteral("SELECT CODIGO, NOMBRE, CLAVE FROM USUARIOS"));
        while (Db::next(q)) {
            if (Db::text(q, 1) == name) {
                m_code = q.value(0).toInt();
                m_name = Db::text(q, 1);
                m_password = Db::text(q, 2);
                m_attempts = 0;
                return Result::Ok;
            }
        }
        m_message = kNoUser;
    } catch (const Db::DbError &e) {
        m_message = e.message();
    }
    return Result::Refused;
}

LoginSteps::Result LoginSteps::passwordStep(const QString &password)
{
    if (!countAttempt()) {
        m_message = kTooMany;
        return Result::TooMany;
    }
    if (!hasUser() || password != m_password) {
        m_message = kWrongPassword;
        return Result::Refused;
    }
    m_attempts = 0;
    return Result::Ok;
}

LoginSteps::Result LoginSteps::confirmStep(const QString &newPassword, const QString &confirmation, bool leaving)
{
    m_message.clear();
    m_warning.clear();
    if (leaving && !countAttempt())
        m_warning = m_options.tooManyChange;   // the program goes on
    if (newPassword != confirmation) {
        m_message = kCheckPasswords;
        return Result::Refused;
    }
    return Result::Ok;
}

bool LoginSteps::storePassword(const QString &newPassword, QString *error)
{
    try {
        Db::exec(m_db, QStringLiteral("UPDATE USUARIOS SET CLAVE = ? WHERE CODIGO = ?"), {newPassword, m_code});
        m_password = newPassword;
        return true;
    } catch (const Db::DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}
