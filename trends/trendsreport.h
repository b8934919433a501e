#pragma once

#include "exchange/report/reportcontent.h"
#include "trends/trendanalysis.h"

#include <QDateTime>

class QCustomPlot;

// What the trend's PDF page tells besides the analysis: the filters as the window shows them.
struct TrendsReportInfo
{
    QString product;
    QString rule;
    QString dates;
    QString comparison;
};

// The trend as the inspection report's renderer draws it: the capability figures as its
// statistics, the control chart as its chart (drawn as vectors from the plot) and the rule
// breaks as its table.
ReportContent trendsReport(const TrendAnalysis &analysis, const TrendsReportInfo &info,
                           QCustomPlot *chart, const QDateTime &made);
