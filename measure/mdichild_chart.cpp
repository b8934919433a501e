#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "measure/records.h"

namespace {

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
    connect(plot, &QCustomPlot::mousePress, this, &MdiChild::onChartPressed);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void MdiChild::addChartPoint(ushort value)
{
    const int key = plainCount;
    curve->data()->add(QCPCurveData(key - 1, key, value));
    keySpan.include(key);
    valueSpan.include(value);
    // Equal to rescaling the axes to all points, without visiting them.
    rescaleAxis(form->widget->xAxis, keySpan);
    rescaleAxis(form->widget->yAxis, valueSpan);
    thinMarkers();
    // Readings can come faster than the chart redraws; one redraw per event-loop pass
    // shows all of them.
    form->widget->replot(QCustomPlot::rpQueuedReplot);
}

void MdiChild::clearChart()
{
    curve->data()->clear();
    keySpan = {};
    valueSpan = {};
    thinMarkers();
    form->widget->replot(QCustomPlot::rpQueuedReplot);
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
