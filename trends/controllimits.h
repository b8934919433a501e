#pragma once

#include "trends/trendpoint.h"

#include <QList>

#include <optional>

// The centre lines and control limits of a chart pair, in tenths of a gloss unit: the
// individuals and moving ranges (I-MR) for specimens of one reading, the specimen means and
// ranges (X̄-R) for specimens of several, each specimen a subgroup.
struct ControlLimits
{
    // 1 for I-MR.
    int subgroupSize = 1;
    // How many points the limits were computed from.
    int points = 0;
    double centre = 0;
    // Of the plotted value (an individual or a subgroup mean): the zones of the run rules are
    // whole multiples of it, the control limits three.
    double sigma = 0;
    // Of a single reading within a subgroup (MR̄ / d2, R̄ / d2): the short-term variation
    // that Cp and Cpk are measured against.
    double withinSigma = 0;
    double rangeCentre = 0;
    double rangeLower = 0;
    double rangeUpper = 0;

    double lower() const { return centre - 3 * sigma; }
    double upper() const { return centre + 3 * sigma; }
};

// From points [first, last) of a time-ordered list, every one with subgroupSize readings
// (points with another count are skipped). Empty when fewer than two points are left, or for
// a subgroup size outside 1..10.
std::optional<ControlLimits> controlLimits(const QList<TrendPoint> &points, int first, int last,
                                           int subgroupSize);

// The plotted values: each point's reading (I-MR) or the mean of its readings (X̄-R), and the
// range chart's: the moving range to the point before (none for the first point) or the
// subgroup's range.
struct ChartValues
{
    std::vector<double> values;
    std::vector<std::optional<int>> ranges;
};
ChartValues chartValues(const QList<TrendPoint> &points, int subgroupSize);
