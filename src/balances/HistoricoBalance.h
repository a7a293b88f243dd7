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
// single month (CIERRE "0000"), its label, and BALANCES replaced by the
// snapshot's rows. The detailed balances are left as the last preparation
// wrote them. One transaction. Throws BalanceError when there is no such
// snapshot.
void recargar(const QSqlDatabase &db, const QString &compania, int ano, int mes);

} // namespace HistoricoBalance
