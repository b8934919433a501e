/*
 * Computes a point's spread: readings 852, 848 and 855 give 7.
 */
#include "trends/trendpoint.h"

#include <algorithm>

int TrendPoint::range() const
{
    if (readings.empty())
        return 0;
    const auto [lowest, highest] = std::minmax_element(readings.begin(), readings.end());
    return *highest - *lowest;
}
