#pragma once
#include "Schema.h"

// Columns the master-data windows add to the core tables.
void registerMasterDataSchema(Db::SchemaRegistry &registry);
