#pragma once
#include "Schema.h"

// The budget table, and the demo's budget for its open year.
void registerBudgetSchema(Db::SchemaRegistry &r);
