#pragma once

#include "exchange/report/reportcontent.h"

#include <QSize>
#include <QSizeF>

class QCustomPlot;

// A chart drawn at its size in millimetres as if on a screen, recorded as vector drawing, and
// played scaled into whatever rectangle of whatever device a page gives it: its fonts and pens
// keep their proportions to the chart, and no bitmap reaches the page.

// The size in pixels a chart of sizeMm is drawn at.
QSize chartRecordingSize(const QSizeF &sizeMm);
ChartPainter recordChart(QCustomPlot &plot, const QSizeF &sizeMm);
