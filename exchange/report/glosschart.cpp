#include "exchange/report/glosschart.h"

#include "exchange/report/chartrecording.h"
#include "exchange/report/chartthinning.h"
#include "exchange/report/reportstyle.h"
#include "measure/chartranges.h"
#include "measure/glosschart.h"
#include "measure/verdictgraph.h"

#include <QCoreApplication>
#include <qcustomplot.h>

#include <algorithm>

namespace {

// The window's colours and sizes, so that the report shows its chart as the inspector saw it.
const QColor ReferenceColour(30, 60, 160);
const QColor BandColour(0, 160, 0, 45);
const qreal FontPoints = 9;
// Where the plain-reading axis starts before it is fitted to the readings, as in the window.
const AxisRange InitialKeys{1, 1000};
const AxisRange InitialValues{0, 1000};

// The chart's texts are the window's own.
QString windowText(const char *text)
{
    return QCoreApplication::translate("MdiChild", text);
}

void styleAxis(QCPAxis *axis, const QColor &tickColour, int tickCount, const QFont &font)
{
    axis->setTickPen(QPen(tickColour, 2));
    axis->setTickLengthIn(6);
    axis->setTickLengthOut(3);
    axis->setSubTickPen(QPen(Qt::lightGray, 2));
    axis->setSubTickLengthIn(3);
    axis->setSubTickLengthOut(2);
    axis->ticker()->setTickCount(tickCount);
    axis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    axis->setTickLabelFont(font);
    axis->setLabelFont(font);
}

// Spans the axis rect from side to side at plot coordinates on the value axis.
void spanAcross(QCPItemPosition *position, double ratio, double value)
{
    position->setTypeX(QCPItemPosition::ptAxisRectRatio);
    position->setTypeY(QCPItemPosition::ptPlotCoords);
    position->setCoords(ratio, value);
}

void addJudgementMarks(QCustomPlot &plot, const JudgementMarks &marks, const QFont &font)
{
    if (marks.lower && marks.upper) {
        auto *band = new QCPItemRect(&plot);
        band->setLayer(QStringLiteral("grid"));
        spanAcross(band->topLeft, 0, *marks.upper);
        spanAcross(band->bottomRight, 1, *marks.lower);
        band->setPen(Qt::NoPen);
        band->setBrush(BandColour);
    }
    if (!marks.line)
        return;
    // Under the readings, so that a point on the reference keeps its verdict's colour.
    auto *line = new QCPItemStraightLine(&plot);
    line->setLayer(QStringLiteral("grid"));
    line->setPen(QPen(ReferenceColour, 1.5, Qt::DashLine));
    line->point1->setCoords(0, *marks.line);
    line->point2->setCoords(1, *marks.line);

    auto *label = new QCPItemText(&plot);
    label->setLayer(QStringLiteral("grid"));
    spanAcross(label->position, 0.99, *marks.line);
    label->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
    label->setColor(ReferenceColour);
    label->setFont(font);
    label->setText(GlossChart::lineText(marks));
}

// The plain and standard readings, ordered along their axis as the window orders them: by key,
// readings of one key in the order they were filed.
QList<QPointF> byKey(QList<QPointF> points)
{
    const auto keyOrder = [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); };
    if (!std::is_sorted(points.cbegin(), points.cend(), keyOrder))
        std::stable_sort(points.begin(), points.end(), keyOrder);
    return points;
}

} // namespace

ChartPainter glossChart(const GlossChartData &data, const QSizeF &sizeMm)
{
    const QSize recordingSize = chartRecordingSize(sizeMm);
    const int width = recordingSize.width();
    const int height = recordingSize.height();

    const QList<QPointF> readings = byKey(data.readings);
    DataSpan keySpan;
    DataSpan shown;
    for (const QPointF &point : readings) {
        keySpan.include(point.x());
        shown.include(point.y());
    }
    if (data.samplesShown) {
        for (const GlossChartData::Sample &sample : data.samples)
            shown.include(sample.gloss);
    }
    for (const std::optional<double> &mark : {data.marks.line, data.marks.lower, data.marks.upper}) {
        if (mark)
            shown.include(*mark);
    }
    const AxisRange keys = rescaledRange(keySpan, InitialKeys);
    const AxisRange values = shown.empty ? InitialValues : paddedRange(shown);

    QCustomPlot plot;
    QFont chartFont(ReportStyle::fontFamily());
    chartFont.setPointSizeF(FontPoints);
    plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    plot.legend->setVisible(true);
    plot.legend->setFont(chartFont);
    styleAxis(plot.xAxis, Qt::red, 5, chartFont);
    plot.xAxis->setRange(keys.lower, keys.upper);
    styleAxis(plot.yAxis, Qt::blue, 7, chartFont);
    plot.xAxis->grid()->setSubGridVisible(true);
    plot.yAxis->grid()->setZeroLinePen(QPen(Qt::black));
    plot.yAxis->setRange(values.lower, values.upper);

    auto *curve = new QCPCurve(plot.xAxis, plot.yAxis);
    curve->setName(windowText("原始数据"));
    curve->setLineStyle(QCPCurve::lsLine);
    curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    curve->setPen(QPen(Qt::red, 1));
    const QList<QPointF> line =
        thinLine(readings, {keys.lower, keys.upper, width, values.lower, values.upper, height});
    QVector<QCPCurveData> curveData;
    curveData.reserve(line.size());
    for (const QPointF &point : line)
        curveData.append(QCPCurveData(double(curveData.size()), point.x(), point.y()));
    curve->data()->set(curveData, true);
    // As the window does: about one marker a pixel column; the line joins every point.
    curve->setScatterSkip(qMax(0, int(line.size() / width) - 1));

    if (data.samplesShown) {
        const int lastRow = data.samples.isEmpty() ? 0 : data.samples.constLast().row;
        plot.xAxis2->setVisible(true);
        plot.xAxis2->setLabel(windowText("试样"));
        plot.xAxis2->setTickLabelFont(chartFont);
        plot.xAxis2->setLabelFont(chartFont);
        plot.xAxis2->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
        plot.xAxis2->setRange(0, qMax(lastRow + 1, 2));
        auto *samples = new VerdictGraph(plot.xAxis2, plot.yAxis);
        samples->setName(windowText("试样"));
        // Thinned here with the verdicts in mind; the graph's own thinning knows nothing of them.
        samples->setAdaptiveSampling(false);
        QList<QPointF> points;
        QList<int> verdicts;
        points.reserve(data.samples.size());
        verdicts.reserve(data.samples.size());
        for (const GlossChartData::Sample &sample : data.samples) {
            points.append(QPointF(sample.row, sample.gloss));
            verdicts.append(sample.passed ? 1 : 0);
        }
        const ChartGrid grid{0,     plot.xAxis2->range().upper, width, values.lower, values.upper,
                             height};
        for (int index : thinMarkers(points, verdicts, grid)) {
            const GlossChartData::Sample &sample = data.samples.at(index);
            samples->addPoint(sample.row, sample.gloss, sample.passed);
        }
    }
    addJudgementMarks(plot, data.marks, chartFont);

    return recordChart(plot, sizeMm);
}
