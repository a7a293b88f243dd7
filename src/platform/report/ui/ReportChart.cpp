#include "ReportChart.h"

#include "Format.h"
#include "Page.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

namespace Rpt {

static QChart *makeChart(const ChartData &d)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundRoundness(0);
    chart->setTitle(d.title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(11);
    chart->setTitleFont(titleFont);
    if (d.kind == ChartData::Pie) {
        auto *series = new QPieSeries;
        double total = 0;
        for (double v : d.values)
            total += qAbs(v);
        for (qsizetype i = 0; i < d.values.size(); ++i) {
            const double v = qAbs(d.values.at(i));
            QPieSlice *slice = series->append(d.labels.value(i), v);
            const double pct = total > 0 ? 100.0 * v / total : 0;
            slice->setLabel(QStringLiteral("%1 (%2 %)").arg(d.labels.value(i), Fmt::formatFloat(QStringLiteral("0.0"), pct)));
            slice->setLabelVisible(true);
        }
        series->setPieSize(0.6);
        chart->addSeries(series);
        chart->legend()->setVisible(false);
    } else {
        auto *set = new QBarSet(d.title);
        for (double v : d.values)
            *set << v;
        set->setLabelColor(QColor(0x20, 0x20, 0x20));
        auto *series = new QBarSeries;
        series->append(set);
        series->setLabelsPrecision(12);
        series->setLabelsVisible(true);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        chart->addSeries(series);
        auto *x = new QBarCategoryAxis;
        x->append(d.labels);
        chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        auto *y = new QValueAxis;
        double lo = 0, hi = 0;
        for (double v : d.values) {
            lo = qMin(lo, v);
            hi = qMax(hi, v);
        }
        y->setRange(lo, hi > lo ? hi * 1.15 : lo + 1);
        y->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
        chart->legend()->setVisible(false);
    }
    return chart;
}

PaintFn chartPainter(ChartData data)
{
    return [data = std::move(data)](QPainter &painter, const QRectF &area) {
        // Laid out at screen-like resolution (96 dpi) and scaled into the area.
        const QSizeF px(unitsToMm(area.width()) * 96 / 25.4, unitsToMm(area.height()) * 96 / 25.4);
        QGraphicsScene scene;
        QChart *chart = makeChart(data);
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, 0), px));
        if (chart->layout())
            chart->layout()->activate();
        scene.setSceneRect(QRectF(QPointF(0, 0), px));
        scene.render(&painter, area, QRectF(QPointF(0, 0), px), Qt::IgnoreAspectRatio);
    };
}

} // namespace Rpt
