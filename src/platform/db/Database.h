#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

// Access to the Firebird databases. One code path serves both kinds of path:
// a plain file path opens the file with the embedded engine, "host:/path" or
// "host/port:/path" goes to a Firebird server.
namespace Db {

inline const QString kMain = QStringLiteral("TarvoNi");        // accounting database
inline const QString kVehicles = QStringLiteral("Despachos");  // vehicles (dispatch) database

// A database failure: the engine's text and its SQLCODE (-803 duplicate key...).
class DbError : public std::runtime_error
{
public:
    DbError(const QString &message, int sqlCode = 0);
    // A refusal our own code has already put in the user's words (it keeps
    // the engine's code, so callers can still tell a conflict).
    static DbError forUser(const QString &message, int sqlCode);
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    bool isForUser() const { return m_forUser; }

private:
    QString m_message;
    int m_sqlCode;
    bool m_forUser = false;
};

struct Credentials
{
    QString user;
    QString password;
    // "sysdba"/"plumbtree" unless ISC_USER / ISC_PASSWORD say otherwise.
    static Credentials current();
};

// Points the embedded engine at our configuration (shared-file mode, lock
// folder inside the Tarvo folder). Every process sharing a file must call it
// before its first connection; open() and createDatabase() do.
void prepareEngine();

bool isServerPath(const QString &path);

// Creates an empty database (page size 16384, UTF8). Throws DbError.
void createDatabase(const QString &path);
bool databaseExists(const QString &path);   // embedded: file exists; server: can connect
// Removes a database (file or server database); nobody may be connected to
// it. Throws DbError.
void dropDatabase(const QString &path);
// Removes an embedded database file that a killed process left behind (a
// half-built or half-restored one) together with the engine's shared tables
// of that file. Nobody may be attached to it.
void removeLeftover(const QString &path);
// Turns the database's synchronous writes off (for throw-away databases:
// benchmarks, test models). Throws DbError.
void asyncWrites(const QString &path);

// Opens (or reopens) the named connection on path. Throws DbError.
QSqlDatabase open(const QString &connectionName, const QString &path);
// Adds the named connection without connecting it.
QSqlDatabase declare(const QString &connectionName, const QString &path);
void close(const QString &connectionName);
QSqlDatabase database(const QString &connectionName = kMain);

// Runs one statement with bound values; throws DbError when it is refused.
// Reads are forward-only.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Moves to the next row like QSqlQuery::next(), but a failure raised while
// the row is fetched (a conversion error, a division by zero on row 5) throws
// DbError instead of looking like the end of the rows. Every row loop reads
// through it: while (Db::next(q)) { ... }
bool next(QSqlQuery &q);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Schema change: runs outside any open transaction and commits at once.
void execDdl(const QSqlDatabase &db, const QString &ddl);

// One statement prepared once and run many times with bound values (bulk
// inserts, loads). Throws DbError when it is refused; `context` (a table, a
// step) goes before the engine's text.
class Statement
{
public:
    Statement(const QSqlDatabase &db, const QString &sql, const QString &context = {});
    void run(const QVariantList &values);
    void finish() { m_query.finish(); }

private:
    QSqlQuery m_query;
    QString m_context;
};
// "INSERT INTO table (c1, c2) VALUES (?, ?)".
QString insertSql(const QString &table, const QStringList &columns);

// Typed reads. CHAR columns come back blank-padded and text BLOBs as bytes.
QString text(const QSqlQuery &q, int column);
QString text(const QSqlQuery &q, const QString &column);
QString blobText(const QSqlQuery &q, int column);
double number(const QSqlQuery &q, int column);
double number(const QSqlQuery &q, const QString &column);
QString valueText(const QVariant &v);   // any value as display text (trimmed text, decoded BLOB)

// A transaction as a scope: commit() makes it stick, leaving the scope
// without commit() (an exception, an early return) rolls it back.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();
    QSqlDatabase database() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace Db
