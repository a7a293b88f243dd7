#pragma once
#include "Database.h"

#include <ibase.h>

// The engine's own words for a failed call of its C API.
namespace Db {

// The messages of a status vector, one per line.
QString statusText(const ISC_STATUS *status);
// The same as a DbError with the status's SQLCODE; `context` (when given)
// goes before the text, as "context: text".
DbError statusError(const ISC_STATUS *status, const QString &context = {});

} // namespace Db
