#include "TestDb.h"

#include "AllSchemas.h"
#include "DatabaseFactory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <cstdlib>

namespace TestDb {

namespace {

[[noreturn]] void fail(const QString &what, const Db::DbError &e)
{
    std::fprintf(stderr, "TestDb: %s: %s\n", qPrintable(what), qPrintable(e.message()));
    std::abort();
}

} // namespace

QString tarvoDir()
{
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/corvela-test-XXXXXX"));
        // A server runs as its own user and must be able to write here.
        QFile::setPermissions(d->path(), QFileDevice::Permissions(0x7777));
        qputenv("TARVO_DIR", QFile::encodeName(d->path()));
        return d;
    }();
    return dir->path();
}

bool usingServer() { return !qEnvironmentVariableIsEmpty("CORVELA_TEST_SERVER"); }

QString pathFor(const QString &fileName)
{
    const QString file = tarvoDir() + QLatin1Char('/') + fileName;
    if (usingServer())
        return qEnvironmentVariable("CORVELA_TEST_SERVER") + QLatin1Char(':') + file;
    return file;
}

QString newAccounting(const QString &fileName, bool demo)
{
    const QString path = pathFor(fileName);
    try {
        createAccountingDatabase(path, accountingSchema(), demo);
    } catch (const Db::DbError &e) {
        fail(QStringLiteral("crear ") + path, e);
    }
    return path;
}

QString newVehicles(const QString &fileName, bool demo)
{
    const QString path = pathFor(fileName);
    try {
        createVehiclesDatabase(path, vehiclesSchema(), demo);
    } catch (const Db::DbError &e) {
        fail(QStringLiteral("crear ") + path, e);
    }
    return path;
}

QString newEmpty(const QString &fileName)
{
    const QString path = pathFor(fileName);
    try {
        Db::createDatabase(path);
    } catch (const Db::DbError &e) {
        fail(QStringLiteral("crear ") + path, e);
    }
    return path;
}

Connection::Connection(const QString &path)
    : m_name(QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128))
{
    try {
        Db::open(m_name, path);
    } catch (const Db::DbError &e) {
        fail(QStringLiteral("abrir ") + path, e);
    }
}

Connection::~Connection() { Db::close(m_name); }

QSqlDatabase Connection::db() const { return Db::database(m_name); }

} // namespace TestDb
