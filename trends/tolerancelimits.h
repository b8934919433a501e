#pragma once

#include "products/product.h"

#include <QString>

#include <optional>

// A product's limits on a specimen's gloss, in tenths of a gloss unit, bounds included as
// ToleranceRule::judge has them: none on the open side of a minimum or a maximum. The warning
// lines lie the warning band inside each limit.
struct ToleranceLimits
{
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<double> lowerWarning;
    std::optional<double> upperWarning;
    // Why there are no limits at all; empty when there is one at least.
    QString missing;
};

ToleranceLimits toleranceLimits(const Product &product);
