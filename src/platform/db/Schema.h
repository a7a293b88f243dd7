#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The schema of a database as an ordered list of objects. Each subsystem adds
// its own tables, columns, views and procedures; a new database gets them all
// in order, and start-up adds the ones an older database lacks.
namespace Db {

struct SchemaObject
{
    enum Kind { Table, Column, View, Procedure, Generator, Index, PrimaryKey };
    Kind kind;
    QString table;   // the table (Table, Column, View: the relation; Index, PrimaryKey: its table)
    QString name;    // Column: the column; Procedure, Generator, Index: the object;
                     // PrimaryKey: the key's columns in order, comma separated
    QString ddl;     // the statement that creates it (PrimaryKey: unused)
    // What in the data keeps it from being created now (twin rows under a
    // unique index...), one line each; empty: nothing. The object is then
    // left missing and the lines reported, the data left as it is.
    std::function<QStringList(const QSqlDatabase &)> impedimentos = {};
    // PrimaryKey: what the rows need before the key changes (filling a new
    // key column...), run and committed first; it must be safe to run again.
    std::function<void(const QSqlDatabase &)> preparar = {};

    QString describe() const;
};

class SchemaRegistry
{
public:
    void addTable(const QString &table, const QString &ddl);
    void addColumn(const QString &table, const QString &column, const QString &ddl);
    void addView(const QString &view, const QString &ddl);
    void addProcedure(const QString &name, const QString &ddl);
    void addGenerator(const QString &name);
    void addIndex(const QString &table, const QString &name, const QString &ddl);
    // A unique index that data already stored may violate.
    void addUniqueIndex(const QString &table, const QString &name, const QString &ddl,
                        std::function<QStringList(const QSqlDatabase &)> impedimentos);
    // The table's primary key becomes `columnas` (comma separated): an older
    // database whose key differs gets `preparar` run on its rows, then the
    // old key dropped and the new one added. The rows are kept.
    void addPrimaryKey(const QString &table, const QString &columnas,
                       std::function<void(const QSqlDatabase &)> preparar = {});
    void add(const SchemaObject &o) { m_objects.append(o); }
    const QVector<SchemaObject> &objects() const { return m_objects; }

    // Demonstration rows of a subsystem, loaded (in the order added) after
    // the core's demonstration data when a demo database is made (a failure
    // fails the whole creation, which leaves no database behind).
    using DemoLoader = std::function<void(QSqlDatabase)>;
    void addDemo(DemoLoader loader) { m_demos.append(std::move(loader)); }
    const QVector<DemoLoader> &demos() const { return m_demos; }

private:
    QVector<SchemaObject> m_objects;
    QVector<DemoLoader> m_demos;
};

// Probes objects through the system tables and creates the missing ones.
class SelfRepair
{
public:
    explicit SelfRepair(QSqlDatabase db);

    bool relationExists(const QString &name) const;          // table or view
    bool columnExists(const QString &table, const QString &column) const;
    bool procedureExists(const QString &name) const;
    bool generatorExists(const QString &name) const;
    bool indexExists(const QString &name) const;
    // The columns of the table's primary key, in order (empty: none).
    QStringList primaryKey(const QString &table) const;
    bool exists(const SchemaObject &o) const;

    // Creates o when it is missing and nothing in the data keeps it from
    // being created; true when it was created. What keeps it out goes to
    // `pending` (its description, then each line). Throws DbError when the
    // statement is refused.
    bool ensure(const SchemaObject &o, QStringList *pending = nullptr);
    // Ensures every object in order and stops at the first refusal (throws).
    // A column or index of a table that is missing and created by a later
    // entry is ensured right after that entry (a database that lost a table
    // gets it back whole). Returns how many were created; `created` receives
    // their descriptions, `pending` what the data keeps out.
    int ensureAll(const QVector<SchemaObject> &objects, QStringList *created = nullptr, QStringList *pending = nullptr);
    QVector<SchemaObject> inDependencyOrder(const QVector<SchemaObject> &objects) const;

private:
    void cambiarClave(const SchemaObject &o);

    QSqlDatabase m_db;
};

} // namespace Db
