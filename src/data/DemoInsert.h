#pragma once
#include "Database.h"

#include <QStringList>

namespace DemoData {

// One prepared INSERT reused for every row of a demo table; a row with the
// wrong number of values is refused before it reaches the engine.
class Insert
{
public:
    Insert(const QSqlDatabase &db, const QString &table, const QStringList &columns)
        : m_statement(db, Db::insertSql(table, columns), QStringLiteral("Demo ") + table), m_table(table),
          m_columns(int(columns.size()))
    {
    }
    // Columns as one list separated by commas.
    Insert(const QSqlDatabase &db, const QString &table, const QString &columns)
        : Insert(db, table, split(columns))
    {
    }
    void row(const QVariantList &values)
    {
        if (values.size() != m_columns)
            throw Db::DbError(QStringLiteral("Demo %1: %2 valores para %3 columnas")
                                  .arg(m_table).arg(values.size()).arg(m_columns));
        m_statement.run(values);
        ++m_rows;
    }
    int rows() const { return m_rows; }

private:
    static QStringList split(const QString &columns)
    {
        QStringList out;
        for (const QString &c : columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << c.trimmed();
        return out;
    }
    Db::Statement m_statement;
    QString m_table;
    int m_columns;
    int m_rows = 0;
};

} // namespace DemoData
