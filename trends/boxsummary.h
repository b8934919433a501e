#pragma once

#include <optional>
#include <vector>

// The five numbers a box plot draws, in tenths of a gloss unit. The quartiles interpolate
// between the ordered values as spreadsheets' QUARTILE.INC does, so that an engineer checking
// a box in Excel gets the same figures.
struct BoxSummary
{
    double minimum = 0;
    double lowerQuartile = 0;
    double median = 0;
    double upperQuartile = 0;
    double maximum = 0;
};

// Empty without values.
std::optional<BoxSummary> boxSummary(std::vector<int> values);
