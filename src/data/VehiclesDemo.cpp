#include "VehiclesDemo.h"
void loadVehiclesDemo(QSqlDatabase) {}
