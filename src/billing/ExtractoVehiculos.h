#pragma once
#include "BalanceReports.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The vehicle statement ("EXTRACTO"): per vehicle, the trip sheets of the
// period with their deductions, passengers and fares, and every ledger
// movement of its plate. Reads the accounting and the vehicles databases.
namespace ExtractoVehiculos {

struct Opciones
{
    QString compania;
    QString prefijo = QStringLiteral("11");   // "Recaudo": accounts starting with it
    QDate desde, hasta;                       // both whole days
    // By plate when set; otherwise the internal numbers desde..hasta.
    QString placa;
    int vehiculoInicial = 1, vehiculoFinal = 9999;
};

// Throws Inmuebles::Error on bad input.
BalanceReports::Informe informe(const QSqlDatabase &contabilidad, const QSqlDatabase &vehiculos, const Opciones &o);

} // namespace ExtractoVehiculos
