#pragma once
#include "Schema.h"

// The asset register, and the demo's assets with their plates in the ledger.
void registerAssetsSchema(Db::SchemaRegistry &r);
