#pragma once
#include "Schema.h"

#include <QString>

// Creates a new database file (or server database) and gives it every object
// of the registry; the accounting one also gets its seed rows. Throws Db::DbError.
//
// A database appears under its name only when whole. An embedded one is built
// under buildingPath() and renamed at the end (a killed run leaves that file,
// which the next run replaces). A server one is marked while it is built and
// removed when the build fails; one left marked by a killed run is removed
// and built again by the next creation.
void createAccountingDatabase(const QString &path, const Db::SchemaRegistry &schema, bool demo);
void createVehiclesDatabase(const QString &path, const Db::SchemaRegistry &schema, bool demo);

// Where an embedded database is built: ".NAME.creando" beside it.
QString buildingPath(const QString &path);
