#include "RecordSource.h"

#include "Database.h"

#include <QDataStream>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>

namespace Rpt {

// ---- ListSource -----------------------------------------------------------

ListSource::ListSource(QVector<QVariantMap> rows)
    : m_maps(std::move(rows))
{
    QSet<QString> seen;
    for (const QVariantMap &row : m_maps)
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (!seen.contains(it.key())) {
                seen.insert(it.key());
                m_fields.append(it.key());
            }
}

ListSource::ListSource(QStringList fields, QVector<QVariantList> rows)
    : m_fields(std::move(fields)), m_lists(std::move(rows))
{
}

bool ListSource::next()
{
    const qsizetype count = m_lists.isEmpty() ? m_maps.size() : m_lists.size();
    if (m_row + 1 >= count) {
        m_row = count;
        return false;
    }
    ++m_row;
    return true;
}

QVariant ListSource::value(int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    if (!m_lists.isEmpty())
        return m_row >= 0 && m_row < m_lists.size() ? m_lists.at(m_row).value(column) : QVariant();
    return m_row >= 0 && m_row < m_maps.size() ? m_maps.at(m_row).value(m_fields.at(column)) : QVariant();
}

// ---- SqlSource ------------------------------------------------------------

SqlSource::SqlSource(QSqlQuery query)
    : m_query(std::move(query))
{
    const QSqlRecord rec = m_query.record();
    for (int i = 0; i < rec.count(); ++i)
        m_fields.append(rec.fieldName(i).toUpper());
}

SqlSource::SqlSource(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
    : SqlSource(Db::exec(db, sql, values))
{
}

bool SqlSource::next()
{
    if (m_query.next())
        return true;
    if (m_query.lastError().isValid())
        m_error = QStringLiteral("Error leyendo los datos del informe: %1").arg(m_query.lastError().text());
    return false;
}

QVariant SqlSource::value(int column) const
{
    QVariant v = m_query.value(column);
    if (v.typeId() == QMetaType::QString && !v.isNull())
        return Db::valueText(v);
    return v;
}

bool SqlSource::rewind()
{
    m_query.finish();
    if (!m_query.exec()) {
        m_error = QStringLiteral("Error leyendo los datos del informe: %1").arg(m_query.lastError().text());
        return false;
    }
    return true;
}

// ---- SpoolSource ----------------------------------------------------------

SpoolSource::SpoolSource(RecordSource &inner)
    : m_inner(inner), m_file(std::make_unique<QTemporaryFile>())
{
    if (m_file->open())
        m_stream = std::make_unique<QDataStream>(m_file.get());
    else
        m_error = QStringLiteral("No se pudo crear el archivo temporal del informe: %1").arg(m_file->errorString());
}

SpoolSource::~SpoolSource() = default;

bool SpoolSource::next()
{
    if (!m_stream)
        return false;
    if (m_replaying) {
        if (m_stream->atEnd())
            return false;
        *m_stream >> m_current;
        return m_stream->status() == QDataStream::Ok;
    }
    if (m_innerDone || !m_inner.next()) {
        m_innerDone = true;
        return false;
    }
    const int n = int(m_inner.fields().size());
    m_current.clear();
    m_current.reserve(n);
    for (int i = 0; i < n; ++i)
        m_current.append(m_inner.value(i));
    *m_stream << m_current;
    return true;
}

QVariant SpoolSource::value(int column) const
{
    return m_current.value(column);
}

bool SpoolSource::rewind()
{
    if (!m_stream)
        return false;
    if (!m_replaying) {
        while (next()) {
        }
        m_replaying = true;
    }
    m_file->flush();
    m_file->seek(0);
    m_stream = std::make_unique<QDataStream>(m_file.get());
    m_current.clear();
    return true;
}

QString SpoolSource::errorString() const
{
    return m_error.isEmpty() ? m_inner.errorString() : m_error;
}

} // namespace Rpt
