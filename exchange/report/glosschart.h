#pragma once

#include "exchange/report/reportcontent.h"
#include "measure/windowreadings.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

// What the gloss chart of a report shows, as plain data. Gloss in gloss units.
struct GlossChartData
{
    struct Sample
    {
        // The sample's row in the sample table (the reference is row 0).
        int row = 0;
        double gloss = 0;
        bool passed = false;
    };

    // The plain and standard readings in the order they were filed, each at the plain count it
    // was filed at (x) with its gloss (y), joined by a line.
    QList<QPointF> readings;
    // The sample readings, rows ascending, as discs in the colour of their verdict along an
    // axis of their own.
    QList<Sample> samples;
    // The window shows the samples in sample mode only.
    bool samplesShown = false;
    // The reference or the product's target as a line, and the band of passing values, as the
    // window marks them.
    JudgementMarks marks;
};

// The chart as the measurement window draws it, built from the data alone and recorded as
// vector drawing: no bitmap reaches the page, and nothing of the window is needed once this
// returns. It is drawn at sizeMm as if on a screen, then scaled to the rectangle it is given, so
// its fonts and pens keep their proportions to the chart; points that would fall on the same
// pixel of it are drawn once, so a million readings draw as fast as a few thousand.
ChartPainter glossChart(const GlossChartData &data, const QSizeF &sizeMm);
