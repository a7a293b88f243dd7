#pragma once
#include "Report.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Bar and pie charts drawn into a report page (a painting element):
//   band.painting(0, 0, 190, 90, Rpt::chartPainter(chart));
// Needs a QApplication (the chart is a graphics-scene widget).
namespace Rpt {

struct ChartData
{
    enum Kind { Bar, Pie };
    Kind kind = Bar;
    QString title;
    QStringList labels;
    QVector<double> values;
};

PaintFn chartPainter(ChartData data);

} // namespace Rpt
