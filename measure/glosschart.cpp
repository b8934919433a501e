/*
 * Draws a session's readings with QCustomPlot and keeps the drawing in step with the session's
 * signals. A newly filed reading takes a short path that appends one point and widens a stored
 * span, while edits and removals rebuild the sample series and its span from the session. The
 * value axis is shared: its range is worked out from the plain readings, the samples and the
 * tolerance band, the last two only while visible, so code that changes one of them must end in
 * rescaleValueAxis. Redraws requested here are queued, so several updates in a row cost one
 * repaint.
 */
#include "measure/glosschart.h"

#include "measure/measurementsession.h"
#include "measure/records.h"
#include "measure/verdictgraph.h"
#include "params/singleton.h"

#include <qcustomplot.h>

#include <algorithm>

namespace {

const QColor ReferenceColour(30, 60, 160);
// Alpha 45 of 255, about 18 percent opaque, leaves the grid lines visible through the band.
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
    // Types come before coordinates: changing a type converts the stored coordinates to keep the
    // pixel position, so a ratio set earlier would be altered.
    position->setTypeX(QCPItemPosition::ptAxisRectRatio);
    position->setTypeY(QCPItemPosition::ptPlotCoords);
    position->setCoords(ratio, 0);
}

} // namespace

// The plot owns the graphs and items created here, so the chart never deletes them. Plot and
// session are held unowned and have to outlive the chart's use of them.
GlossChart::GlossChart(QCustomPlot *plot, const MeasurementSession &session, QObject *parent)
    : QObject(parent), plot(plot), session(session)
{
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

    // Keys only grow as readings are filed, so a graph can thin a million points to what the
    // pixels show and still join every point in filing order.
    readings = new QCPGraph(plot->xAxis, plot->yAxis);
    readings->setName(tr("原始数据"));
    readings->setLineStyle(QCPGraph::lsLine);
    readings->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    readings->setPen(QPen(Qt::red, 1));

    // Sample readings are counted along the top axis, one step per sample row.
    plot->xAxis2->setLabel(tr("试样"));
    plot->xAxis2->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    samples = new VerdictGraph(plot->xAxis2, plot->yAxis);
    samples->setName(tr("试样"));
    // Hidden at first in plot and legend; showSampleSeries, reached through the rebuild below,
    // decides from the session's mode.
    samples->removeFromLegend();
    samples->setVisible(false);

    toleranceBand = new QCPItemRect(plot);
    // The grid layer lies below the main layer, so the band stays behind the points; being created
    // before the line, it also stays behind that.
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

    connect(plot, &QCustomPlot::mousePress, this, &GlossChart::onPressed);
    // The session has to store the reading before it emits this, because the handler fetches the
    // reading back by its position.
    connect(&session, &MeasurementSession::readingFiled, this, [this](ReadingTable table, int row) {
        if (table == ReadingTable::Standard) {
            addPoint(this->session.readings().state().chart.constLast());
            // The reading is the reference now, and the sample table starts again below it.
            rebuildSampleSeries();
            refreshReferenceMarks();
        } else {
            addSamplePoint(row);
        }
    });
    // A span can only widen, so an edited value needs the samples and their span built anew.
    connect(&session, &MeasurementSession::cellEdited, this, [this](ReadingTable table) {
        if (table == ReadingTable::Sample)
            rebuildSampleSeries();
    });
    connect(&session, &MeasurementSession::referenceSelected, this, [this] {
        rebuildSampleSeries();
        refreshReferenceMarks();
    });
    connect(&session, &MeasurementSession::cleared, this, &GlossChart::rebuild);
    connect(&session, &MeasurementSession::replaced, this, &GlossChart::rebuild);
    connect(&session, &MeasurementSession::planChanged, this, &GlossChart::rebuild);
    // Samples are plotted at their row number, and a removal can renumber the points after it, so
    // the whole series is redrawn.
    connect(&session, &MeasurementSession::readingRemoved, this, &GlossChart::rebuildSampleSeries);
    connect(&session, &MeasurementSession::specimenCompleted, this, &GlossChart::recolourSpecimen);
    connect(&session, &MeasurementSession::modeChanged, this, &GlossChart::showSampleSeries);
    // Comes last because it uses the graphs and mark items created above, and it draws readings
    // the session already holds.
    rebuild();
}

void GlossChart::addPoint(const ChartPoint &point)
{
    readings->addData(point.key, point.value);
    keySpan.include(point.key);
    valueSpan.include(point.value);
    // Equal to rescaling the axes to all points, without visiting them.
    rescaleAxis(plot->xAxis, keySpan);
    rescaleValueAxis();
    // Readings can come faster than the chart redraws; one redraw per event-loop pass
    // shows all of them.
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void GlossChart::addSamplePoint(int row)
{
    const Reading &reading = session.readings().sampleRows().at(row);
    // A reading without a gloss value leaves a gap at its row number instead of shifting later
    // samples.
    const std::optional<int> gloss = reading.gloss();
    if (!gloss)
        return;
    const double value = *gloss / 10.0;
    samples->addPoint(row, value, session.readings().samplePassed(row));
    sampleSpan.include(value);
    plot->xAxis2->setRange(0, row + 1);
    rescaleValueAxis();
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void GlossChart::rebuild()
{
    const QList<ChartPoint> &points = session.readings().state().chart;
    QVector<QCPGraphData> data;
    data.reserve(points.size());
    keySpan = {};
    valueSpan = {};
    for (const ChartPoint &point : points) {
        data.append(QCPGraphData(point.key, point.value));
        keySpan.include(point.key);
        valueSpan.include(point.value);
    }
    // Sorted once, keeping the filing order of equal keys, instead of inserting point by point.
    std::stable_sort(data.begin(), data.end(),
                     [](const QCPGraphData &a, const QCPGraphData &b) { return a.key < b.key; });
    // True promises sorted data: the container then skips its own sort, and its lookups rely on
    // the order.
    readings->data()->set(data, true);
    rescaleAxis(plot->xAxis, keySpan);
    // The reference's marks first: the value axis takes in the band only while it is shown.
    refreshReferenceMarks();
    rebuildSampleSeries();
    showSampleSeries();
}

void GlossChart::rebuildSampleSeries()
{
    samples->clearPoints();
    sampleSpan = {};
    const QList<Reading> &rows = session.readings().sampleRows();
    // Starts below row 0, which holds the reference the samples are judged against.
    for (qsizetype row = 1; row < rows.size(); ++row) {
        const Reading &reading = rows.at(row);
        const std::optional<int> gloss = reading.gloss();
        if (!gloss)
            continue;
        const double value = *gloss / 10.0;
        samples->addPoint(int(row), value, session.readings().samplePassed(int(row)));
        sampleSpan.include(value);
    }
    // At least 2 gives the axis a usable width with zero or one row; with 7 rows it runs from 0 to
    // 7 and the last sample sits at 6.
    plot->xAxis2->setRange(0, qMax<qsizetype>(rows.size(), 2));
    rescaleValueAxis();
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void GlossChart::showSampleSeries()
{
    const bool shown = session.mode() == MeasuringMode::Sample;
    samples->setVisible(shown);
    plot->xAxis2->setVisible(shown);
    // Adding twice is harmless: QCustomPlot ignores a plottable the legend already lists, so
    // rebuild may call this freely.
    if (shown)
        samples->addToLegend();
    else
        samples->removeFromLegend();
    rescaleValueAxis();
    plot->replot(QCustomPlot::rpQueuedReplot);
}

QString GlossChart::lineText(const JudgementMarks &marks)
{
    const QString value = QString::number(marks.line.value_or(0), 'f', 1);
    switch (marks.lineKind) {
    case JudgementMarks::Reference:
        break;
    case JudgementMarks::Nominal:
        return tr("标称值 %1").arg(value);
    case JudgementMarks::LowerLimit:
        return tr("下限 %1").arg(value);
    case JudgementMarks::UpperLimit:
        return tr("上限 %1").arg(value);
    }
    return tr("标样 %1").arg(value);
}

void GlossChart::refreshReferenceMarks()
{
    const JudgementMarks marks =
        session.readings().judgementMarks(Singleton::instance()->tolerance);
    referenceLine->setVisible(marks.line.has_value());
    referenceLabel->setVisible(marks.line.has_value());
    // A band needs both limits; with one limit, only the line and its label can show.
    toleranceBand->setVisible(marks.lower && marks.upper);
    if (marks.line) {
        // A straight line item runs endlessly through its two points, so keys 0 and 1 only make it
        // horizontal and need not be in view.
        referenceLine->point1->setCoords(0, *marks.line);
        referenceLine->point2->setCoords(1, *marks.line);
        referenceLabel->position->setCoords(0.99, *marks.line);
        referenceLabel->setText(lineText(marks));
    }
    if (marks.lower && marks.upper) {
        toleranceBand->topLeft->setCoords(0, *marks.upper);
        toleranceBand->bottomRight->setCoords(1, *marks.lower);
    }
    rescaleValueAxis();
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void GlossChart::recolourSpecimen(int specimen)
{
    // Completion can change the verdicts of rows drawn earlier; with firstRow 4 and count 3, rows
    // 4, 5 and 6 are recoloured. Values stay, so no axis is rescaled.
    const Specimen &completed = session.readings().specimens().at(specimen);
    for (int row = completed.firstRow; row < completed.firstRow + completed.count; ++row)
        samples->setPass(row, session.readings().samplePassed(row));
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void GlossChart::rescaleValueAxis()
{
    // Works on a copy, so that hidden samples or a hidden band leave no trace in valueSpan.
    // Readings from 70 to 100 with a band from 60 to 80 span 60 to 100, and a twentieth of 40 on
    // each side gives 58 to 102.
    DataSpan shown = valueSpan;
    if (samples->visible())
        shown.include(sampleSpan);
    if (toleranceBand->visible()) {
        shown.include(toleranceBand->topLeft->coords().y());
        shown.include(toleranceBand->bottomRight->coords().y());
    }
    if (shown.empty)
        return;
    const AxisRange range = paddedRange(shown);
    plot->yAxis->setRange(range.lower, range.upper);
}

void GlossChart::onPressed(QMouseEvent *event)
{
    const double x = plot->xAxis->pixelToCoord(event->position().x());
    const double y = plot->yAxis->pixelToCoord(event->position().y());
    // The tracer follows no plottable, so it is placed by hand: its crosshair marks the
    // point whose coordinates the label shows.
    if (!pressTracer)
        pressTracer = new QCPItemTracer(plot);
    pressTracer->position->setCoords(x, y);
    // Made on the first press and moved on later ones, so presses do not pile up items.
    if (!pressLabel)
        pressLabel = new QCPItemText(plot);
    pressLabel->position->setCoords(x, y);
    pressLabel->setText(pressLabelText(x, y));
    plot->replot(QCustomPlot::rpQueuedReplot);
}
