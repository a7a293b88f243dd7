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

// An attachment through the C API with the current credentials; `extra` is
// appended to its parameter block. Throws DbError.
isc_db_handle attachRaw(const QString &path, const QByteArray &extra = {});
// Ends an attachment of attachRaw(); false with the engine's words in
// `status` (when given) if the engine refused.
bool detachRaw(isc_db_handle &db, ISC_STATUS *status = nullptr);

} // namespace Db
