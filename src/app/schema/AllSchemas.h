#pragma once
#include "Schema.h"

// Every table, column, view and procedure of the accounting database, in the
// order they are created. Each subsystem adds its registration here.
Db::SchemaRegistry accountingSchema();
Db::SchemaRegistry vehiclesSchema();
