/*
 * Grows a running extent as values arrive and turns it into axis limits, fitted or padded.
 */
#include "measure/chartranges.h"

#include <QtGlobal>

void DataSpan::include(double value)
{
    if (empty || value < lower)
        lower = value;
    if (empty || value > upper)
        upper = value;
    empty = false;
}

void DataSpan::include(const DataSpan &other)
{
    // An empty span still holds zeros, which would pull the extent towards 0.
    if (other.empty)
        return;
    include(other.lower);
    include(other.upper);
}

AxisRange rescaledRange(const DataSpan &data, const AxisRange &current)
{
    if (data.empty)
        return current;
    if (data.upper > data.lower)
        return {data.lower, data.upper};
    // The same arithmetic as the chart library, so that both give bit-identical ranges.
    const double center = (data.lower + data.upper) * 0.5;
    // A lone value 50 under a current range of 0 to 10 gives 45 to 55.
    const double size = current.upper - current.lower;
    return {center - size / 2.0, center + size / 2.0};
}

AxisRange paddedRange(const DataSpan &data)
{
    // Data from 100 to 180 gets a margin of 4; 100 to 110 would get 0.5, so 1 applies.
    const double margin = qMax((data.upper - data.lower) / 20.0, 1.0);
    return {data.lower - margin, data.upper + margin};
}
