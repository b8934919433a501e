/*
 * Compares two groups by Welch's method: each group's readings become exact sums, these give the
 * squared error of each mean, and the two errors together set the standard error, the degrees of
 * freedom and the width of the interval.
 */
#include "trends/meandifference.h"

#include "trends/exactsums.h"
#include "trends/studentquantile.h"

#include <cmath>

namespace {

ExactSums sumsOf(const std::vector<int> &values)
{
    ExactSums sums;
    for (int value : values)
        sums.add(value);
    return sums;
}

} // namespace

std::optional<MeanDifference> meanDifference(const std::vector<int> &first,
                                             const std::vector<int> &second, double confidence)
{
    const ExactSums a = sumsOf(first);
    const ExactSums b = sumsOf(second);
    if (a.count() < 2 || b.count() < 2)
        return std::nullopt;
    const double va = std::pow(*a.deviation(), 2) / double(a.count());
    const double vb = std::pow(*b.deviation(), 2) / double(b.count());
    // If neither group varies, the degrees of freedom would be 0 / 0.
    if (!(va + vb > 0))
        return std::nullopt;
    MeanDifference result;
    result.difference = *a.mean() - *b.mean();
    result.standardError = std::sqrt(va + vb);
    // Two groups of ten with equal variance give 18 degrees; unequal variances give fewer.
    result.degrees =
        (va + vb) * (va + vb) / (va * va / double(a.count() - 1) + vb * vb / double(b.count() - 1));
    // The interval is two-sided: a confidence of 0.95 leaves 0.025 in each tail and asks for the
    // 0.975 quantile.
    const double t = studentQuantile(0.5 + confidence / 2, result.degrees);
    result.lower = result.difference - t * result.standardError;
    result.upper = result.difference + t * result.standardError;
    return result;
}
