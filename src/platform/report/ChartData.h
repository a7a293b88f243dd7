#pragma once
#include "Report.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace Rpt {

// What a chart element draws. The drawing itself (Rpt::chartPainter) lives in
// the report layer's window library; logic builds the data and takes the
// painter as a function, so it runs and is tested without one.
struct ChartData
{
    enum Kind { Bar, HorizontalBar, Pie };
    Kind kind = Bar;
    QString title;
    QStringList labels;
    QVector<double> values;
};

using ChartPainterFn = std::function<PaintFn(const ChartData &)>;

} // namespace Rpt
