#pragma once
#include "Schema.h"

// The rental register and its billing parameters, the students' recurring
// charges, and the demo's contracts and school.
void registerBillingSchema(Db::SchemaRegistry &r);
