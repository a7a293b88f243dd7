#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <memory>

class QTemporaryFile;
class QDataStream;

namespace Rpt {

// Records read forward, one at a time, with named values.
class RecordSource
{
public:
    virtual ~RecordSource() = default;
    // Column names (known once the source is open; may be empty before the
    // first record for a list).
    virtual QStringList fields() const = 0;
    // Moves to the next record; false at the end (or on an error, see errorString()).
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // Back before the first record. False when the source cannot go back.
    virtual bool canRewind() const { return false; }
    virtual bool rewind() { return false; }
    virtual QString errorString() const { return {}; }
};

// Rows held in memory (tests, computed reports).
class ListSource : public RecordSource
{
public:
    explicit ListSource(QVector<QVariantMap> rows);
    ListSource(QStringList fields, QVector<QVariantList> rows);   // compact form for many rows

    QStringList fields() const override { return m_fields; }
    bool next() override;
    QVariant value(int column) const override;
    bool canRewind() const override { return true; }
    bool rewind() override { m_row = -1; return true; }

private:
    QStringList m_fields;
    QVector<QVariantMap> m_maps;
    QVector<QVariantList> m_lists;
    qsizetype m_row = -1;
};

// A forward-only query (as Db::exec returns it). Text values come back
// without the blank padding of CHAR columns. Going back runs the query again
// with the same bound values.
class SqlSource : public RecordSource
{
public:
    explicit SqlSource(QSqlQuery query);
    // Runs sql with bound values through Db::exec (throws Db::DbError).
    SqlSource(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

    QStringList fields() const override { return m_fields; }
    bool next() override;
    QVariant value(int column) const override;
    bool canRewind() const override { return true; }
    bool rewind() override;
    QString errorString() const override { return m_error; }

private:
    QSqlQuery m_query;
    QStringList m_fields;
    QString m_error;
};

// Reads another source once and keeps what it read in a temporary file, so
// the records can be read again (for the pass that counts pages) without
// holding them in memory.
class SpoolSource : public RecordSource
{
public:
    explicit SpoolSource(RecordSource &inner);
    ~SpoolSource() override;

    QStringList fields() const override { return m_inner.fields(); }
    bool next() override;
    QVariant value(int column) const override;
    bool canRewind() const override { return true; }
    bool rewind() override;
    QString errorString() const override;

private:
    RecordSource &m_inner;
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<QDataStream> m_stream;
    bool m_replaying = false;
    bool m_innerDone = false;
    QVariantList m_current;
    QString m_error;
};

} // namespace Rpt
