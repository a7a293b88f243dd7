#include "CellValue.h"

#include <charconv>
#include <cmath>

namespace Xlsx {

CellValue CellValue::fromText(const QString &text)
{
    CellValue v;
    v.m_type = Type::Text;
    v.m_text = text;
    return v;
}

CellValue CellValue::fromNumber(double number)
{
    CellValue v;
    v.m_type = Type::Number;
    v.m_number = number;
    return v;
}

CellValue CellValue::fromDate(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return {};
    CellValue v;
    v.m_type = Type::Date;
    v.m_date = date;
    v.m_time = time;
    return v;
}

CellValue CellValue::fromBool(bool value)
{
    CellValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

QString CellValue::toString() const
{
    switch (m_type) {
    case Type::Empty:
        return {};
    case Type::Text:
        return m_text;
    case Type::Number:
        return plainNumber(m_number);
    case Type::Date: {
        QString s = m_date.toString(QStringLiteral("dd/MM/yyyy"));
        if (m_time.isValid() && m_time != QTime(0, 0))
            s += m_time.toString(QStringLiteral(" HH:mm:ss"));
        return s;
    }
    case Type::Bool:
        return m_bool ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
    }
    return {};
}

bool CellValue::operator==(const CellValue &o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Type::Empty:
        return true;
    case Type::Text:
        return m_text == o.m_text;
    case Type::Number:
        return m_number == o.m_number;
    case Type::Date:
        return m_date == o.m_date
               && (m_time.isValid() ? m_time : QTime(0, 0)) == (o.m_time.isValid() ? o.m_time : QTime(0, 0));
    case Type::Bool:
        return m_bool == o.m_bool;
    }
    return false;
}

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    // Spreadsheets keep 15 significant digits on screen: 0.1 + 0.2 shows 0.3.
    const double shown = QString::number(value, 'g', 15).toDouble();
    if (shown == 0)
        return QStringLiteral("0");
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, shown, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

} // namespace Xlsx
