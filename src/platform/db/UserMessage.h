#pragma once
#include "Database.h"

#include <QSqlError>
#include <QString>

namespace Db {

// What a user reads about a database refusal: a Spanish sentence for the
// refusals a user meets in daily work (another user's change to the same
// rows, a duplicate key, a row still in use, a lost connection), the error's
// own text otherwise (our messages are Spanish already; an engine text that no
// sentence covers is kept so that it can be reported).
QString userMessage(const DbError &error);
// The same for a refusal that a model reports (QSqlTableModel::lastError()).
QString userMessage(const QSqlError &error);

// True when the refusal came from another transaction holding or changing the
// same rows (an update conflict, a lock conflict, a lock wait timeout).
bool isConflict(const DbError &error);

} // namespace Db
