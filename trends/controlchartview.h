#pragma once

#include "trends/trendanalysis.h"

#include <QWidget>

class QCustomPlot;
class QMouseEvent;

// The control chart pair of a trend: the individuals or specimen means with their centre line,
// control limits, the product's limits and warning lines, the points that break a run rule
// marked (the rules named in a tool tip), and below it the moving ranges or ranges. The x axis
// counts the points in time order.
class ControlChartView : public QWidget
{
    Q_OBJECT

public:
    explicit ControlChartView(QWidget *parent = nullptr);

    void showAnalysis(const TrendAnalysis &analysis);
    QCustomPlot *valuePlot() const { return values; }
    QCustomPlot *rangePlot() const { return ranges; }
    // The tool tip of the marked point nearest to a position of the value plot, within a few
    // pixels; empty elsewhere.
    QString toolTipAt(const QPointF &position) const;

private:
    void showToolTip(QMouseEvent *event);

    QCustomPlot *values;
    QCustomPlot *ranges;
    QList<RuleBreak> breaks;
    std::vector<double> plotted;
    QList<qint64> times;
};
