#include "measure/chartranges.h"

void DataSpan::include(double value)
{
    if (empty || value < lower)
        lower = value;
    if (empty || value > upper)
        upper = value;
    empty = false;
}

AxisRange rescaledRange(const DataSpan &data, const AxisRange &current)
{
    if (data.empty)
        return current;
    if (data.upper > data.lower)
        return {data.lower, data.upper};
    // The same arithmetic as the chart library, so that both give bit-identical ranges.
    const double center = (data.lower + data.upper) * 0.5;
    const double size = current.upper - current.lower;
    return {center - size / 2.0, center + size / 2.0};
}
