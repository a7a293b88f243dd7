#include "StartupRepair.h"

#include "CoreSchema.h"
#include "Database.h"

namespace StartupRepair {

QVector<Db::SchemaObject> fixedRepairs()
{
    using O = Db::SchemaObject;
    return {
        {O::Table, QStringLiteral("PAISES"), QStringLiteral("PAISES"), paisesDdl()},
        {O::Table, QStringLiteral("CIUDADESPAISES"), QStringLiteral("CIUDADESPAISES"), ciudadesPaisesDdl()},
        {O::Column, QStringLiteral("TERCEROS"), QStringLiteral("NITE"),
         QStringLiteral("ALTER TABLE TERCEROS ADD NITE VARCHAR(25)")},
        {O::Column, QStringLiteral("TERCEROS"), QStringLiteral("PAIS"),
         QStringLiteral("ALTER TABLE TERCEROS ADD PAIS INTEGER")},
        {O::Column, QStringLiteral("AUXILIARCARTERA"), QStringLiteral("FECHAVENCIMIENTO"),
         QStringLiteral("ALTER TABLE AUXILIARCARTERA ADD FECHAVENCIMIENTO TIMESTAMP")},
        {O::Column, QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("FECHAVENCIMIENTO"),
         QStringLiteral("ALTER TABLE MOVIMIENTOCONTABLE ADD FECHAVENCIMIENTO TIMESTAMP")},
        {O::Column, QStringLiteral("MOVIMIENTOCONTABLE"), QStringLiteral("NUMEROVH"),
         QStringLiteral("ALTER TABLE MOVIMIENTOCONTABLE ADD NUMEROVH INTEGER")},
        // A table of that name counts as well as a view: either way nothing is created.
        {O::View, QStringLiteral("FORMATODIANMOVIMIENTO2"), QStringLiteral("FORMATODIANMOVIMIENTO2"),
         formatoDianMovimiento2Ddl()},
    };
}

Outcome run(QSqlDatabase db, const Db::SchemaRegistry &registry)
{
    Outcome out;
    Db::SelfRepair repair(db);
    try {
        // One run over both lists, so that a repair of a table the database
        // lost waits until the registry has created that table.
        repair.ensureAll(fixedRepairs() + registry.objects(), &out.created, &out.pending);
    } catch (const Db::DbError &e) {
        out.error = e.message();
    }
    return out;
}

} // namespace StartupRepair
