#pragma once

#include "trends/baseline.h"
#include "trends/capability.h"
#include "trends/controllimits.h"
#include "trends/runrules.h"
#include "trends/tolerancelimits.h"

#include <QList>

// What the trends window shows of its points: the chart pair of the specimens' size, its
// limits from the baseline, the rule breaks and the capability. Points of another size than
// the chart's (a product whose readings per specimen changed between versions) are left out
// of the chart and counted.
struct TrendAnalysis
{
    // The readings per specimen the chart uses: that of the latest point.
    int subgroupSize = 1;
    QList<TrendPoint> points;
    int leftOut = 0;
    ChartValues chart;
    std::optional<ControlLimits> limits;
    QList<RuleBreak> breaks;
    ToleranceLimits tolerance;
    Capability capability;
};

TrendAnalysis analyseTrend(const QList<TrendPoint> &points, const Baseline &baseline,
                           const ToleranceLimits &tolerance);
