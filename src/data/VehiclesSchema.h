#pragma once
#include "Schema.h"

// The tables this system reads from a transport company's dispatch database.
void registerVehiclesSchema(Db::SchemaRegistry &registry);
