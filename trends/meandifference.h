#pragma once

#include <optional>
#include <vector>

// The difference of two groups' means (first − second) with its confidence interval by Welch's
// t method, which does not assume the groups vary alike. Figures in tenths of a gloss unit.
struct MeanDifference
{
    double difference = 0;
    double lower = 0;
    double upper = 0;
    // Welch–Satterthwaite; not a whole number in general.
    double degrees = 0;
    double standardError = 0;
};

// Empty when a group has fewer than two values or neither varies at all.
std::optional<MeanDifference> meanDifference(const std::vector<int> &first,
                                             const std::vector<int> &second,
                                             double confidence = 0.95);
