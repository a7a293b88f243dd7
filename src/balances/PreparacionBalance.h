#pragma once
#include "AcumuladoCuentas.h"
#include "PeriodoBalance.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

struct ResultadoPreparacion
{
    PeriodoBalance periodo;
    int cuentas = 0;          // rows of BALANCES
    int terceros = 0;         // rows of BALANCESDETALLADOT
    int tercerosPlaca = 0;    // rows of BALANCESDETALLADOTP
    int centrosCosto = 0;     // rows of BALANCESDETALLADOC
    int historico = 0;        // rows of BALANCEHISTORICO written (one-month ranges only)
    double debitos = 0;       // the period's debits and credits over all lines that count
    double creditos = 0;
};

// The balance preparation (">> Preparar "): rebuilds BALANCES, the detailed
// tables and, for a one-month range, that month's snapshots, for one company
// and period, from the lines that count for the fiscal balance (see
// BalanceSchema.h). The lines are read by one grouped query; the roll-up runs
// in memory and the rows are written with prepared statements.
//
// All of it is one transaction whose last write is COMPANIA.ULTIMOBALANCE: a
// failure at any step leaves the previous balance, its label and its period
// parameters exactly as they were.
class PreparacionBalance
{
public:
    explicit PreparacionBalance(QSqlDatabase db);

    // The status text of each step ("Borrando Detallado", "Sube Saldos
    // Iniciales Cuentas"...). An exception thrown from it abandons the
    // preparation like any other failure.
    std::function<void(const QString &estado)> progreso;

    // Throws BalanceError (bad company) or Db::DbError.
    ResultadoPreparacion preparar(const QString &compania, const PeriodoBalance &periodo);

    // "&Anterior": empty when the balance prepared last is the chosen period,
    // else "No igual al Preparado [" + period text + "]".
    static QString verificarAnterior(const QString &ultimoBalance, const PeriodoBalance &periodo);

    // The voucher types left out of the fiscal balance of the period: the
    // company's IFRS-only types and, unless the period is "con cierre", the
    // closing voucher type (the working year).
    static QStringList tiposExcluidos(const QSqlDatabase &db, const QString &compania, const PeriodoBalance &periodo);

private:
    void paso(const QString &estado);

    QSqlDatabase m_db;
};
