/*
 * Computes the limits of a chart pair from a span of points, and the values to plot for all of
 * them. controlLimits clamps the span and picks the method by subgroup size; both methods total
 * integers in one pass and divide only at the end, so rounding does not build up. chartValues
 * works apart from that and skips no point.
 */
#include "trends/controllimits.h"

#include "trends/controlconstants.h"

#include <cstdlib>

namespace {

std::optional<ControlLimits> individualsLimits(const QList<TrendPoint> &points, int first, int last)
{
    qint64 sum = 0;
    qint64 movingRanges = 0;
    int count = 0;
    int previous = 0;
    for (int i = first; i < last; ++i) {
        // A skipped point leaves previous untouched, so the next moving range spans the gap and
        // joins the readings on either side of it.
        if (points.at(i).readings.size() != 1)
            continue;
        const int value = points.at(i).readings.front();
        if (count > 0)
            movingRanges += std::abs(value - previous);
        sum += value;
        previous = value;
        ++count;
    }
    // One reading has no moving range, and the division by count - 1 below would be by zero.
    if (count < 2)
        return std::nullopt;
    const ControlConstants pair = *controlConstants(2);
    ControlLimits limits;
    limits.points = count;
    limits.centre = double(sum) / count;
    // There is one range fewer than readings: 600, 604, 602 give ranges 4 and 2, a mean of 3, a
    // sigma of 3 / 1.128 = 2.66 and an upper range limit of 9.80.
    limits.rangeCentre = double(movingRanges) / (count - 1);
    limits.sigma = limits.rangeCentre / pair.d2;
    limits.withinSigma = limits.sigma;
    limits.rangeLower = pair.d3 * limits.rangeCentre;
    limits.rangeUpper = pair.d4 * limits.rangeCentre;
    return limits;
}

std::optional<ControlLimits> meanRangeLimits(const QList<TrendPoint> &points, int first, int last,
                                             int subgroupSize)
{
    const std::optional<ControlConstants> factors = controlConstants(subgroupSize);
    if (!factors)
        return std::nullopt;
    qint64 sum = 0;
    qint64 ranges = 0;
    int count = 0;
    for (int i = first; i < last; ++i) {
        const TrendPoint &point = points.at(i);
        if (int(point.readings.size()) != subgroupSize)
            continue;
        sum += point.sum();
        ranges += point.range();
        ++count;
    }
    if (count < 2)
        return std::nullopt;
    ControlLimits limits;
    limits.subgroupSize = subgroupSize;
    limits.points = count;
    limits.centre = double(sum) / (double(count) * subgroupSize);
    limits.rangeCentre = double(ranges) / count;
    // A2·R̄ is three standard errors of a subgroup mean.
    limits.sigma = factors->a2 * limits.rangeCentre / 3;
    // With five readings and a mean range of 10, sigma for a mean is 0.577 × 10 / 3 = 1.92, while
    // a single reading gets 10 / 2.326 = 4.30. The run rules need the first, the capability
    // indices the second.
    limits.withinSigma = limits.rangeCentre / factors->d2;
    limits.rangeLower = factors->d3 * limits.rangeCentre;
    limits.rangeUpper = factors->d4 * limits.rangeCentre;
    return limits;
}

} // namespace

std::optional<ControlLimits> controlLimits(const QList<TrendPoint> &points, int first, int last,
                                           int subgroupSize)
{
    // After clamping, an empty or reversed span simply runs no loop and ends as too few points.
    first = qMax(first, 0);
    last = qMin(last, int(points.size()));
    if (subgroupSize == 1)
        return individualsLimits(points, first, last);
    return meanRangeLimits(points, first, last, subgroupSize);
}

// Both vectors get one entry per point, an empty one where there is no range, so that the same
// index means the same point in values, ranges and the list.
ChartValues chartValues(const QList<TrendPoint> &points, int subgroupSize)
{
    ChartValues chart;
    chart.values.reserve(points.size());
    chart.ranges.reserve(points.size());
    for (int i = 0; i < points.size(); ++i) {
        const TrendPoint &point = points.at(i);
        chart.values.push_back(point.mean());
        if (subgroupSize > 1)
            chart.ranges.emplace_back(point.range());
        else if (i > 0 && !points.at(i - 1).readings.empty() && !point.readings.empty())
            chart.ranges.emplace_back(
                std::abs(point.readings.front() - points.at(i - 1).readings.front()));
        else
            chart.ranges.emplace_back();
    }
    return chart;
}
