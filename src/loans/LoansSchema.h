#pragma once
#include "Schema.h"

// The loans of the fund: loans, instalments, the schedule work table, the
// module's parameter row, the members' personal file; and the demo's fund.
void registerLoansSchema(Db::SchemaRegistry &r);
