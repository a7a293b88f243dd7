#include "DatabaseFactory.h"

#include "Database.h"
#include "Demo.h"
#include "Seed.h"
#include "VehiclesDemo.h"

#include <QUuid>

namespace {

template<typename Fill>
void build(const QString &path, const Db::SchemaRegistry &schema, Fill fill)
{
    Db::createDatabase(path);
    const QString name = QStringLiteral("crear-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        QSqlDatabase db = Db::open(name, path);
        Db::SelfRepair(db).ensureAll(schema.objects());
        fill(db);
    } catch (...) {
        Db::close(name);
        throw;
    }
    Db::close(name);
}

} // namespace

void createAccountingDatabase(const QString &path, const Db::SchemaRegistry &schema, bool demo)
{
    build(path, schema, [demo](QSqlDatabase db) {
        seedNewDatabase(db);
        if (demo)
            loadDemoData(db);
    });
}

void createVehiclesDatabase(const QString &path, const Db::SchemaRegistry &schema, bool demo)
{
    build(path, schema, [demo](QSqlDatabase db) {
        if (demo)
            loadVehiclesDemo(db);
    });
}
