#include "VehiclesSchema.h"
void registerVehiclesSchema(Db::SchemaRegistry &) {}
