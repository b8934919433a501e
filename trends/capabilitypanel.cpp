/*
 * Shows a capability study as a block of text beside a histogram of the same analysis. Each call
 * to showAnalysis replaces the text, empties the plot and rebuilds it: bars first, then the limit
 * lines, then the axis ranges, which depend on both. Figures arrive in tenths and are divided by
 * ten only where they are printed or plotted; the indices are ratios and are printed as they come.
 */
#include "trends/capabilitypanel.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {

constexpr int Bins = 30;

QString glossText(std::optional<double> tenths, int decimals)
{
    return tenths ? QString::number(*tenths / 10.0, 'f', decimals) : QStringLiteral("—");
}

// Two points with the same x make the line vertical, and a straight line item runs through the
// full height of the plot whatever the y range. The plot owns the item, so clearItems deletes it.
void addLimit(QCustomPlot *plot, std::optional<double> tenths, const QPen &pen)
{
    if (!tenths)
        return;
    auto *line = new QCPItemStraightLine(plot);
    line->setPen(pen);
    line->point1->setCoords(*tenths / 10.0, 0);
    line->point2->setCoords(*tenths / 10.0, 1);
}

} // namespace

CapabilityPanel::CapabilityPanel(QWidget *parent)
    : QWidget(parent), figures(new QLabel), plot(new QCustomPlot)
{
    figures->setObjectName(QStringLiteral("capabilityFigures"));
    figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    figures->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    plot->setObjectName(QStringLiteral("histogram"));
    plot->xAxis->setLabel(tr("光泽度 (GU)"));
    plot->yAxis->setLabel(tr("读数个数"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(figures);
    layout->addWidget(plot, 1);
}

QString CapabilityPanel::indexText(const CapabilityIndex &index)
{
    if (index.value)
        return QString::number(*index.value, 'f', 2);
    return tr("—（%1）").arg(index.reason);
}

QString CapabilityPanel::figuresText() const
{
    return figures->text();
}

void CapabilityPanel::showAnalysis(const TrendAnalysis &analysis)
{
    const Capability &study = analysis.capability;
    figures->setText(tr("试样数：%1\n读数数：%2\n均值：%3 GU\n组内标准差：%4 GU\n"
                        "总体标准差：%5 GU\n\nCp：%6\nCpk：%7\nPp：%8\nPpk：%9")
                         .arg(study.specimens)
                         .arg(study.readings)
                         .arg(glossText(study.mean, 2), glossText(study.withinSigma, 3),
                              glossText(study.overallSigma, 3), indexText(study.cp),
                              indexText(study.cpk), indexText(study.pp), indexText(study.ppk)));

    // Bars are plottables and limit lines are items; clearing just one kind would leave the other
    // behind from the previous analysis.
    plot->clearPlottables();
    plot->clearItems();
    // Starting from reversed extremes leaves lowest above highest when there is no reading, which
    // is how the test below detects an empty histogram.
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (const TrendPoint &point : analysis.points)
        for (int reading : point.readings) {
            lowest = std::min(lowest, reading);
            highest = std::max(highest, reading);
        }
    if (lowest <= highest) {
        // Whole tenths per bin, so that no bin is wider for the rounding of its edges.
        const int width = std::max(1, (highest - lowest + Bins) / Bins);
        QVector<double> keys;
        QVector<double> counts;
        // The key is the middle of the whole tenths a bin holds. Readings from 600 to 690 give a
        // width of (90 + 30) / 30 = 4; the first bin holds 600 to 603 and is centred on 60.15 GU,
        // and the last starts at 688, so the index of 690, 90 / 4 = 22, still exists.
        for (int edge = lowest; edge <= highest; edge += width) {
            keys.append((edge + (width - 1) / 2.0) / 10.0);
            counts.append(0);
        }
        for (const TrendPoint &point : analysis.points)
            for (int reading : point.readings)
                counts[(reading - lowest) / width] += 1;
        auto *bars = new QCPBars(plot->xAxis, plot->yAxis);
        bars->setWidth(width / 10.0);
        // The keys were appended in ascending order, so the plot is told not to sort them.
        bars->setData(keys, counts, true);
        bars->setBrush(QColor(30, 90, 170, 120));
    }
    const QPen limit(QColor(120, 0, 160), 2);
    addLimit(plot, analysis.tolerance.lower, limit);
    addLimit(plot, analysis.tolerance.upper, limit);
    plot->rescaleAxes();
    // Rescaling looks at plottables and not at items, so the range is widened by hand to bring in
    // limits that lie outside the readings.
    QCPRange keys = plot->xAxis->range();
    for (const std::optional<double> &edge : {analysis.tolerance.lower, analysis.tolerance.upper})
        if (edge)
            keys.expand(*edge / 10.0);
    plot->xAxis->setRange(keys.lower - 0.5, keys.upper + 0.5);
    plot->yAxis->setRangeLower(0);
    plot->replot(QCustomPlot::rpQueuedReplot);
}
