#pragma once

#include "measure/chartranges.h"
#include "measure/reading.h"

#include <QObject>

class MeasurementSession;
class QCustomPlot;
class QCPGraph;
class QCPItemRect;
class QCPItemStraightLine;
class QCPItemText;
class QCPItemTracer;
class QMouseEvent;
class VerdictGraph;
struct ChartPoint;

// The gloss chart of a measurement window, drawn from its session: the plain and standard
// readings along the bottom axis, the sample readings in their verdict's colour along the top
// axis while the window measures samples, and the reference with its tolerance band. A reading
// is added as it is filed; the plot redraws once a pass.
class GlossChart : public QObject
{
    Q_OBJECT

public:
    GlossChart(QCustomPlot *plot, const MeasurementSession &session, QObject *parent = nullptr);

    // Draws the reference band again after the tolerance has changed.
    void refreshReferenceMarks();

private:
    void addPoint(const ChartPoint &point);
    void addSamplePoint(int row);
    void rebuild();
    void rebuildSampleSeries();
    void showSampleSeries();
    void rescaleValueAxis();
    void onPressed(QMouseEvent *event);

    QCustomPlot *plot;
    const MeasurementSession &session;
    QCPGraph *readings = nullptr;
    VerdictGraph *samples = nullptr;
    QCPItemStraightLine *referenceLine = nullptr;
    QCPItemText *referenceLabel = nullptr;
    QCPItemRect *toleranceBand = nullptr;
    QCPItemTracer *pressTracer = nullptr;
    QCPItemText *pressLabel = nullptr;
    DataSpan keySpan;
    DataSpan valueSpan;
    DataSpan sampleSpan;
};
