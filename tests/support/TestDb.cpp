#include "TestDb.h"

#include "AllSchemas.h"
#include "DatabaseFactory.h"
#include "Demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUuid>

#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <memory>
#include <unistd.h>

namespace TestDb {

namespace {

[[noreturn]] void fail(const QString &what, const Db::DbError &e)
{
    std::fprintf(stderr, "TestDb: %s: %s\n", qPrintable(what), qPrintable(e.message()));
    std::abort();
}

std::unique_ptr<QTemporaryDir> &folder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// Runs when the application object goes (after the test object): closes what
// the tests left open, stops the embedded engine and removes the folder.
void removeFolder()
{
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::database(name, false).close();
    fb_shutdown(0, fb_shutrsn_app_stopped);
    folder().reset();
}

// The folder is the test's own (0700). A Firebird server runs as its own user
// and must create its files here: then the folder is shared with the server's
// group only; where that group cannot be given, with others, without listing.
void restrictFolder(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!usingServer())
        return;
    const struct group *g = getgrnam("firebird");
    const QByteArray native = QFile::encodeName(path);
    if (g && chown(native.constData(), uid_t(-1), g->gr_gid) == 0) {
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                        | QFileDevice::ExeGroup);
        return;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                    | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Where the models live: $CORVELA_TEST_TEMPLATES when set (scripts/test sets
// it to one new folder per run, so that the test programs of a run share
// them), else the process's own folder.
QString modelFolder()
{
    const QString shared = qEnvironmentVariable("CORVELA_TEST_TEMPLATES");
    return shared.isEmpty() ? tarvoDir() : shared;
}

// A database built once (per run or per process) and copied for every test
// that asks for the same kind: building the schema and the demo takes from
// one to many seconds (each schema change waits for the disk), copying the
// file a few milliseconds. Embedded paths only: a server owns its files and
// its paths may not be ours to copy, so there every test builds its own.
template<typename Build>
QString fromTemplate(const QString &fileName, const QString &kind, Build build)
{
    const QString path = pathFor(fileName);
    if (usingServer()) {
        try {
            build(path);
        } catch (const Db::DbError &e) {
            fail(QStringLiteral("crear ") + path, e);
        }
        return path;
    }
    const QString folder = modelFolder();
    // The demo's year is fixed in each process when it first asks: a process
    // of another year (a run across midnight of 31 December) uses a model of
    // its own year.
    const QString model = folder + QStringLiteral("/modelo-%1-%2.fdb").arg(kind).arg(DemoData::demoYear());
    {
        // One process builds it while the others of the run wait.
        QLockFile lock(model + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock())
            fail(QStringLiteral("bloquear ") + model, Db::DbError(QString::number(int(lock.error()))));
        if (!QFile::exists(model)) {
            const QString building =
                tarvoDir() + QStringLiteral("/construyendo-") + kind + QStringLiteral(".fdb");
            try {
                build(building);
            } catch (const Db::DbError &e) {
                QFile::remove(building);
                fail(QStringLiteral("crear ") + building, e);
            }
            // Test databases need not survive a power cut: without
            // synchronous writes (every copy inherits it) commits do not
            // wait for the disk.
            try {
                Db::asyncWrites(building);
            } catch (const Db::DbError &e) {
                fail(QStringLiteral("escritura asíncrona en ") + building, e);
            }
            if (!QFile::copy(building, model + QStringLiteral(".tmp")) || !QFile::rename(model + QStringLiteral(".tmp"), model))
                fail(QStringLiteral("guardar ") + model, Db::DbError(folder));
            QFile::remove(building);
        }
    }
    if (QFile::exists(path))
        fail(QStringLiteral("crear ") + path, Db::DbError(QStringLiteral("La base de datos ya existe")));
    if (!QFile::copy(model, path))
        fail(QStringLiteral("copiar ") + model, Db::DbError(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace

QString tarvoDir()
{
    std::unique_ptr<QTemporaryDir> &dir = folder();
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/corvela-test-XXXXXX"));
        if (!dir->isValid())
            fail(QStringLiteral("carpeta temporal"), Db::DbError(dir->errorString()));
        restrictFolder(dir->path());
        qputenv("TARVO_DIR", QFile::encodeName(dir->path()));
        if (QCoreApplication::instance())
            qAddPostRoutine(removeFolder);
    }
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
    return fromTemplate(fileName, demo ? QStringLiteral("contabilidad-demo") : QStringLiteral("contabilidad"),
                        [demo](const QString &p) { createAccountingDatabase(p, accountingSchema(), demo); });
}

QString newVehicles(const QString &fileName, bool demo)
{
    return fromTemplate(fileName, demo ? QStringLiteral("vehiculos-demo") : QStringLiteral("vehiculos"),
                        [demo](const QString &p) { createVehiclesDatabase(p, vehiclesSchema(), demo); });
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

void cuentasDeMovimiento(const QSqlDatabase &db, const QStringList &cuentas)
{
    for (const QString &c : cuentas) {
        if (Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM PLANUNICOCUENTAS WHERE CUENTA = ?"), {c}).isValid())
            continue;
        Db::exec(db,
                 QStringLiteral("INSERT INTO PLANUNICOCUENTAS (CUENTA, CUENTANIIF, NIVEL, NIVELNIIF, DESCRIPCION, "
                                "MOVIMIENTO) VALUES (?, ?, '5', '5', ?, 'S')"),
                 {c, c, QStringLiteral("CUENTA ") + c});
    }
}

void centrosDeCosto(const QSqlDatabase &db, const QStringList &centros)
{
    for (const QString &c : centros) {
        if (Db::scalar(db, QStringLiteral("SELECT FIRST 1 1 FROM CENTROCOSTO WHERE CODIGOCENTROCOSTO = ?"), {c}).isValid())
            continue;
        Db::exec(db,
                 QStringLiteral("INSERT INTO CENTROCOSTO (CODIGOCENTROCOSTO, DESCRIPCION) VALUES (?, ?)"),
                 {c, QStringLiteral("CENTRO ") + c});
    }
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
