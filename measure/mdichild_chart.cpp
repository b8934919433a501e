#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "measure/records.h"
#include "measure/verdictgraph.h"
#include "params/singleton.h"

#include <algorithm>

namespace {

const QColor ReferenceColour(30, 60, 160);
const QColor BandColour(0, 160, 0, 45);

void styleAxis(QCPAxis *axis, const QColor &tickColour, int tickCount)
{
    axis->setTickPen(QPen(tickColour, 2));
    axis->setTickLengthIn(6);
    axis->setTickLengthOut(3);
    axis->setSubTickPen(QPen(Qt::lightGray, 2));
    axis->setSubTickLengthIn(3);
    axis->setSubTickLengthOut(2);
    axis->ticker()->setTickCount(tickCount);
    axis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
}

void rescaleAxis(QCPAxis *axis, const DataSpan &data)
{
    const AxisRange range = rescaledRange(data, {axis->range().lower, axis->range().upper});
    axis->setRange(range.lower, range.upper);
}

// Spans the axis rect from side to side at plot coordinates on the value axis.
void spanAcross(QCPItemPosition *position, double ratio)
{
    position->setTypeX(QCPItemPosition::ptAxisRectRatio);
    position->setTypeY(QCPItemPosition::ptPlotCoords);
    position->setCoords(ratio, 0);
}

QCPCurveData curvePoint(const ChartPoint &point)
{
    // The curve is ordered by t, one below the key, as it always was.
    return QCPCurveData(int(point.key) - 1, point.key, point.value);
}

} // namespace

void MdiChild::setupChart()
{
    QCustomPlot *plot = form->widget;
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    plot->legend->setSelectableParts(QCPLegend::spItems);
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iMultiSelect |
                          QCP::iSelectPlottables | QCP::iSelectAxes | QCP::iSelectLegend |
                          QCP::iSelectItems | QCP::iSelectOther);
    plot->legend->setVisible(true);

    styleAxis(plot->xAxis, Qt::red, 5);
    plot->xAxis->setRange(1, 1000);
    styleAxis(plot->yAxis, Qt::blue, 7);
    plot->xAxis->grid()->setSubGridVisible(true);
    plot->yAxis->grid()->setZeroLinePen(QPen(Qt::black));
    plot->yAxis->setRange(0, 1000);

    if (!curve) {
        curve = new QCPCurve(plot->xAxis, plot->yAxis);
        curve->setName(tr("原始数据"));
        curve->setLineStyle(QCPCurve::lsLine);
        curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
        curve->setPen(QPen(Qt::red, 1));
    }

    // Sample readings are counted along the top axis, one step per sample row.
    plot->xAxis2->setLabel(tr("试样"));
    plot->xAxis2->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    sampleSeries = new VerdictGraph(plot->xAxis2, plot->yAxis);
    sampleSeries->setName(tr("试样"));
    sampleSeries->removeFromLegend();
    sampleSeries->setVisible(false);

    toleranceBand = new QCPItemRect(plot);
    toleranceBand->setLayer(QStringLiteral("grid"));
    spanAcross(toleranceBand->topLeft, 0);
    spanAcross(toleranceBand->bottomRight, 1);
    toleranceBand->setPen(Qt::NoPen);
    toleranceBand->setBrush(BandColour);
    toleranceBand->setSelectable(false);

    // Under the readings, so that a point on the reference keeps its verdict's colour.
    referenceLine = new QCPItemStraightLine(plot);
    referenceLine->setLayer(QStringLiteral("grid"));
    referenceLine->setPen(QPen(ReferenceColour, 1.5, Qt::DashLine));
    referenceLine->setSelectable(false);

    referenceLabel = new QCPItemText(plot);
    referenceLabel->setLayer(QStringLiteral("grid"));
    spanAcross(referenceLabel->position, 0.99);
    referenceLabel->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
    referenceLabel->setColor(ReferenceColour);
    referenceLabel->setSelectable(false);

    connect(plot, &QCustomPlot::mousePress, this, &MdiChild::onChartPressed);
    refreshReferenceMarks();
    plot->replot(QCustomPlot::rpQueuedReplot);
}

QCustomPlot *MdiChild::chart() const
{
    return form->widget;
}

void MdiChild::addChartPoint(const ChartPoint &point)
{
    curve->data()->add(curvePoint(point));
    keySpan.include(point.key);
    valueSpan.include(point.value);
    // Equal to rescaling the axes to all points, without visiting them.
    rescaleAxis(form->widget->xAxis, keySpan);
    rescaleValueAxis();
    thinMarkers();
    // Readings can come faster than the chart redraws; one redraw per event-loop pass
    // shows all of them.
    form->widget->replot(QCustomPlot::rpQueuedReplot);
}

void MdiChild::addSamplePoint(int row)
{
    const Reading &reading = record.sampleRows().at(row);
    if (!reading.gloss)
        return;
    const double value = *reading.gloss / 10.0;
    sampleSeries->addPoint(row, value, reading.verdict == Verdict::Pass);
    sampleSpan.include(value);
    form->widget->xAxis2->setRange(0, row + 1);
    rescaleValueAxis();
    form->widget->replot(QCustomPlot::rpQueuedReplot);
}

void MdiChild::clearChart()
{
    record.clearChart();
    curve->data()->clear();
    keySpan = {};
    valueSpan = {};
    thinMarkers();
    form->widget->replot(QCustomPlot::rpQueuedReplot);
}

void MdiChild::rebuildChart()
{
    const QList<ChartPoint> &points = record.state().chart;
    QVector<QCPCurveData> data;
    data.reserve(points.size());
    keySpan = {};
    valueSpan = {};
    for (const ChartPoint &point : points) {
        data.append(curvePoint(point));
        keySpan.include(point.key);
        valueSpan.include(point.value);
    }
    // Sorted once, keeping the filing order of equal keys, instead of inserting point by point.
    std::stable_sort(data.begin(), data.end(),
                     [](const QCPCurveData &a, const QCPCurveData &b) { return a.t < b.t; });
    curve->data()->set(data, true);
    rescaleAxis(form->widget->xAxis, keySpan);
    thinMarkers();
    rebuildSampleSeries();
    refreshReferenceMarks();
}

void MdiChild::rebuildSampleSeries()
{
    sampleSeries->clearPoints();
    sampleSpan = {};
    const QList<Reading> &rows = record.sampleRows();
    for (qsizetype row = 1; row < rows.size(); ++row) {
        const Reading &reading = rows.at(row);
        if (!reading.gloss)
            continue;
        const double value = *reading.gloss / 10.0;
        sampleSeries->addPoint(int(row), value, reading.verdict == Verdict::Pass);
        sampleSpan.include(value);
    }
    form->widget->xAxis2->setRange(0, qMax<qsizetype>(rows.size(), 2));
    rescaleValueAxis();
    form->widget->replot(QCustomPlot::rpQueuedReplot);
}

void MdiChild::showSampleSeries()
{
    const bool shown = mode == MeasuringMode::Sample;
    QCustomPlot *plot = form->widget;
    sampleSeries->setVisible(shown);
    plot->xAxis2->setVisible(shown);
    if (shown)
        sampleSeries->addToLegend();
    else
        sampleSeries->removeFromLegend();
    rescaleValueAxis();
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void MdiChild::refreshReferenceMarks()
{
    const bool present = record.referenceRow() >= 0;
    for (QCPAbstractItem *item :
         std::initializer_list<QCPAbstractItem *>{referenceLine, referenceLabel, toleranceBand})
        item->setVisible(present);
    if (present) {
        const double reference = record.referenceGloss() / 10.0;
        const double tolerance = Singleton::instance()->tolerance / 10.0;
        referenceLine->point1->setCoords(0, reference);
        referenceLine->point2->setCoords(1, reference);
        referenceLabel->position->setCoords(0.99, reference);
        referenceLabel->setText(tr("标样 %1").arg(formatTenths(record.referenceGloss())));
        toleranceBand->topLeft->setCoords(0, reference + tolerance);
        toleranceBand->bottomRight->setCoords(1, reference - tolerance);
    }
    rescaleValueAxis();
    form->widget->replot(QCustomPlot::rpQueuedReplot);
}

void MdiChild::rescaleValueAxis()
{
    DataSpan shown = valueSpan;
    if (sampleSeries && sampleSeries->visible())
        shown.include(sampleSpan);
    if (toleranceBand && toleranceBand->visible()) {
        shown.include(toleranceBand->topLeft->coords().y());
        shown.include(toleranceBand->bottomRight->coords().y());
    }
    if (shown.empty)
        return;
    const AxisRange range = paddedRange(shown);
    form->widget->yAxis->setRange(range.lower, range.upper);
}

void MdiChild::thinMarkers()
{
    // Once there are more points than pixel columns, circles drawn closer than a pixel apart
    // merge into one band; drawing one per column shows the same band at a fraction of the
    // cost, which keeps a full chart's redraw within the time between readings. The line
    // still joins every point.
    const int columns = qMax(1, form->widget->axisRect()->width());
    curve->setScatterSkip(qMax(0, int(curve->data()->size() / columns) - 1));
}

void MdiChild::onChartPressed(QMouseEvent *event)
{
    QCustomPlot *plot = form->widget;
    const double x = plot->xAxis->pixelToCoord(event->position().x());
    const double y = plot->yAxis->pixelToCoord(event->position().y());
    // The tracer follows no plottable, so it is placed by hand: its crosshair marks the
    // point whose coordinates the label shows.
    if (!pressTracer)
        pressTracer = new QCPItemTracer(plot);
    pressTracer->position->setCoords(x, y);
    if (!pressLabel)
        pressLabel = new QCPItemText(plot);
    pressLabel->position->setCoords(x, y);
    pressLabel->setText(pressLabelText(x, y));
    plot->replot(QCustomPlot::rpQueuedReplot);
}
