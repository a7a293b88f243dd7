#pragma once
#include "Database.h"
#include "UserMessage.h"

#include <QRandomGenerator>
#include <QString>
#include <QThread>

namespace Db {

// Runs `trabajo` (one whole transaction, which reads what it needs inside
// itself) and starts it again when it loses a lock or update conflict to
// another user's transaction; after `intentos` lost turns it gives up with
// `ocupado`, a Spanish sentence the user reads instead of the engine's text.
// Any other refusal passes unchanged.
// With `numeroTomado`, a duplicate key is a lost turn too: a number taken
// as the highest plus one that another user's commit took first.
template <typename F>
auto enTurno(F &&trabajo, const QString &ocupado, int intentos = 5, bool numeroTomado = false)
    -> decltype(trabajo())
{
    for (int intento = 1;; ++intento) {
        try {
            return trabajo();
        } catch (const DbError &e) {
            if (!isConflict(e) && !(numeroTomado && e.sqlCode() == -803))
                throw;
            if (intento >= intentos)
                throw DbError::forUser(ocupado, e.sqlCode());
            QThread::msleep(5 + QRandomGenerator::global()->bounded(40));
        }
    }
}

} // namespace Db
