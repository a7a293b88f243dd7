#include "HistoricoBalance.h"

#include "Database.h"
#include "PeriodoBalance.h"
#include "TablasBalance.h"

namespace HistoricoBalance {

QString Periodo::texto() const
{
    return TablasBalance::ano4(ano) + QStringLiteral(" - ") + TablasBalance::periodo2(mes);
}

QVector<Periodo> periodos(const QSqlDatabase &db, const QString &compania)
{
    QVector<Periodo> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT DISTINCT ANO, PERIODO FROM BALANCEHISTORICO "
                                              "WHERE CODIGOCOMPANIA = ? ORDER BY ANO DESC, PERIODO DESC"),
                           {compania});
    while (Db::next(q))
        out.append({Db::text(q, 0).toInt(), Db::text(q, 1).toInt()});
    return out;
}

void recargar(const QSqlDatabase &db, const QString &compania, int ano, int mes)
{
    const PeriodoBalance p = PeriodoBalance::calcular(ano, mes, mes);
    const QVariantList clave = {compania, TablasBalance::ano4(ano), TablasBalance::periodo2(mes)};
    Db::Transaction tr(db);
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM BALANCEHISTORICO WHERE CODIGOCOMPANIA = ? AND ANO = ? "
                                      "AND PERIODO = ?"),
                   clave)
            .toInt() == 0)
        throw BalanceError(QStringLiteral("No hay balance guardado de %1").arg(p.texto));
    p.escribir(db, compania);
    TablasBalance::borrar(db, QStringLiteral("BALANCES"), compania);
    Db::exec(db, QStringLiteral("INSERT INTO BALANCES (CODIGOCOMPANIA, CUENTA, SALDOINICIAL, MOVIMIENTODEBITO, "
                                "MOVIMIENTOCREDITO, MOVIMIENTO, NIVEL, SALDO, CUENTANIIF) "
                                "SELECT CODIGOCOMPANIA, CUENTA, SALDOI, MD, MC, MOVIMIENTO, NIVEL, SALDO, TRIM(CUENTA) "
                                "FROM BALANCEHISTORICO WHERE CODIGOCOMPANIA = ? AND ANO = ? AND PERIODO = ?"),
             clave);
    TablasBalance::escribirUltimoBalance(db, compania, p.texto);
    tr.commit();
}

} // namespace HistoricoBalance
