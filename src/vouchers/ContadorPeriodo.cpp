#include "ContadorPeriodo.h"

#include "Database.h"

namespace ContadorPeriodo {

QString vigencia(const QDate &fecha)
{
    return QStringLiteral("%1%2").arg(fecha.month(), 2, 10, QLatin1Char('0')).arg(fecha.year(), 4, 10, QLatin1Char('0'));
}

int leer(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QString &vig)
{
    const QVariantList clave{compania.trimmed(), tipo.trimmed(), vig};
    // UPDATE first: it takes the row's lock even when another transaction
    // created the row after ours started.
    QSqlQuery u = Db::exec(db, QStringLiteral("UPDATE CONSECUTIVO SET CONSECUTIVO = COALESCE(CONSECUTIVO, 0) "
                                              "WHERE CODIGOCOMPANIA = ? AND CODIGOTIPOCOMPROBANTE = ? AND VIGENCIA = ?"),
                           clave);
    if (u.numRowsAffected() <= 0) {
        try {
            Db::exec(db, QStringLiteral("INSERT INTO CONSECUTIVO (CODIGOCOMPANIA, CODIGOTIPOCOMPROBANTE, VIGENCIA, "
                                        "CONSECUTIVO) VALUES (?, ?, ?, 0)"),
                     clave);
        } catch (const Db::DbError &e) {
            // Another user created the row after our transaction began: the
            // whole transaction has to start again to see it (a conflict).
            if (e.sqlCode() == -803 || e.message().contains(QLatin1String("PRIMARY or UNIQUE KEY")))
                throw Db::DbError(e.message(), -913);
            throw;
        }
        return 0;
    }
    return Db::scalar(db, QStringLiteral("SELECT CONSECUTIVO FROM CONSECUTIVO WHERE CODIGOCOMPANIA = ? AND "
                                         "CODIGOTIPOCOMPROBANTE = ? AND VIGENCIA = ?"),
                      clave)
        .toInt();
}

void fijar(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QString &vig, int valor)
{
    leer(db, compania, tipo, vig);
    Db::exec(db, QStringLiteral("UPDATE CONSECUTIVO SET CONSECUTIVO = ? WHERE CODIGOCOMPANIA = ? AND "
                                "CODIGOTIPOCOMPROBANTE = ? AND VIGENCIA = ?"),
             {valor, compania.trimmed(), tipo.trimmed(), vig});
}

int avanzar(const QSqlDatabase &db, const QString &compania, const QString &tipo, const QString &vig)
{
    const int valor = leer(db, compania, tipo, vig) + 1;
    fijar(db, compania, tipo, vig, valor);
    return valor;
}

} // namespace ContadorPeriodo
