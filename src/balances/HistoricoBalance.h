#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The monthly snapshots of the balance (BALANCEHISTORICO, BALANCEHISTORICOT).
namespace HistoricoBalance {

struct Periodo
{
    int ano = 0;
    int mes = 0;
    QString texto() const;   // "2015 - 03"
};

// The company's stored snapshots, newest first.
QVector<Periodo> periodos(const QSqlDatabase &db, const QString &compania);

// Makes a snapshot the current fiscal balance: the period parameters of that
// single month (CIERRE "0000"), its label, BALANCES and BALANCESDETALLADOT
// from the snapshot; the detail by plate and by cost centre, which have no
// snapshot, are emptied so that no other period's detail stays behind. One
// transaction. Throws BalanceError when there is no such snapshot.
void recargar(const QSqlDatabase &db, const QString &compania, int ano, int mes);

} // namespace HistoricoBalance
