#pragma once
#include <QColor>
#include <QString>

namespace Xlsx {

enum class Align { General, Left, Center, Right };

// The formatting a cell may carry: its number format ("@", "###,###.00",
// "dd/mm/yyyy", "000000"...; empty is "General"), bold type, a solid fill
// colour (invalid colour: no fill) and the horizontal alignment.
struct CellStyle
{
    QString numFmt;
    bool bold = false;
    QColor fill;
    Align align = Align::General;

    bool isDefault() const { return *this == CellStyle(); }
    bool operator==(const CellStyle &o) const
    {
        return numFmt == o.numFmt && bold == o.bold && align == o.align
               && fill.isValid() == o.fill.isValid() && (!fill.isValid() || fill.rgb() == o.fill.rgb());
    }
};

} // namespace Xlsx
