/*
 * Keeps the ordered schema list that subsystems fill through SchemaRegistry, and brings a live
 * database up to it through SelfRepair. Every probe compares upper-cased names against trimmed
 * system-table names, so a registered name matches whatever its case. ensureAll first reorders the
 * list with inDependencyOrder, then passes each entry to ensure. ensure probes with exists,
 * consults the entry's impedimentos, and then runs the entry's DDL, or cambiarClave for a primary
 * key. A refused statement propagates as the DbError that stops the pass, and the objects made
 * before it stay created.
 */
#include "Schema.h"

#include "Database.h"

#include <QHash>
#include <QSqlQuery>

namespace Db {

// Builds the Spanish label that ensureAll puts in created and ensure puts in pending. Table and
// View take it from table, the other kinds from name, and a PrimaryKey shows its column list as
// registered.
QString SchemaObject::describe() const
{
    switch (kind) {
    case Table: return QStringLiteral("tabla ") + table;
    case Column: return QStringLiteral("columna ") + table + QLatin1Char('.') + name;
    case View: return QStringLiteral("vista ") + table;
    case Procedure: return QStringLiteral("procedimiento ") + name;
    case Generator: return QStringLiteral("generador ") + name;
    case Index: return QStringLiteral("índice ") + name;
    case PrimaryKey: return QStringLiteral("clave primaria de ") + table + QStringLiteral(" (") + name + QLatin1Char(')');
    }
    // Reached only for a kind value outside the enum; the bare name is used.
    return name;
}

void SchemaRegistry::addTable(const QString &table, const QString &ddl)
{
    // Table and View store their name in both table and name, so exists and inDependencyOrder can
    // key on table for them.
    m_objects.append({SchemaObject::Table, table, table, ddl});
}
void SchemaRegistry::addColumn(const QString &table, const QString &column, const QString &ddl)
{
    m_objects.append({SchemaObject::Column, table, column, ddl});
}
void SchemaRegistry::addView(const QString &view, const QString &ddl)
{
    m_objects.append({SchemaObject::View, view, view, ddl});
}
void SchemaRegistry::addProcedure(const QString &name, const QString &ddl)
{
    // A procedure has no table: exists probes it by name, and inDependencyOrder may delay it by
    // its kind, not by a table.
    m_objects.append({SchemaObject::Procedure, QString(), name, ddl});
}
void SchemaRegistry::addGenerator(const QString &name)
{
    // The statement is built from the name, so the caller supplies no DDL for a generator.
    m_objects.append({SchemaObject::Generator, QString(), name, QStringLiteral("CREATE GENERATOR ") + name});
}
void SchemaRegistry::addIndex(const QString &table, const QString &name, const QString &ddl)
{
    m_objects.append({SchemaObject::Index, table, name, ddl});
}
void SchemaRegistry::addUniqueIndex(const QString &table, const QString &name, const QString &ddl,
                                    std::function<QStringList(const QSqlDatabase &)> impedimentos)
{
    // Stored with the same kind as addIndex; only the impedimentos check, which ensure runs before
    // the DDL, sets it apart.
    m_objects.append({SchemaObject::Index, table, name, ddl, std::move(impedimentos)});
}

void SchemaRegistry::addPrimaryKey(const QString &table, const QString &columnas,
                                   std::function<void(const QSqlDatabase &)> preparar)
{
    // The column list goes in name and ddl stays empty, because ensure routes this kind to
    // cambiarClave, which builds its own statements.
    m_objects.append({SchemaObject::PrimaryKey, table, columnas, QString(), {}, std::move(preparar)});
}

namespace {

// Turns the registered list into the form primaryKey returns, so the two compare as ordered lists:
// " id , Linea," becomes ["ID", "LINEA"], and the empty piece is skipped.
QStringList columnasClave(const QString &columnas)
{
    QStringList out;
    for (const QString &c : columnas.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << c.trimmed().toUpper();
    return out;
}

} // namespace

// Every probe and DDL statement of this object goes through this one connection.
SelfRepair::SelfRepair(QSqlDatabase db)
    : m_db(std::move(db))
{
}

// System-table names are CHAR(31) (or longer on newer servers), blank-padded.
bool SelfRepair::relationExists(const QString &name) const
{
    // An invalid QVariant from scalar means no row matched, so a valid one is read as existence.
    return scalar(m_db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = ?"),
                  {name.toUpper()})
        .isValid();
}

bool SelfRepair::columnExists(const QString &table, const QString &column) const
{
    // Both the relation and the field must match, because the same column name may appear in
    // several relations.
    return scalar(m_db,
                  QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE TRIM(RDB$RELATION_NAME) = ? "
                                 "AND TRIM(RDB$FIELD_NAME) = ?"),
                  {table.toUpper(), column.toUpper()})
        .isValid();
}

bool SelfRepair::procedureExists(const QString &name) const
{
    return scalar(m_db, QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE TRIM(RDB$PROCEDURE_NAME) = ?"),
                  {name.toUpper()})
        .isValid();
}

bool SelfRepair::generatorExists(const QString &name) const
{
    return scalar(m_db, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = ?"),
                  {name.toUpper()})
        .isValid();
}

bool SelfRepair::indexExists(const QString &name) const
{
    // An index is looked up by name alone; its table is not checked.
    return scalar(m_db, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE TRIM(RDB$INDEX_NAME) = ?"),
                  {name.toUpper()})
        .isValid();
}

QStringList SelfRepair::primaryKey(const QString &table) const
{
    QStringList out;
    // Joins the primary-key constraint to the segments of its index and sorts them by position, so
    // a key on (ID, LINEA) comes back as ["ID", "LINEA"] and compares in order with columnasClave.
    QSqlQuery q = exec(m_db,
                       QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN "
                                      "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
                                      "TRIM(C.RDB$RELATION_NAME) = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                      "ORDER BY S.RDB$FIELD_POSITION"),
                       {table.toUpper()});
    while (next(q))
        out << text(q, 0).trimmed();
    return out;
}

bool SelfRepair::exists(const SchemaObject &o) const
{
    switch (o.kind) {
    case SchemaObject::Table:
    case SchemaObject::View: return relationExists(o.table);
    case SchemaObject::Column: return columnExists(o.table, o.name);
    case SchemaObject::Procedure: return procedureExists(o.name);
    case SchemaObject::Generator: return generatorExists(o.name);
    case SchemaObject::Index: return indexExists(o.name);
    // A table that is not there yet gets its key with its creation.
    case SchemaObject::PrimaryKey: return !relationExists(o.table) || primaryKey(o.table) == columnasClave(o.name);
    }
    // Only an out-of-range kind gets here, and it counts as missing.
    return false;
}

bool SelfRepair::ensure(const SchemaObject &o, QStringList *pending)
{
    // Present objects are left untouched, so running the whole list again on an up-to-date
    // database creates nothing.
    if (exists(o))
        return false;
    // Checked only once the object is known to be missing. Any returned line keeps the object out,
    // and false is returned so ensureAll does not count it. The lines go to pending after a "No se
    // creó ..." heading, or are dropped when pending is null.
    if (o.impedimentos) {
        const QStringList lines = o.impedimentos(m_db);
        if (!lines.isEmpty()) {
            if (pending)
                *pending << QStringLiteral("No se creó %1:").arg(o.describe()) << lines;
            return false;
        }
    }
    // exists has already found the key missing or different here, so changing it always counts as
    // a creation.
    if (o.kind == SchemaObject::PrimaryKey) {
        cambiarClave(o);
        return true;
    }
    execDdl(m_db, o.ddl);
    return true;
}

// The order matters. preparar runs first so the rows can meet the new key. The current key
// constraint, if any, is then dropped by the name read from the system tables, and only then is
// the new key added, since a table holds a single primary key.
void SelfRepair::cambiarClave(const SchemaObject &o)
{
    if (o.preparar)
        o.preparar(m_db);
    const QVariant restriccion = scalar(m_db,
                                        QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                                       "WHERE TRIM(RDB$RELATION_NAME) = ? AND RDB$CONSTRAINT_TYPE = "
                                                       "'PRIMARY KEY'"),
                                        {o.table.toUpper()});
    if (restriccion.isValid())
        execDdl(m_db, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(o.table, valueText(restriccion).trimmed()));
    // The column list is rebuilt through columnasClave, so the statement names trimmed,
    // upper-cased columns joined by ", ".
    execDdl(m_db, QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(o.table, columnasClave(o.name).join(QStringLiteral(", "))));
}

// Example, on a database lacking T and V, with entries 0 COLUMN T.X, 1 VIEW V, 2 TABLE T and 3
// COLUMN U.Y: tableEntry gives T→2 and lastShape is 3. Entry 0 waits on 2 and entry 1 waits on 3,
// so the output is TABLE T, COLUMN T.X, COLUMN U.Y, VIEW V.
QVector<SchemaObject> SelfRepair::inDependencyOrder(const QVector<SchemaObject> &objects) const
{
    // Where each table is created (its first entry), and the last entry that
    // shapes a table.
    QHash<QString, int> tableEntry;
    // Starting at -1 means a list with no table or column entry delays no view or procedure.
    int lastShape = -1;
    for (int i = 0; i < objects.size(); ++i) {
        const SchemaObject &o = objects[i];
        // Only the first Table entry for a name counts, keyed upper-cased like the probes.
        if (o.kind == SchemaObject::Table && !tableEntry.contains(o.table.toUpper()))
            tableEntry.insert(o.table.toUpper(), i);
        if (o.kind == SchemaObject::Table || o.kind == SchemaObject::Column)
            lastShape = i;
    }
    // A column or index of a missing table that a later entry creates waits
    // for that entry. A missing view or procedure, which may read any table,
    // waits until every table and column has been seen. Everything else keeps
    // its place.
    QVector<QVector<int>> waiting(objects.size());       // columns and indexes
    QVector<QVector<int>> waitingLate(objects.size());   // views and procedures
    QVector<SchemaObject> out;
    out.reserve(objects.size());
    for (int i = 0; i < objects.size(); ++i) {
        const SchemaObject &o = objects[i];
        if (o.kind == SchemaObject::Column || o.kind == SchemaObject::Index) {
            const int entry = tableEntry.value(o.table.toUpper(), -1);
            // Deferred only when the creating entry comes later and the table is really absent; a
            // column of an existing table, or of one created earlier in the list, keeps its place.
            if (entry > i && !relationExists(o.table)) {
                waiting[entry].append(i);
                continue;
            }
        } else if ((o.kind == SchemaObject::View || o.kind == SchemaObject::Procedure) && i < lastShape && !exists(o)) {
            waitingLate[lastShape].append(i);
            continue;
        }
        out.append(o);
        // Every deferred entry waits on a later index, so each is emitted exactly once, right
        // after the entry it waited on and in its original relative order, and the output has the
        // size of the input.
        for (int w : std::as_const(waiting[i]))
            out.append(objects[w]);
        for (int w : std::as_const(waitingLate[i]))
            out.append(objects[w]);
    }
    return out;
}

int SelfRepair::ensureAll(const QVector<SchemaObject> &objects, QStringList *created, QStringList *pending)
{
    // Counts only entries for which ensure returned true. Objects kept out by impedimentos go to
    // pending instead. When ensure throws, created already lists the objects made before it.
    int count = 0;
    for (const SchemaObject &o : inDependencyOrder(objects)) {
        if (ensure(o, pending)) {
            ++count;
            if (created)
                created->append(o.describe());
        }
    }
    return count;
}

} // namespace Db
