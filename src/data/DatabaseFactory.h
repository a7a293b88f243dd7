#pragma once
#include "Schema.h"

#include <QString>

// Creates a new database file (or server database) and gives it every object
// of the registry; the accounting one also gets its seed rows. Throws Db::DbError.
void createAccountingDatabase(const QString &path, const Db::SchemaRegistry &schema, bool demo);
void createVehiclesDatabase(const QString &path, const Db::SchemaRegistry &schema, bool demo);
