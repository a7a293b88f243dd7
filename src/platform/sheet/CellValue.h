#pragma once
#include <QDate>
#include <QString>
#include <QTime>

namespace Xlsx {

// What one cell holds: nothing, a text, a number, a date (with an optional
// time of day) or a truth value. Error cells of a read workbook ("#N/A",
// "#DIV/0!") come back as their text.
class CellValue
{
public:
    enum class Type { Empty, Text, Number, Date, Bool };

    CellValue() = default;
    static CellValue fromText(const QString &text);
    static CellValue fromNumber(double number);
    static CellValue fromDate(const QDate &date, const QTime &time = {});
    static CellValue fromBool(bool value);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    QString text() const { return m_text; }       // Text only
    double number() const { return m_number; }    // Number only
    QDate date() const { return m_date; }         // Date only
    QTime time() const { return m_time; }         // Date only; invalid when the cell holds no time
    bool boolean() const { return m_bool; }       // Bool only

    // The cell as plain text, the same on every machine: numbers with a point
    // and no trailing zeros (at most 15 significant digits, as spreadsheets
    // show them), dates "dd/mm/yyyy" (plus " hh:mm:ss" when they carry a time),
    // truth values "VERDADERO"/"FALSO", empty cells "".
    QString toString() const;

    bool operator==(const CellValue &other) const;

private:
    Type m_type = Type::Empty;
    QString m_text;
    double m_number = 0;
    QDate m_date;
    QTime m_time;
    bool m_bool = false;
};

// A number as plain text: "1234.5", "-0.25", "100000000000000000000".
QString plainNumber(double value);

} // namespace Xlsx
