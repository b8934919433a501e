#pragma once

#include <QVector>
#include <qcustomplot.h>

// The sample readings on the chart: one series, each point in the colour of its verdict. The
// keys are whole numbers (the sample's row), which is how a drawn point finds its verdict.
class VerdictGraph : public QCPGraph
{
    Q_OBJECT

public:
    static const QColor PassColour;
    static const QColor FailColour;

    VerdictGraph(QCPAxis *keyAxis, QCPAxis *valueAxis);

    void clearPoints();
    void addPoint(int key, double value, bool pass);
    // A drawn point's verdict changed: a specimen it belongs to was judged.
    void setPass(int key, bool pass);

protected:
    void drawScatterPlot(QCPPainter *painter, const QVector<QPointF> &scatters,
                         const QCPScatterStyle &style) const override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    // Indexed by key.
    QVector<bool> passes;
};
