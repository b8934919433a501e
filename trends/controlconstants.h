#pragma once

#include <optional>

// The factors of the X̄-R and I-MR charts for a subgroup of n readings (ASTM E2587, table of
// control chart factors), as published to three decimals so that limits match the tables an
// engineer checks them against.
struct ControlConstants
{
    double a2 = 0;
    double d2 = 0;
    double d3 = 0;
    double d4 = 0;
};

constexpr int SmallestSubgroup = 2;
constexpr int LargestSubgroup = 10;

// Empty outside 2..10.
std::optional<ControlConstants> controlConstants(int subgroupSize);
