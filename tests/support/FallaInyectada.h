#pragma once
#include "Database.h"

#include <QString>

// Makes the database refuse a write the way a real failure does: a trigger
// raises an exception on the chosen table and event ("INSERT", "UPDATE",
// "DELETE") while the object lives. `condicion` narrows it (a Boolean over
// NEW./OLD. columns; empty: every row).
class FallaInyectada
{
public:
    FallaInyectada(const QSqlDatabase &db, const QString &tabla, const QString &evento, const QString &condicion = {})
        : m_db(db), m_nombre(QStringLiteral("TRG_FALLA_") + tabla)
    {
        if (!Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'E_FALLA_PRUEBA'")).toInt())
            Db::execDdl(m_db, QStringLiteral("CREATE EXCEPTION E_FALLA_PRUEBA 'falla de prueba'"));
        const QString si = condicion.isEmpty() ? QString() : QStringLiteral("IF (%1) THEN ").arg(condicion);
        Db::execDdl(m_db, QStringLiteral("CREATE TRIGGER %1 FOR %2 BEFORE %3 AS BEGIN %4EXCEPTION E_FALLA_PRUEBA; END")
                              .arg(m_nombre, tabla, evento, si));
    }
    ~FallaInyectada() { Db::execDdl(m_db, QStringLiteral("DROP TRIGGER %1").arg(m_nombre)); }
    FallaInyectada(const FallaInyectada &) = delete;
    FallaInyectada &operator=(const FallaInyectada &) = delete;

private:
    QSqlDatabase m_db;
    QString m_nombre;
};
