#include "IntegracionBalance.h"

#include "Database.h"
#include "TablasBalance.h"

#include <QSqlError>
#include <QSqlQuery>

namespace IntegracionBalance {

QVector<Compania> companias(const QSqlDatabase &otra)
{
    QVector<Compania> out;
    QSqlQuery q = Db::exec(otra, QStringLiteral("SELECT CODIGOCOMPANIA, NOMBRE FROM COMPANIA ORDER BY NOMBRE"));
    while (Db::next(q))
        out.append({Db::text(q, 0), Db::text(q, 1)});
    return out;
}

Resultado integrar(const QSqlDatabase &actual, const QString &compania, const QSqlDatabase &otra,
                   const QString &otraCompania)
{
    struct Fila
    {
        QString cuenta;
        QVariant movimiento, nivel;
        double inicial, debito, credito, saldo;
    };
    QVector<Fila> filas;
    {
        QSqlQuery q = Db::exec(otra, QStringLiteral("SELECT CUENTA, MOVIMIENTO, NIVEL, SALDOINICIAL, MOVIMIENTODEBITO, "
                                                    "MOVIMIENTOCREDITO, SALDO FROM BALANCES WHERE CODIGOCOMPANIA = ?"),
                               {otraCompania});
        while (Db::next(q)) {
            auto texto = [&q](int c) { return q.value(c).isNull() ? QVariant() : QVariant(Db::text(q, c)); };
            filas.append({Db::text(q, 0), texto(1), texto(2), Db::number(q, 3), Db::number(q, 4), Db::number(q, 5),
                          Db::number(q, 6)});
        }
    }

    Resultado r;
    Db::Transaction tr(actual);
    QSqlQuery sumar(actual);
    sumar.prepare(QStringLiteral("UPDATE BALANCES SET SALDOINICIAL = COALESCE(SALDOINICIAL, 0) + ?, "
                                 "MOVIMIENTODEBITO = COALESCE(MOVIMIENTODEBITO, 0) + ?, "
                                 "MOVIMIENTOCREDITO = COALESCE(MOVIMIENTOCREDITO, 0) + ?, "
                                 "SALDO = COALESCE(SALDO, 0) + ? WHERE CODIGOCOMPANIA = ? AND CUENTA = ?"));
    TablasBalance::Insercion agregar(actual, QStringLiteral("BALANCES"),
                                     {QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("CUENTA"),
                                      QStringLiteral("MOVIMIENTO"), QStringLiteral("NIVEL"),
                                      QStringLiteral("SALDOINICIAL"), QStringLiteral("MOVIMIENTODEBITO"),
                                      QStringLiteral("MOVIMIENTOCREDITO"), QStringLiteral("SALDO")});
    for (const Fila &f : filas) {
        const QVariantList v = {f.inicial, f.debito, f.credito, f.saldo, compania, f.cuenta};
        for (int i = 0; i < v.size(); ++i)
            sumar.bindValue(i, v.at(i));
        if (!sumar.exec())
            throw Db::DbError(sumar.lastError().databaseText().trimmed(), sumar.lastError().nativeErrorCode().toInt());
        if (sumar.numRowsAffected() > 0) {
            ++r.sumadas;
        } else {
            agregar.fila({compania, f.cuenta, f.movimiento, f.nivel, f.inicial, f.debito, f.credito, f.saldo});
            ++r.agregadas;
        }
    }
    tr.commit();
    return r;
}

QString mensajeTermino()
{
    return QStringLiteral("TERMINO CORECTAMENTE!!!!! Esta Operacion no se debe \" REPETIR \"");
}

} // namespace IntegracionBalance
