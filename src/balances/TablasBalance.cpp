#include "TablasBalance.h"

#include "Database.h"
#include "Format.h"

#include <QSqlError>

namespace TablasBalance {

Insercion::Insercion(const QSqlDatabase &db, const QString &tabla, const QStringList &columnas) : m_query(db)
{
    QStringList marcas;
    for (qsizetype i = 0; i < columnas.size(); ++i)
        marcas << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    if (!m_query.prepare(sql))
        throw Db::DbError(m_query.lastError().text(), m_query.lastError().nativeErrorCode().toInt());
}

void Insercion::fila(const QVariantList &valores)
{
    for (int i = 0; i < valores.size(); ++i)
        m_query.bindValue(i, valores.at(i));
    if (!m_query.exec()) {
        const QSqlError e = m_query.lastError();
        const QString texto = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed();
        throw Db::DbError(texto, e.nativeErrorCode().toInt());
    }
    ++m_filas;
}

int borrar(const QSqlDatabase &db, const QString &tabla, const QString &compania)
{
    // The table name is one of ours, never user text.
    QSqlQuery q = Db::exec(db, QStringLiteral("DELETE FROM %1 WHERE CODIGOCOMPANIA = ?").arg(tabla), {compania});
    return q.numRowsAffected();
}

void borrarHistorico(const QSqlDatabase &db, const QString &compania, int ano, int periodo)
{
    for (const char *t : {"BALANCEHISTORICO", "BALANCEHISTORICOT"})
        Db::exec(db, QStringLiteral("DELETE FROM %1 WHERE CODIGOCOMPANIA = ? AND ANO = ? AND PERIODO = ?")
                         .arg(QString::fromLatin1(t)),
                 {compania, ano4(ano), periodo2(periodo)});
}

QHash<QString, CuentaPlan> leerPlan(const QSqlDatabase &db)
{
    QHash<QString, CuentaPlan> plan;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CUENTA, MOVIMIENTO, NIVEL, CUENTANIIF, NIVELNIIF "
                                              "FROM PLANUNICOCUENTAS"));
    while (Db::next(q))
        plan.insert(Db::text(q, 0), {Db::text(q, 1), Db::text(q, 2), Db::text(q, 3), Db::text(q, 4)});
    return plan;
}

QVector<FilaBalance> leerBalance(const QSqlDatabase &db, const QString &compania, bool niif)
{
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT CUENTA, MOVIMIENTO, NIVEL, SALDOINICIAL, MOVIMIENTODEBITO, MOVIMIENTOCREDITO%1 "
                           "FROM %2 WHERE CODIGOCOMPANIA = ? ORDER BY CUENTA")
                .arg(niif ? QString() : QStringLiteral(", CUENTANIIF"),
                     niif ? QStringLiteral("BALANCESNIIF") : QStringLiteral("BALANCES")),
        {compania});
    QVector<FilaBalance> filas;
    while (Db::next(q)) {
        FilaBalance f;
        f.cuenta = Db::text(q, 0);
        f.movimiento = Db::text(q, 1);
        f.nivel = Db::text(q, 2);
        f.cifras = {Db::number(q, 3), Db::number(q, 4), Db::number(q, 5)};
        if (!niif)
            f.cuentaNiif = Db::text(q, 6);
        filas.append(f);
    }
    return filas;
}

void escribirBalance(const QSqlDatabase &db, const QString &compania, const QVector<FilaBalance> &filas, bool niif)
{
    QStringList columnas = {QStringLiteral("CODIGOCOMPANIA"), QStringLiteral("CUENTA"), QStringLiteral("SALDOINICIAL"),
                            QStringLiteral("MOVIMIENTODEBITO"), QStringLiteral("MOVIMIENTOCREDITO"),
                            QStringLiteral("MOVIMIENTO"), QStringLiteral("NIVEL"), QStringLiteral("SALDO")};
    if (!niif)
        columnas << QStringLiteral("CUENTANIIF");
    Insercion ins(db, niif ? QStringLiteral("BALANCESNIIF") : QStringLiteral("BALANCES"), columnas);
    auto texto = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    for (const FilaBalance &f : filas) {
        const Cifras c = f.cifras.redondeadas();
        QVariantList v = {compania, f.cuenta, c.saldoInicial, c.debito, c.credito, texto(f.movimiento),
                          texto(f.nivel.left(1)), Fmt::Round2(c.saldo())};
        if (!niif)
            v << texto(f.cuentaNiif.left(16));
        ins.fila(v);
    }
}

void escribirUltimoBalance(const QSqlDatabase &db, const QString &compania, const QString &texto)
{
    Db::exec(db, QStringLiteral("UPDATE COMPANIA SET ULTIMOBALANCE = ? WHERE CODIGOCOMPANIA = ?"),
             {texto.left(120), compania});
}

QString ano4(int ano) { return QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0')); }
QString periodo2(int mes) { return QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')); }

} // namespace TablasBalance
