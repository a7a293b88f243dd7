#pragma once
#include <QSqlDatabase>

// Vehicles, holders, trip sheets and deductions for the demo vehicles database.
void loadVehiclesDemo(QSqlDatabase db);
