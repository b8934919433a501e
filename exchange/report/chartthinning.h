#pragma once

#include <QList>
#include <QPointF>

// A chart of a million readings is drawn on a few hundred pixel columns: most of its points fall
// on pixels other points already cover. These keep the points that make the picture, for a
// grid of cells no larger than a pixel, so that drawing costs what the picture does rather than
// what the data does.

// The cells of a chart's plotting area: its key and value ranges cut into columns and rows.
struct ChartGrid
{
    double keyLower = 0;
    double keyUpper = 1;
    int columns = 1;
    double valueLower = 0;
    double valueUpper = 1;
    int rows = 1;

    int column(double key) const;
    int row(double value) const;
};

// Points joined by a line in the order given, their keys ascending: in each column the first,
// the lowest, the highest and the last, in their order. The line through those reaches every
// pixel of the column the full line reaches, and leaves and enters it where the full line does.
QList<QPointF> thinLine(const QList<QPointF> &points, const ChartGrid &grid);

// Markers of several kinds (0, 1, ...), drawn in the order given, keys ascending: in each cell
// one marker of each kind, the last drawn, which is the one on top. Returns the indexes of the
// markers kept, ascending.
QList<int> thinMarkers(const QList<QPointF> &points, const QList<int> &kinds,
                       const ChartGrid &grid);
