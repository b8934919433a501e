/*
 * Draws one scatter series in two colours, where a plain QCPGraph has one style for all its
 * points. The positions live in the base class's data and the verdicts in passes; addPoint() and
 * clearPoints() change both together, and drawing joins them again through the key.
 */
#include "measure/verdictgraph.h"

const QColor VerdictGraph::PassColour(0, 150, 0);
const QColor VerdictGraph::FailColour(220, 0, 0);

namespace {

QCPScatterStyle coloured(const QCPScatterStyle &style, const QColor &colour)
{
    QCPScatterStyle result = style;
    result.setPen(QPen(colour, 1.5));
    result.setBrush(colour);
    return result;
}

} // namespace

VerdictGraph::VerdictGraph(QCPAxis *keyAxis, QCPAxis *valueAxis) : QCPGraph(keyAxis, valueAxis)
{
    setLineStyle(lsNone);
    setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 8));
}

void VerdictGraph::clearPoints()
{
    data()->clear();
    passes.clear();
}

void VerdictGraph::addPoint(int key, double value, bool pass)
{
    // Grows to reach the new key; keys skipped on the way hold false, the failing colour.
    if (key >= passes.size())
        passes.resize(key + 1);
    passes[key] = pass;
    addData(key, value);
}

void VerdictGraph::setPass(int key, bool pass)
{
    // A key beyond those added is ignored. Only the stored verdict changes here, so the new colour
    // appears at the next replot.
    if (key >= 0 && key < passes.size())
        passes[key] = pass;
}

void VerdictGraph::drawScatterPlot(QCPPainter *painter, const QVector<QPointF> &scatters,
                                   const QCPScatterStyle &style) const
{
    const QCPScatterStyle pass = coloured(style, PassColour);
    const QCPScatterStyle fail = coloured(style, FailColour);
    applyScattersAntialiasingHint(painter);
    const QCPAxis *keys = keyAxis();
    const bool horizontal = keys->orientation() == Qt::Horizontal;
    for (const QPointF &point : scatters) {
        // The points arrive as pixels, so the key is recovered through the axis, from y when the
        // key axis is vertical. Rounding removes the error of the conversion: 6.9999 is key 7.
        const int key = qRound(keys->pixelToCoord(horizontal ? point.x() : point.y()));
        const QCPScatterStyle &shown =
            key >= 0 && key < passes.size() && passes.at(key) ? pass : fail;
        shown.applyTo(painter, pen());
        shown.drawShape(painter, point);
    }
}

void VerdictGraph::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    applyScattersAntialiasingHint(painter);
    // Two discs stand side by side, each centred in its half, so half the width limits the size:
    // an icon of 40 by 18 gives 18 * 0.8 = 14.4.
    const double size = qMin(rect.height(), rect.width() / 2.0) * 0.8;
    const QCPScatterStyle shape(QCPScatterStyle::ssDisc, size);
    const QCPScatterStyle pass = coloured(shape, PassColour);
    const QCPScatterStyle fail = coloured(shape, FailColour);
    pass.applyTo(painter, pen());
    pass.drawShape(painter, rect.left() + rect.width() * 0.25, rect.center().y());
    fail.applyTo(painter, pen());
    fail.drawShape(painter, rect.left() + rect.width() * 0.75, rect.center().y());
}
