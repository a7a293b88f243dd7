#pragma once
#include "AcumuladoCuentas.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statements of the balance tables (BALANCES, BALANCESNIIF, the detailed
// tables and the monthly snapshots). Every value is bound.
namespace TablasBalance {

// One prepared INSERT reused for every row.
class Insercion
{
public:
    Insercion(const QSqlDatabase &db, const QString &tabla, const QStringList &columnas);
    void fila(const QVariantList &valores);
    int filas() const { return m_filas; }

private:
    QSqlQuery m_query;
    int m_filas = 0;
};

// Deletes the company's rows of a table; returns how many went.
int borrar(const QSqlDatabase &db, const QString &tabla, const QString &compania);
void borrarHistorico(const QSqlDatabase &db, const QString &compania, int ano, int periodo);

// A plan of the whole chart, by code.
QHash<QString, CuentaPlan> leerPlan(const QSqlDatabase &db);

// The company's rows of BALANCES (or BALANCESNIIF) in code order.
QVector<FilaBalance> leerBalance(const QSqlDatabase &db, const QString &compania, bool niif = false);

// Writes rows into BALANCES (with CUENTANIIF) or BALANCESNIIF.
void escribirBalance(const QSqlDatabase &db, const QString &compania, const QVector<FilaBalance> &filas,
                     bool niif = false);

void escribirUltimoBalance(const QSqlDatabase &db, const QString &compania, const QString &texto);

// The text of a bound value for messages.
QString ano4(int ano);
QString periodo2(int mes);

} // namespace TablasBalance
