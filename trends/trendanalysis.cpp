/*
 * Turns a list of points into one analysis: it keeps the points whose number of readings matches
 * the last one, charts them and takes control limits from the baseline range alone. Rule breaks
 * are searched only when those limits exist, while capability is worked out from every kept point.
 */
#include "trends/trendanalysis.h"

#include <algorithm>

TrendAnalysis analyseTrend(const QList<TrendPoint> &points, const Baseline &baseline,
                           const ToleranceLimits &tolerance)
{
    TrendAnalysis analysis;
    analysis.tolerance = tolerance;
    if (!points.isEmpty())
        analysis.subgroupSize = int(points.last().readings.size());
    const auto otherSize = [&analysis](const TrendPoint &point) {
        return int(point.readings.size()) != analysis.subgroupSize;
    };
    // With sizes 3, 3, 5, 5, 5 the last point sets the size to 5, so leftOut is 2 and three points
    // stay.
    analysis.leftOut = int(std::count_if(points.begin(), points.end(), otherSize));
    if (analysis.leftOut == 0) {
        analysis.points = points;
    } else {
        analysis.points.reserve(points.size() - analysis.leftOut);
        std::remove_copy_if(points.begin(), points.end(), std::back_inserter(analysis.points),
                            otherSize);
    }
    analysis.chart = chartValues(analysis.points, analysis.subgroupSize);
    // The range holds indexes into the kept points, not into the list passed in, so the filtering
    // has to be done first.
    const PointRange base = baselineRange(analysis.points, baseline);
    analysis.limits = controlLimits(analysis.points, base.first, base.last, analysis.subgroupSize);
    if (analysis.limits)
        analysis.breaks =
            findRuleBreaks(analysis.chart.values, analysis.limits->centre, analysis.limits->sigma);

    // Capability measures the whole trend shown, not only its baseline.
    const std::optional<ControlLimits> whole =
        controlLimits(analysis.points, 0, int(analysis.points.size()), analysis.subgroupSize);
    std::vector<int> readings;
    readings.reserve(analysis.points.size() * analysis.subgroupSize);
    for (const TrendPoint &point : analysis.points)
        readings.insert(readings.end(), point.readings.begin(), point.readings.end());
    analysis.capability = CapabilityStudy::of(
        readings, int(analysis.points.size()),
        whole ? std::optional<double>(whole->withinSigma) : std::nullopt, tolerance);
    return analysis;
}
