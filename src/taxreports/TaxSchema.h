#pragma once
#include "Schema.h"

// The database objects of the exogenous formats.
void registerTaxSchema(Db::SchemaRegistry &registry);
