#pragma once

#include "trends/trendpoint.h"

#include <QList>

// The points the control limits are computed from: the first `count`, or those completed in
// [from, to) (milliseconds since the epoch).
struct Baseline
{
    enum class Kind { FirstPoints, DateRange };
    static constexpr int DefaultCount = 25;

    Kind kind = Kind::FirstPoints;
    int count = DefaultCount;
    qint64 from = 0;
    qint64 to = 0;
};

// The baseline as the index range [first, last) of time-ordered points; empty when none fall
// in it.
struct PointRange
{
    int first = 0;
    int last = 0;
    bool isEmpty() const { return last <= first; }
};
PointRange baselineRange(const QList<TrendPoint> &points, const Baseline &baseline);

// The points completed in [from, to).
PointRange timeRange(const QList<TrendPoint> &points, qint64 from, qint64 to);
