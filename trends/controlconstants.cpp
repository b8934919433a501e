/*
 * Looks up the chart factors for a subgroup size, one table row per size in ascending order.
 */
#include "trends/controlconstants.h"

namespace {

constexpr ControlConstants Table[] = {
    {1.880, 1.128, 0.000, 3.267}, {1.023, 1.693, 0.000, 2.574}, {0.729, 2.059, 0.000, 2.282},
    {0.577, 2.326, 0.000, 2.114}, {0.483, 2.534, 0.000, 2.004}, {0.419, 2.704, 0.076, 1.924},
    {0.373, 2.847, 0.136, 1.864}, {0.337, 2.970, 0.184, 1.816}, {0.308, 3.078, 0.223, 1.777},
};

} // namespace

std::optional<ControlConstants> controlConstants(int subgroupSize)
{
    if (subgroupSize < SmallestSubgroup || subgroupSize > LargestSubgroup)
        return std::nullopt;
    // Row 0 is size 2, so size 5 reads row 3: a2 0.577 and d2 2.326.
    return Table[subgroupSize - SmallestSubgroup];
}
