/*
 * Turns a database refusal into the text a user reads, testing in a fixed order. A message already
 * meant for the user comes first, then a conflict, a duplicate key, a row still referenced, a lost
 * connection, and otherwise the engine's own text. Each case accepts either an error code or a
 * phrase in the message, matched without regard to case.
 */
#include "UserMessage.h"

namespace Db {

namespace {
bool mentions(const QString &text, const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); }
} // namespace

bool isConflict(const DbError &error)
{
    const QString &t = error.message();
    return error.sqlCode() == -913 || mentions(t, "update conflicts") || mentions(t, "deadlock")
           || mentions(t, "lock conflict") || mentions(t, "lock time-out");
}

QString userMessage(const DbError &error)
{
    // Messages built with DbError::forUser, such as enTurno's ocupado sentence, pass through
    // unchanged.
    if (error.isForUser())
        return error.message();
    // Conflicts are tested before the key cases, so a refusal matching both reads as a conflict.
    if (isConflict(error))
        return QStringLiteral("Otro usuario está modificando estos mismos datos en este momento. "
                              "No se guardó ningún cambio de esta operación; vuelva a intentarlo en unos momentos.");
    const QString &t = error.message();
    if (error.sqlCode() == -803 || mentions(t, "violation of PRIMARY or UNIQUE KEY"))
        return QStringLiteral("Ya existe un registro con la misma clave. No se guardó ningún cambio de esta operación.");
    if (error.sqlCode() == -530 || mentions(t, "violation of FOREIGN KEY"))
        return QStringLiteral("Estos datos están relacionados con otros registros de la base de datos. "
                              "No se guardó ningún cambio de esta operación.");
    if (mentions(t, "connection shutdown") || mentions(t, "Error writing data to the connection")
        || mentions(t, "Error reading data from the connection"))
        return QStringLiteral("Se perdió la conexión con la base de datos. No se guardó ningún cambio de esta operación; "
                              "cierre el programa y vuelva a entrar.");
    return t;
}

QString userMessage(const QSqlError &error)
{
    // The engine's own text is preferred, with Qt's text as the fallback when the driver gave
    // none; a native code that is not a number becomes 0 through toInt.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return userMessage(DbError(text, error.nativeErrorCode().toInt()));
}

} // namespace Db
