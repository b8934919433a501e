#include "trends/exactsums.h"

#include <cmath>

std::optional<double> ExactSums::mean() const
{
    if (n == 0)
        return std::nullopt;
    return double(sum) / double(n);
}

std::optional<double> ExactSums::deviation() const
{
    if (n < 2)
        return std::nullopt;
    // n·Σx² − (Σx)² is exact in 128 bits and never negative.
    const __int128 spread = __int128(n) * squares - __int128(sum) * sum;
    return std::sqrt(double(spread) / (double(n) * double(n - 1)));
}
