#pragma once
#include "Schema.h"

// The database objects of the ledgers and the year-end closing.
void registerLedgerSchema(Db::SchemaRegistry &registry);
