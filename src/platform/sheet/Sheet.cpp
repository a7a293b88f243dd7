#include "Sheet.h"

#include "SerialDate.h"

#include <cmath>

namespace Xlsx {

namespace {

const QDate kDayZero(1899, 12, 30);

qint64 formulaKey(int row, int col) { return (qint64(row) << 16) | col; }

} // namespace

Sheet::Sheet(const QString &name) : m_name(name) {}

Sheet::Cell *Sheet::cellFor(int row, int col) { return &m_rows[row][col]; }

const Sheet::Cell *Sheet::cellAt(int row, int col) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    const auto c = r->second.find(col);
    return c == r->second.end() ? nullptr : &c->second;
}

quint16 Sheet::intern(const CellStyle &style)
{
    const qsizetype i = m_styles.indexOf(style);
    if (i >= 0)
        return quint16(i);
    if (m_styles.size() >= 65535)
        return 0;   // far beyond what any workbook here uses
    m_styles.append(style);
    return quint16(m_styles.size() - 1);
}

Sheet::Column &Sheet::columnFor(int col) { return m_columns[col]; }

void Sheet::setText(int row, int col, const QString &text) { setValue(row, col, CellValue::fromText(text)); }

void Sheet::setNumber(int row, int col, double number) { setValue(row, col, CellValue::fromNumber(number)); }

void Sheet::setDate(int row, int col, const QDate &date, const QTime &time)
{
    if (!inside(row, col))
        return;
    setValue(row, col, CellValue::fromDate(date, time));
    if (!SerialDate::isDateFormat(style(row, col).numFmt))
        setFormat(row, col, QStringLiteral("dd/mm/yyyy"));
}

void Sheet::setValue(int row, int col, const CellValue &value)
{
    if (!inside(row, col))
        return;
    if (!m_formulas.empty())
        m_formulas.erase(formulaKey(row, col));
    if (value.isEmpty() && !cellAt(row, col))
        return;
    Cell *c = cellFor(row, col);
    c->type = value.type();
    c->text.clear();
    c->number = 0;
    switch (value.type()) {
    case CellValue::Type::Empty:
        break;
    case CellValue::Type::Text:
        c->text = value.text();
        break;
    case CellValue::Type::Number:
        c->number = value.number();
        break;
    case CellValue::Type::Date:
        c->number = double(kDayZero.daysTo(value.date()));
        if (value.time().isValid())
            c->number += value.time().msecsSinceStartOfDay() / 86400000.0;
        break;
    case CellValue::Type::Bool:
        c->number = value.boolean() ? 1 : 0;
        break;
    }
}

void Sheet::clear(int row, int col) { setValue(row, col, CellValue()); }

CellValue Sheet::value(int row, int col) const
{
    const Cell *c = cellAt(row, col);
    if (!c)
        return {};
    switch (c->type) {
    case CellValue::Type::Empty:
        return {};
    case CellValue::Type::Text:
        return CellValue::fromText(c->text);
    case CellValue::Type::Number:
        return CellValue::fromNumber(c->number);
    case CellValue::Type::Date: {
        const double whole = std::floor(c->number);
        const int ms = int(std::llround((c->number - whole) * 86400000.0));
        return CellValue::fromDate(kDayZero.addDays(qint64(whole)),
                                   ms ? QTime::fromMSecsSinceStartOfDay(ms) : QTime());
    }
    case CellValue::Type::Bool:
        return CellValue::fromBool(c->number != 0);
    }
    return {};
}

QString Sheet::formula(int row, int col) const
{
    const auto it = m_formulas.find(formulaKey(row, col));
    return it == m_formulas.end() ? QString() : it->second;
}

void Sheet::setFormula(int row, int col, const QString &formula)
{
    if (inside(row, col) && !formula.isEmpty())
        m_formulas[formulaKey(row, col)] = formula;
}

void Sheet::setStyle(int row, int col, const CellStyle &style)
{
    if (!inside(row, col))
        return;
    const quint16 s = intern(style);
    if (s == 0 && !cellAt(row, col))
        return;
    cellFor(row, col)->style = s;
}

CellStyle Sheet::style(int row, int col) const
{
    const Cell *c = cellAt(row, col);
    if (c && c->style)
        return m_styles.at(c->style);
    return columnStyle(col);
}

void Sheet::setFormat(int row, int col, const QString &numFmt)
{
    CellStyle s = style(row, col);
    s.numFmt = numFmt == QLatin1String("General") ? QString() : numFmt;
    setStyle(row, col, s);
}

void Sheet::setBold(int row, int col, bool bold)
{
    CellStyle s = style(row, col);
    s.bold = bold;
    setStyle(row, col, s);
}

void Sheet::setFill(int row, int col, const QColor &colour)
{
    CellStyle s = style(row, col);
    s.fill = colour;
    setStyle(row, col, s);
}

void Sheet::setAlignment(int row, int col, Align align)
{
    CellStyle s = style(row, col);
    s.align = align;
    setStyle(row, col, s);
}

void Sheet::setColumnWidth(int col, double width)
{
    if (col >= 1 && col <= MaxColumns && width >= 0 && width <= 255)
        columnFor(col).width = width;
}

double Sheet::columnWidth(int col) const
{
    const auto it = m_columns.find(col);
    return it == m_columns.end() ? 0 : it->second.width;
}

void Sheet::setColumnStyle(int col, const CellStyle &style)
{
    if (col >= 1 && col <= MaxColumns)
        columnFor(col).style = intern(style);
}

CellStyle Sheet::columnStyle(int col) const
{
    const auto it = m_columns.find(col);
    return it == m_columns.end() ? CellStyle() : m_styles.at(it->second.style);
}

void Sheet::setColumnFormat(int col, const QString &numFmt)
{
    CellStyle s = columnStyle(col);
    s.numFmt = numFmt == QLatin1String("General") ? QString() : numFmt;
    setColumnStyle(col, s);
}

void Sheet::setColumnAlignment(int col, Align align)
{
    CellStyle s = columnStyle(col);
    s.align = align;
    setColumnStyle(col, s);
}

int Sheet::lastRow() const
{
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it)
        for (const auto &[col, c] : it->second)
            if (c.type != CellValue::Type::Empty)
                return it->first;
    return 0;
}

int Sheet::lastColumn() const
{
    int last = 0;
    for (const auto &[row, cells] : m_rows)
        for (auto it = cells.rbegin(); it != cells.rend() && it->first > last; ++it)
            if (it->second.type != CellValue::Type::Empty) {
                last = it->first;
                break;
            }
    return last;
}

QString Sheet::cellName(int row, int col)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

} // namespace Xlsx
