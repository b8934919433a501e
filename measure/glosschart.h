#pragma once

#include "measure/chartranges.h"
#include "measure/reading.h"

#include <QObject>

class MeasurementSession;
struct JudgementMarks;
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
    // The label of the marks' line: "标样 86.2", "标称值 85.0", "下限 80.0".
    static QString lineText(const JudgementMarks &marks);

private:
    void addPoint(const ChartPoint &point);
    void addSamplePoint(int row);
    void recolourSpecimen(int specimen);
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
