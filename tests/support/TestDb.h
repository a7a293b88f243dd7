#pragma once
#include "Database.h"

#include <QString>

// Fresh databases for tests. Each test process gets its own Tarvo folder in a
// temporary directory (TARVO_DIR is set to it). With CORVELA_TEST_SERVER=host
// in the environment the same databases are made on that Firebird server
// ("host:/tmp/.../x.fdb") instead of opened with the embedded engine.
namespace TestDb {

QString tarvoDir();                              // the process's temporary Tarvo folder
QString pathFor(const QString &fileName);        // a database path in it (server form when asked)
bool usingServer();

// A new accounting database with the whole schema and seed rows (and the demo
// data when demo is true). Returns its path. Fails the process on error.
// Embedded databases are copies of a model built once per process, or once
// per run in $CORVELA_TEST_TEMPLATES when set; the temporary Tarvo folder
// (0700) goes when the program ends.
QString newAccounting(const QString &fileName, bool demo = false);
QString newVehicles(const QString &fileName, bool demo = false);
// An empty database (no tables).
QString newEmpty(const QString &fileName);

// The chart accounts and cost centres a test posts to, added as posting
// accounts (MOVIMIENTO 'S') and active cost centres when they are missing:
// the voucher writer refuses any other.
void cuentasDeMovimiento(const QSqlDatabase &db, const QStringList &cuentas);
void centrosDeCosto(const QSqlDatabase &db, const QStringList &centros);

// Opens path under a unique connection name, closed again by the destructor.
class Connection
{
public:
    explicit Connection(const QString &path);
    ~Connection();
    QSqlDatabase db() const;
    QString name() const { return m_name; }

private:
    QString m_name;
};

} // namespace TestDb
