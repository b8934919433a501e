#pragma once

#include "exchange/report/reportcontent.h"

#include <QSizeF>

class QCustomPlot;

// The chart of a report, taken from a plot as it is now: recorded as vector drawing, so the
// report neither waits for the plot nor needs it any longer, and no bitmap reaches the page.
// The plot is drawn at sizeMm as if on a screen, then scaled to the page's rectangle, so its
// fonts and pens keep their proportions to the plot.
ChartPainter plotChart(QCustomPlot &plot, const QSizeF &sizeMm);
