/*
 * Turns a time span or a baseline into a half-open index range by binary search, which needs the
 * points in time order.
 */
#include "trends/baseline.h"

#include <algorithm>

PointRange timeRange(const QList<TrendPoint> &points, qint64 from, qint64 to)
{
    const auto before = [](const TrendPoint &point, qint64 at) { return point.at < at; };
    const auto first = std::lower_bound(points.begin(), points.end(), from, before);
    // Searching on from first makes the range empty, never reversed, when to lies before from.
    const auto last = std::lower_bound(first, points.end(), to, before);
    return {int(first - points.begin()), int(last - points.begin())};
}

PointRange baselineRange(const QList<TrendPoint> &points, const Baseline &baseline)
{
    if (baseline.kind == Baseline::Kind::DateRange)
        return timeRange(points, baseline.from, baseline.to);
    // Asking for 25 of 15 points gives {0, 15}.
    return {0, qBound(0, baseline.count, int(points.size()))};
}
