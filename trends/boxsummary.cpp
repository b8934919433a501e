/*
 * Computes the five figures of a box plot from unsorted readings, or nothing when there are none.
 */
#include "trends/boxsummary.h"

#include <algorithm>
#include <cmath>

namespace {

// Interpolates between neighbours: for 10, 20, 30, 40 and p = 0.25 the position is 0.75, giving
// 17.5. An empty vector would make size() - 1 wrap.
double quantile(const std::vector<int> &sorted, double p)
{
    const double position = p * double(sorted.size() - 1);
    const size_t below = size_t(std::floor(position));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (position - double(below)) * (sorted[above] - sorted[below]);
}

} // namespace

std::optional<BoxSummary> boxSummary(std::vector<int> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return BoxSummary{double(values.front()), quantile(values, 0.25), quantile(values, 0.5),
                      quantile(values, 0.75), double(values.back())};
}
