#include "ConsoleExport.h"

#include "Database.h"
#include "Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>

#include <algorithm>
#include <cmath>

namespace {

const QString kText = QStringLiteral("@");
const QString kNumber = QStringLiteral("000000");
const QString kDate = QStringLiteral("dd/mm/yyyy");

bool isNumeric(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

double ConsoleExport::displayWidth(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::QDate:
        return 10;
    case QMetaType::QDateTime:
        return 19;
    case QMetaType::QTime:
        return 8;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return 11;
    case QMetaType::Double:
    case QMetaType::Float:
        return 15;
    default:
        break;
    }
    const int length = field.length();
    return length > 0 ? std::clamp(length, 1, 100) : 20;
}

QList<ConsoleExport::Column> ConsoleExport::columnsFor(const QSqlRecord &record)
{
    QList<Column> columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        Column c;
        c.title = f.name();
        c.width = std::max<double>(displayWidth(f), f.name().size() > 30 ? 30 : 0);
        c.align = isNumeric(QMetaType::Type(f.metaType().id())) ? Xlsx::Align::Right : Xlsx::Align::Left;
        columns << c;
    }
    return columns;
}

QString ConsoleExport::displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime m = value.toDateTime();
        if (m.time() == QTime(0, 0))
            return m.date().toString(QStringLiteral("dd/MM/yyyy"));
        return m.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return Db::valueText(value);
    }
}

QStringList ConsoleExport::sheetNames(const QString &title, int records)
{
    const int sheets = std::max(1, (records + RowsPerSheet - 1) / RowsPerSheet);
    if (sheets == 1)
        return {title};
    QStringList names;
    for (int i = 1; i <= sheets; ++i)
        names << title + QLatin1Char('_') + QString::number(i);
    return names;
}

QString ConsoleExport::columnFormat(const QString &title, int column, QChar decimalSeparator)
{
    const QString table = title.trimmed();
    if (table == QLatin1String("COMPROBANTECONTABLE") && (column == 2 || column == 3))
        return kNumber;
    if (table == QLatin1String("MOVIMIENTOCONTABLE")) {
        if (column == 1)
            return kNumber;
        if (column == 3 || column == 4)
            return kDate;
    }
    if (table == QLatin1String("EGRESOS") && column >= 4 && column <= 8)
        return QStringLiteral("00") + decimalSeparator + QStringLiteral("00");
    return kText;
}

ConsoleExport::ConsoleExport(const QString &title, const QList<Column> &columns, QChar decimalSeparator)
    : m_title(title), m_columns(columns)
{
    for (int c = 1; c <= columns.size(); ++c)
        m_formats << columnFormat(title, c, decimalSeparator);
}

void ConsoleExport::prepareSheet(Xlsx::Sheet &sheet) const
{
    for (int c = 1; c <= m_columns.size(); ++c) {
        const Column &col = m_columns.at(c - 1);
        Xlsx::CellStyle style;
        style.numFmt = m_formats.at(c - 1);
        style.align = col.align;
        sheet.setColumnStyle(c, style);
        sheet.setColumnWidth(c, col.width);
        sheet.setText(1, c, col.title);
    }
}

void ConsoleExport::writeBlock(Xlsx::Sheet &sheet, int sheetNumber, int firstRow, const QList<QStringList> &rows) const
{
    int r = firstRow;
    for (const QStringList &row : rows) {
        const int columns = std::min<int>(int(row.size()), int(m_formats.size()));
        for (int c = 1; c <= columns; ++c) {
            const QString &text = row.at(c - 1);
            if (text.isEmpty())
                continue;
            const QString &format = m_formats.at(c - 1);
            if (format == kText) {
                sheet.setText(r, c, text);
            } else if (format == kDate) {
                const QDate d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
                if (d.isValid())
                    sheet.setDate(r, c, d);
                else
                    sheet.setText(r, c, text);
            } else {
                // Text the console wrote from a number ("1234.5", "1e+20");
                // anything else, "inf" and "nan" among it, stays text.
                bool ok = false;
                const double v = text.toDouble(&ok);
                if (ok && std::isfinite(v))
                    sheet.setNumber(r, c, v);
                else
                    sheet.setText(r, c, text);
            }
        }
        ++r;
    }
    if (m_blockWritten)
        m_blockWritten(sheetNumber, firstRow, int(rows.size()));
}

void ConsoleExport::write(Xlsx::Workbook &book, int records, const RowAt &rowAt) const
{
    const QStringList names = sheetNames(m_title, records);
    for (int s = book.sheetCount(); s < names.size(); ++s)
        book.addSheet(names.at(s));

    int record = 0;
    for (int s = 1; s <= names.size(); ++s) {
        Xlsx::Sheet &sheet = book.sheet(s);
        prepareSheet(sheet);
        const int onThisSheet = std::min(RowsPerSheet, records - record);
        int nextRow = 2;
        QList<QStringList> block;
        block.reserve(RowsPerBlock);
        for (int i = 0; i < onThisSheet; ++i, ++record) {
            block << rowAt(record);
            if (m_tick)
                m_tick();
            if (block.size() == RowsPerBlock) {
                writeBlock(sheet, s, nextRow, block);
                nextRow += int(block.size());
                block.clear();
            }
        }
        if (!block.isEmpty())
            writeBlock(sheet, s, nextRow, block);
    }
}
