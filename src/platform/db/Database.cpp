#include "Database.h"
#include "EngineStatus.h"

#include "TarvoFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>

#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <ibase.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Db {

DbError::DbError(const QString &message, int sqlCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode)
{
}

DbError DbError::forUser(const QString &message, int sqlCode)
{
    DbError e(message, sqlCode);
    e.m_forUser = true;
    return e;
}

Credentials Credentials::current()
{
    Credentials c{QStringLiteral("sysdba"), QStringLiteral("plumbtree")};
    const QString user = qEnvironmentVariable("ISC_USER");
    const QString password = qEnvironmentVariable("ISC_PASSWORD");
    if (!user.isEmpty())
        c.user = user;
    if (!password.isEmpty())
        c.password = password;
    return c;
}

namespace {

QString installDir()
{
    static const char *const candidates[] = {
        "/usr/lib/x86_64-linux-gnu/firebird/3.0",
        "/usr/lib/aarch64-linux-gnu/firebird/3.0",
        "/usr/lib/firebird/3.0",
    };
    for (const char *c : candidates)
        if (QFileInfo::exists(QString::fromLatin1(c) + QStringLiteral("/firebird.msg")))
            return QString::fromLatin1(c);
    return {};
}

DbError errorOf(const QSqlError &e, const QString &context = {})
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    return DbError(text, e.nativeErrorCode().toInt());
}

QString quoted(QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The embedded engines of several processes share one lock table per
// database file, kept in the lock folder. The last process to leave a file
// removes its table; a process arriving at that very moment can build a
// second table beside the one being removed, and then neither process sees
// the other's locks: both take the same voucher number, both write the same
// page, and a committed voucher is lost. So arriving (attach) and leaving
// (detach) take turns across processes through a lock on a file of ours in
// the lock folder, and a process leaves in turn at exit too, where its
// connections are closed by destructors we do not call.
class EngineGate
{
public:
    static EngineGate &instance()
    {
        static EngineGate *gate = new EngineGate;   // alive until the process ends
        return *gate;
    }

    void enter()
    {
        m_mutex.lock();
        if (m_depth++ == 0)
            lockFile();
    }
    void leave()
    {
        if (--m_depth == 0 && m_fd >= 0)
            ::flock(m_fd, LOCK_UN);
        m_mutex.unlock();
    }
    // Called once a process has a connection: at exit the gate is taken and
    // kept; the system lets it go when the process is gone.
    void holdAtExit()
    {
        static std::once_flag once;
        std::call_once(once, [] { std::atexit([] { instance().enter(); }); });
    }

private:
    void lockFile()
    {
        if (m_fd < 0) {
            const QByteArray lock = qgetenv("FIREBIRD_LOCK");
            if (lock.isEmpty())
                return;
            m_fd = ::open((lock + "/corvela-turnos").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (m_fd < 0)
                return;
        }
        // A process that hangs while holding its turn must not stop every
        // other one for good: after half a minute we go on without it.
        for (int waited = 0; waited < 30000; waited += 5) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            QThread::msleep(5);
        }
        qWarning("corvela: otro proceso no cedió el turno de conexión en 30 s; se sigue sin él");
    }

    std::recursive_mutex m_mutex;
    int m_depth = 0;
    int m_fd = -1;
};

struct GateTurn
{
    explicit GateTurn(const QString &path) : active(!isServerPath(path))
    {
        if (active)
            EngineGate::instance().enter();
    }
    ~GateTurn()
    {
        if (active)
            EngineGate::instance().leave();
    }
    GateTurn(const GateTurn &) = delete;
    GateTurn &operator=(const GateTurn &) = delete;
    bool active;
};

} // namespace

QString statusText(const ISC_STATUS *status)
{
    QString text;
    const ISC_STATUS *p = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

DbError statusError(const ISC_STATUS *status, const QString &context)
{
    const QString text = statusText(status);
    return DbError(context.isEmpty() ? text : context + QStringLiteral(": ") + text, int(isc_sqlcode(status)));
}

void prepareEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // A child process (the invoicing program, a test's second process)
    // inherits the settings of its parent and keeps them.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD") && !qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString root = TarvoFolder::file(QStringLiteral("firebird"));
    const QString lock = root + QStringLiteral("/lock");
    QDir().mkpath(lock);
    QFile conf(root + QStringLiteral("/firebird.conf"));
    const QByteArray wanted =
        "# Several programs share one database file.\n"
        "ServerMode = SuperClassic\n"
        "# Each attachment keeps its own page cache in this mode: 2048 pages\n"
        "# (32 MB at 16 KB) holds a year's journal indexes of a busy company.\n"
        "DefaultDbCachePages = 2048\n"
        "# Sorts of a balance or an index rebuild stay in memory.\n"
        "TempCacheLimit = 256M\n";
    if (!conf.exists() || (conf.open(QIODevice::ReadOnly) && conf.readAll() != wanted)) {
        conf.close();
        if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            conf.write(wanted);
    }
    conf.close();
    // The engine reads its messages and character sets from its root folder.
    const QString install = installDir();
    if (!install.isEmpty()) {
        for (const char *entry : {"firebird.msg", "intl", "plugins"}) {
            const QString link = root + QLatin1Char('/') + QLatin1String(entry);
            if (!QFileInfo(link).exists() && !QFileInfo(link).isSymLink())
                QFile::link(install + QLatin1Char('/') + QLatin1String(entry), link);
        }
    }
    qputenv("FIREBIRD", QFile::encodeName(root));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
}

bool isServerPath(const QString &path)
{
    // "host:/path", "host/3050:/path"; a one-letter prefix would be a drive.
    const int colon = path.indexOf(QLatin1Char(':'));
    if (colon <= 1)
        return false;
    const QString host = path.left(colon);
    return !host.contains(QLatin1Char('\\')) && !host.startsWith(QLatin1Char('/'))
        && !host.startsWith(QLatin1Char('.'));
}

void createDatabase(const QString &path)
{
    prepareEngine();
    if (!isServerPath(path)) {
        if (QFileInfo::exists(path))
            throw DbError(QStringLiteral("La base de datos ya existe: %1").arg(path));
        QDir().mkpath(QFileInfo(path).absolutePath());
    }
    const Credentials c = Credentials::current();
    const QString target = isServerPath(path) ? path : QFileInfo(path).absoluteFilePath();
    const QByteArray sql = (QStringLiteral("CREATE DATABASE ") + quoted(target) + QStringLiteral(" USER ")
                            + quoted(c.user) + QStringLiteral(" PASSWORD ") + quoted(c.password)
                            + QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8"))
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const GateTurn turn(path);
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
        throw statusError(status);
    EngineGate::instance().holdAtExit();
    if (isc_detach_database(status, &db))
        throw statusError(status);
}

isc_db_handle attachRaw(const QString &path, const QByteArray &extra)
{
    prepareEngine();
    const Credentials c = Credentials::current();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(char(isc_dpb_user_name), c.user.toUtf8());
    add(char(isc_dpb_password), c.password.toUtf8());
    add(char(isc_dpb_lc_ctype), "UTF8");
    dpb.append(extra);
    const QByteArray target = (isServerPath(path) ? path : QFileInfo(path).absoluteFilePath()).toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const GateTurn turn(path);
    if (isc_attach_database(status, 0, target.constData(), &db, short(dpb.size()), dpb.constData()))
        throw statusError(status, QStringLiteral("attach"));
    EngineGate::instance().holdAtExit();
    return db;
}

bool detachRaw(isc_db_handle &db, ISC_STATUS *status)
{
    ISC_STATUS_ARRAY own{};
    const GateTurn turn(QString{});
    return isc_detach_database(status ? status : own, &db) == 0;
}

void removeLeftover(const QString &path)
{
    prepareEngine();
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0)
        return;
    // The engine names the shared tables of a database file (locks, monitor,
    // events) after the file's device and inode, each as eight bytes in
    // memory order. A process killed while it held such a table can leave it
    // locked for good; the next file given the same inode would inherit it
    // and hang. They go with the file.
    auto bytes = [](quint64 v) {
        QByteArray b(8, '\0');
        for (int i = 0; i < 8; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b.toHex();
    };
    const QString suffix = QLatin1Char('_') + QString::fromLatin1(bytes(quint64(st.st_dev)) + bytes(quint64(st.st_ino)));
    const GateTurn turn(path);
    const QDir lock(QFile::decodeName(qgetenv("FIREBIRD_LOCK")));
    if (!lock.path().isEmpty())
        for (const QString &entry : lock.entryList(QDir::Files | QDir::Hidden))
            if (entry.endsWith(suffix))
                QFile::remove(lock.filePath(entry));
    QFile::remove(path);
}

void asyncWrites(const QString &path)
{
    // One attachment with isc_dpb_force_write 0 turns them off for the file.
    const char noForcedWrites[] = {char(isc_dpb_force_write), 1, 0};
    isc_db_handle db = attachRaw(path, QByteArray(noForcedWrites, sizeof noForcedWrites));
    detachRaw(db);
}

void dropDatabase(const QString &path)
{
    isc_db_handle db = 0;
    try {
        db = attachRaw(path);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("No se pudo abrir %1 para borrarla: %2").arg(path, e.message()), e.sqlCode());
    }
    ISC_STATUS_ARRAY status{};
    const GateTurn turn(path);
    if (isc_drop_database(status, &db)) {
        detachRaw(db);
        throw statusError(status, QStringLiteral("No se pudo borrar la base de datos %1").arg(path));
    }
}

bool databaseExists(const QString &path)
{
    if (!isServerPath(path))
        return QFileInfo::exists(path);
    const QString name = QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = declare(name, path);
        ok = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QSqlDatabase declare(const QString &connectionName, const QString &path)
{
    prepareEngine();
    if (QSqlDatabase::contains(connectionName))
        close(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    const Credentials c = Credentials::current();
    db.setDatabaseName(isServerPath(path) ? path : QFileInfo(path).absoluteFilePath());
    db.setUserName(c.user);
    db.setPassword(c.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    return db;
}

QSqlDatabase open(const QString &connectionName, const QString &path)
{
    if (path.trimmed().isEmpty())
        throw DbError(QStringLiteral("No hay dirección de base de datos para %1").arg(connectionName));
    if (!isServerPath(path) && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("No existe la base de datos: %1").arg(path));
    QSqlDatabase db = declare(connectionName, path);
    if (!db.isValid())
        throw DbError(QStringLiteral("El controlador de Firebird (QIBASE) no está instalado"));
    const GateTurn turn(path);
    if (!db.open())
        throw errorOf(db.lastError());
    EngineGate::instance().holdAtExit();
    return db;
}

void close(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        const GateTurn turn(db.databaseName());
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlDatabase database(const QString &connectionName)
{
    return QSqlDatabase::database(connectionName, false);
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("La conexión %1 no está abierta").arg(db.connectionName()));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw errorOf(q.lastError());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw errorOf(q.lastError());
    return q;
}

bool next(QSqlQuery &q)
{
    // A statement without result columns (EXECUTE BLOCK without RETURNS) has
    // nothing to fetch; asking the driver to fetch it crashes.
    if (q.at() == QSql::BeforeFirstRow && q.record().isEmpty())
        return false;
    if (q.next())
        return true;
    const QSqlError e = q.lastError();
    if (e.isValid() && e.type() != QSqlError::NoError)
        throw errorOf(e);
    return false;
}

Statement::Statement(const QSqlDatabase &db, const QString &sql, const QString &context)
    : m_query(db), m_context(context)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("La conexión %1 no está abierta").arg(db.connectionName()));
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw errorOf(m_query.lastError(), m_context);
}

void Statement::run(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    if (!m_query.exec())
        throw errorOf(m_query.lastError(), m_context);
}

QString insertSql(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = exec(db, sql, values);
    return next(q) ? q.value(0) : QVariant();
}

void execDdl(const QSqlDatabase &db, const QString &ddl)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("La conexión %1 no está abierta").arg(db.connectionName()));
    QSqlQuery q(db);
    // Outside an explicit transaction the driver commits the statement itself.
    if (!q.exec(ddl))
        throw errorOf(q.lastError());
}

QString valueText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        // CHAR(n) is blank-padded; trailing blanks carry no meaning here.
        while (!s.isEmpty() && s.back() == QLatin1Char(' '))
            s.chop(1);
        return s;
    }
    return v.toString();
}

QString text(const QSqlQuery &q, int column) { return valueText(q.value(column)); }
QString text(const QSqlQuery &q, const QString &column) { return valueText(q.value(column)); }
QString blobText(const QSqlQuery &q, int column) { return valueText(q.value(column)); }
double number(const QSqlQuery &q, int column) { return q.value(column).toDouble(); }
double number(const QSqlQuery &q, const QString &column) { return q.value(column).toDouble(); }

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    if (!m_db.isOpen())
        throw DbError(QStringLiteral("La conexión %1 no está abierta").arg(m_db.connectionName()));
    if (!m_db.transaction()) {
        // The driver refuses a second transaction on a connection without
        // saying why.
        const QSqlError e = m_db.lastError();
        if (e.isValid() && !(e.databaseText().trimmed().isEmpty() && e.text().trimmed().isEmpty()))
            throw errorOf(e);
        throw DbError(QStringLiteral("La conexión %1 ya tiene una transacción abierta").arg(m_db.connectionName()));
    }
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (!m_db.commit()) {
        const DbError e = errorOf(m_db.lastError());
        m_db.rollback();
        m_open = false;
        throw e;
    }
    m_open = false;
}

void Transaction::rollback()
{
    if (m_open)
        m_db.rollback();
    m_open = false;
}

} // namespace Db
