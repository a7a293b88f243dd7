#pragma once
#include "Schema.h"

// The invoice tables of the invoicing program: one header row per invoice and
// its lines.
void registerInvoicingSchema(Db::SchemaRegistry &r);
