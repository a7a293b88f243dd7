#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// The demo chart of accounts on its own, for databases that need a realistic
// chart without the rest of the demo (benchmarks, tests).
namespace DemoData {

struct ChartAccount
{
    QString cuenta;
    bool posting = false;      // MOVIMIENTO 'S'
    bool third = false;        // lines carry a third party
    bool costCentre = false;   // lines carry a cost centre
    bool vehicles = false;     // lines carry a plate
    QString auxiliary;         // TIPOAUXILIAR: N, T, C, A (payables), B (receivables)
};

// Writes the chart into PLANUNICOCUENTAS (in the caller's transaction, if
// any) and returns its accounts in chart order.
QVector<ChartAccount> writeDemoChart(QSqlDatabase db);

// The demo's cost-centre codes, and writes them into CENTROCOSTO.
QStringList demoCostCentres();
void writeDemoCostCentres(QSqlDatabase db);

} // namespace DemoData
