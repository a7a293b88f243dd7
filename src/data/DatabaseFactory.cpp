#include "DatabaseFactory.h"

#include "Database.h"
#include "Demo.h"
#include "Seed.h"
#include "VehiclesDemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// A server database under construction carries this generator until its
// last step; a run killed half-way leaves it for the next one to see.
const QString kUnfinished = QStringLiteral("CREACION_INCOMPLETA");

void fillDatabase(const QString &path, const Db::SchemaRegistry &schema, const std::function<void(QSqlDatabase)> &fill,
                  bool marked)
{
    const QString name = QStringLiteral("crear-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        QSqlDatabase db = Db::open(name, path);
        if (marked)
            Db::execDdl(db, QStringLiteral("CREATE GENERATOR ") + kUnfinished);
        Db::SelfRepair(db).ensureAll(schema.objects());
        fill(db);
        if (marked)
            Db::execDdl(db, QStringLiteral("DROP GENERATOR ") + kUnfinished);
    } catch (...) {
        Db::close(name);
        throw;
    }
    Db::close(name);
}

// A server database left by a creation that did not finish: still marked,
// or without a single table of its own (killed before the mark was made).
bool unfinishedServerDatabase(const QString &path)
{
    const QString name = QStringLiteral("probar-") + QUuid::createUuid().toString(QUuid::Id128);
    bool unfinished = false;
    try {
        QSqlDatabase db = Db::open(name, path);
        Db::SelfRepair probe(db);
        unfinished = probe.generatorExists(kUnfinished)
            || Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
                       .toInt() == 0;
    } catch (...) {
        Db::close(name);
        throw;
    }
    Db::close(name);
    return unfinished;
}

// An embedded database is built under a name of its own beside the target
// and takes the target's name only when whole, so a run killed at any moment
// leaves no database under that name. A server database cannot be renamed
// from here: it is marked while it is built, removed when the build fails,
// and a marked one left by a killed run is removed by the next creation.
void build(const QString &path, const Db::SchemaRegistry &schema, const std::function<void(QSqlDatabase)> &fill)
{
    if (Db::isServerPath(path)) {
        if (Db::databaseExists(path)) {
            if (!unfinishedServerDatabase(path))
                throw Db::DbError(QStringLiteral("La base de datos ya existe: %1").arg(path));
            Db::dropDatabase(path);
        }
        Db::createDatabase(path);
        try {
            fillDatabase(path, schema, fill, true);
        } catch (...) {
            try {
                Db::dropDatabase(path);
            } catch (const Db::DbError &) {
                // The build's own failure is the one reported; the mark stays for the next run.
            }
            throw;
        }
        return;
    }
    const QFileInfo target(path);
    if (target.exists())
        throw Db::DbError(QStringLiteral("La base de datos ya existe: %1").arg(path));
    QDir().mkpath(target.absolutePath());
    const QString building = buildingPath(path);
    Db::removeLeftover(building);   // left by a run that was killed
    Db::createDatabase(building);
    try {
        fillDatabase(building, schema, fill, false);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    if (!QFile::rename(building, target.absoluteFilePath())) {
        QFile::remove(building);
        throw Db::DbError(QStringLiteral("No se pudo dar el nombre %1 a la base creada").arg(path));
    }
}

} // namespace

QString buildingPath(const QString &path)
{
    const QFileInfo target(path);
    return target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".creando"));
}

void createAccountingDatabase(const QString &path, const Db::SchemaRegistry &schema, bool demo)
{
    build(path, schema, [demo, &schema](QSqlDatabase db) {
        seedNewDatabase(db);
        if (!demo)
            return;
        loadDemoData(db);
        for (const Db::SchemaRegistry::DemoLoader &load : schema.demos())
            load(db);
    });
}

void createVehiclesDatabase(const QString &path, const Db::SchemaRegistry &schema, bool demo)
{
    build(path, schema, [demo](QSqlDatabase db) {
        if (demo)
            loadVehiclesDemo(db);
    });
}
