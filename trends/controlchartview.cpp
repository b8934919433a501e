/*
 * Draws an analysis as two stacked charts and answers which run rules a marked point breaks.
 * showAnalysis rebuilds both plots and keeps the breaks, plotted values and times, which toolTipAt
 * later reads by point index. Values are divided by ten on their way to the axes, and point i sits
 * at x = i + 1 in both charts. Mouse moves over the upper chart go through showToolTip to
 * toolTipAt, which measures in pixels, so the hit distance stays the same at any zoom.
 */
#include "trends/controlchartview.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr double NearPixels = 6;
constexpr int DottedUpTo = 2000;

// Gloss units on the axes; the analysis is in tenths.
constexpr double Tenths = 10.0;

// The line runs from half a point before the first to half a point after the last, which is the x
// range showAnalysis sets, so it crosses the whole chart even with a single point.
void addLevel(QCustomPlot *plot, double level, int points, const QPen &pen, const QString &name)
{
    QCPGraph *line = plot->addGraph();
    line->setName(name);
    line->setPen(pen);
    line->setData({0.5, points + 0.5}, {level / Tenths, level / Tenths}, true);
    // The lines of a pair (control limits, warning band) share a name: the legend names it once.
    for (int index = 0; index < plot->graphCount() - 1; ++index) {
        if (plot->graph(index)->name() == name) {
            line->removeFromLegend();
            break;
        }
    }
}

void addLevel(QCustomPlot *plot, std::optional<double> level, int points, const QPen &pen,
              const QString &name)
{
    if (level)
        addLevel(plot, *level, points, pen, name);
}

QCustomPlot *newPlot(const QString &valueLabel)
{
    auto *plot = new QCustomPlot;
    plot->xAxis->setLabel(ControlChartView::tr("试样序号"));
    plot->yAxis->setLabel(valueLabel);
    plot->setNoAntialiasingOnDrag(true);
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    QFont small = plot->legend->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    plot->legend->setFont(small);
    plot->legend->setBrush(QColor(255, 255, 255, 200));
    // Inset 0 of the default axis rect is the legend.
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    return plot;
}

} // namespace

ControlChartView::ControlChartView(QWidget *parent)
    : QWidget(parent), values(newPlot(tr("光泽度 (GU)"))), ranges(newPlot(tr("极差 (GU)")))
{
    values->setObjectName(QStringLiteral("valueChart"));
    ranges->setObjectName(QStringLiteral("rangeChart"));
    values->setAccessibleName(tr("单值或均值控制图"));
    ranges->setAccessibleName(tr("极差控制图"));
    // The tool tip has to follow the pointer with no button held, which needs tracking.
    values->setMouseTracking(true);
    connect(values, &QCustomPlot::mouseMove, this, &ControlChartView::showToolTip);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(values, 3);
    layout->addWidget(ranges, 2);
}

void ControlChartView::showAnalysis(const TrendAnalysis &analysis)
{
    values->clearGraphs();
    ranges->clearGraphs();
    // These three must come from the same analysis: a break's index is used to look up both the
    // plotted value and the time, so replacing one without the others would describe the wrong
    // point.
    breaks = analysis.breaks;
    plotted = analysis.chart.values;
    times.clear();
    times.reserve(analysis.points.size());
    for (const TrendPoint &point : analysis.points)
        times.append(point.at);
    const int count = int(plotted.size());

    QVector<double> keys(count);
    QVector<double> shown(count);
    QVector<double> rangeKeys;
    QVector<double> rangeValues;
    for (int i = 0; i < count; ++i) {
        keys[i] = i + 1;
        shown[i] = plotted[i] / Tenths;
        // A point without a range is left out instead of being drawn as zero, which would read as
        // no variation. Its neighbours keep their own numbers, so the lower chart stays aligned
        // with the upper: the first moving range is at x = 2.
        if (const std::optional<int> range = analysis.chart.ranges[i]) {
            rangeKeys.append(i + 1);
            rangeValues.append(*range / Tenths);
        }
    }
    QCPGraph *line = values->addGraph();
    line->setName(analysis.subgroupSize > 1 ? tr("试样均值") : tr("单值"));
    line->setPen(QPen(QColor(30, 90, 170)));
    // A dot each is legible only while the points stand apart; beyond that they cost most of a
    // redraw and show nothing the line does not.
    if (count <= DottedUpTo)
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 3));
    line->setData(keys, shown, true);
    QCPGraph *rangeLine = ranges->addGraph();
    rangeLine->setPen(QPen(QColor(30, 90, 170)));
    rangeLine->setData(rangeKeys, rangeValues, true);

    const QPen control(Qt::red, 1, Qt::DashLine);
    const QPen centre(Qt::darkGreen);
    const QPen limit(QColor(120, 0, 160), 2);
    const QPen warning(QColor(230, 140, 0), 1, Qt::DotLine);
    if (const std::optional<ControlLimits> &limits = analysis.limits) {
        addLevel(values, limits->centre, count, centre, tr("中心线"));
        addLevel(values, limits->upper(), count, control, tr("控制限"));
        addLevel(values, limits->lower(), count, control, tr("控制限"));
        addLevel(ranges, limits->rangeCentre, count, centre, tr("中心线"));
        addLevel(ranges, limits->rangeUpper, count, control, tr("控制上限"));
        // A lower range limit of zero gets no line, since a range cannot fall below it. That is
        // the case for subgroups of up to six, whose d3 is 0.
        if (limits->rangeLower > 0)
            addLevel(ranges, limits->rangeLower, count, control, tr("控制下限"));
    }
    // These may each be absent, in which case the optional overload draws nothing and adds no
    // legend entry.
    addLevel(values, analysis.tolerance.upper, count, limit, tr("规格限"));
    addLevel(values, analysis.tolerance.lower, count, limit, tr("规格限"));
    addLevel(values, analysis.tolerance.upperWarning, count, warning, tr("警告带"));
    addLevel(values, analysis.tolerance.lowerWarning, count, warning, tr("警告带"));

    QVector<double> markedKeys;
    QVector<double> markedValues;
    // Breaks arrive ordered by point, so those of one point are adjacent and comparing with the
    // last key is enough to mark it once, however many rules it breaks.
    for (const RuleBreak &found : std::as_const(breaks)) {
        if (!markedKeys.isEmpty() && markedKeys.last() == found.index + 1)
            continue;
        markedKeys.append(found.index + 1);
        markedValues.append(plotted[found.index] / Tenths);
    }
    // Added after the other graphs, so the marks are drawn over the lines.
    QCPGraph *marked = values->addGraph();
    marked->setName(tr("违反判异准则"));
    marked->setLineStyle(QCPGraph::lsNone);
    // Squares draw as rectangles, circles as curves: at a hundred thousand marks the curves
    // alone would take a redraw past its 200 ms.
    marked->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(Qt::red, 2), QBrush(Qt::NoBrush), 8));
    marked->setAntialiasedScatters(false);
    marked->setData(markedKeys, markedValues, true);
    values->legend->setVisible(count > 0);

    for (QCustomPlot *plot : {values, ranges}) {
        // Rescaling fits both axes to the graphs, limit lines included; x is then set to the point
        // count, and y gets 5 % plus 0.1 GU on each side. A span of 60 to 62 becomes 59.8 to 62.2.
        plot->rescaleAxes();
        plot->xAxis->setRange(0.5, count + 0.5);
        const QCPRange span = plot->yAxis->range();
        plot->yAxis->setRange(span.lower - span.size() * 0.05 - 0.1,
                              span.upper + span.size() * 0.05 + 0.1);
        plot->replot(QCustomPlot::rpQueuedReplot);
    }
}

QString ControlChartView::toolTipAt(const QPointF &position) const
{
    QStringList rules;
    int nearest = -1;
    // Starting at the hit distance and comparing strictly means a point 6 pixels away or more is
    // not found.
    double best = NearPixels;
    for (const RuleBreak &found : breaks) {
        const double x = values->xAxis->coordToPixel(found.index + 1);
        const double y = values->yAxis->coordToPixel(plotted[found.index] / Tenths);
        const double distance = std::hypot(x - position.x(), y - position.y());
        // Later breaks of the nearest point have the same distance, which is not less than best,
        // so the index test is what collects their rules. A closer point discards the rules
        // gathered so far; at equal distance the earlier point stays.
        if (distance < best || found.index == nearest) {
            if (found.index != nearest)
                rules.clear();
            best = std::min(best, distance);
            nearest = found.index;
            rules << RunRules::name(found.rule);
        }
    }
    // No marked point was within reach; showToolTip takes the empty text as the signal to hide the
    // tip.
    if (nearest < 0)
        return QString();
    return tr("第 %1 点，%2，%3 GU\n%4")
        .arg(nearest + 1)
        .arg(QDateTime::fromMSecsSinceEpoch(times.value(nearest)).toString("yyyy-MM-dd HH:mm"))
        .arg(plotted[nearest] / Tenths, 0, 'f', 2)
        .arg(rules.join(QLatin1Char('\n')));
}

void ControlChartView::showToolTip(QMouseEvent *event)
{
    const QString text = toolTipAt(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, values);
}
