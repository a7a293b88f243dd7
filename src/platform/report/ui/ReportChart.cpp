#include "ReportChart.h"

#include "Format.h"
#include "Page.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>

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
        const bool horizontal = d.kind == ChartData::HorizontalBar;
        auto *set = new QBarSet(d.title);
        for (double v : d.values)
            *set << v;
        set->setLabelColor(QColor(0x20, 0x20, 0x20));
        QFont labelFont = set->labelFont();
        labelFont.setPointSizeF(6.5);
        set->setLabelFont(labelFont);
        set->setColor(QColor(0x3a, 0x6e, 0xa5));
        QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                                : static_cast<QAbstractBarSeries *>(new QBarSeries);
        series->append(set);
        series->setBarWidth(0.7);
        series->setLabelsVisible(true);
        series->setLabelsPrecision(12);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        chart->addSeries(series);
        auto *categories = new QBarCategoryAxis;
        // A horizontal chart reads from the top: its first label goes there.
        QStringList labels = d.labels;
        if (horizontal) {
            std::reverse(labels.begin(), labels.end());
            QList<QBarSet *> sets = series->barSets();
            QBarSet *reversed = new QBarSet(d.title);
            for (qsizetype i = d.values.size() - 1; i >= 0; --i)
                *reversed << d.values.at(i);
            reversed->setColor(sets.first()->color());
            reversed->setLabelColor(sets.first()->labelColor());
            reversed->setLabelFont(sets.first()->labelFont());
            series->remove(sets.first());
            series->append(reversed);
        }
        categories->append(labels);
        QFont small = categories->labelsFont();
        small.setPointSizeF(horizontal ? 7 : 8);
        categories->setLabelsFont(small);
        auto *values = new QValueAxis;
        double lo = 0, hi = 0;
        for (double v : d.values) {
            lo = qMin(lo, v);
            hi = qMax(hi, v);
        }
        const double span = hi > lo ? hi - lo : 1;
        values->setRange(lo < 0 ? lo - span * 0.05 : 0, hi > 0 ? hi + span * 0.1 : 0 + span * 0.05);
        values->setLabelFormat(QStringLiteral("%.0f"));
        values->setLabelsFont(small);
        values->applyNiceNumbers();
        chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(categories);
        series->attachAxis(values);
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
