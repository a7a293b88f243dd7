#pragma once
#include "ChartData.h"

// Bar and pie charts drawn into a report page (a painting element):
//   band.painting(0, 0, 190, 90, Rpt::chartPainter(chart));
// Needs a QApplication (the chart is a graphics-scene widget).
namespace Rpt {

PaintFn chartPainter(ChartData data);

} // namespace Rpt
