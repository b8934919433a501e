#include "trends/tolerancelimits.h"

#include <QCoreApplication>

ToleranceLimits toleranceLimits(const Product &product)
{
    ToleranceLimits limits;
    // Each check measures its own standard; across checks such a target has no single value.
    if (product.rule.isRelative() && product.target == TargetKind::Measured) {
        limits.missing = QCoreApplication::translate(
            "ToleranceLimits", "目标为每次检查的标样读数，没有固定的规格限。");
        return limits;
    }
    const RuleLimits found = product.rule.limits(product.nominal);
    limits.lower = found.lower;
    limits.upper = found.upper;
    limits.lowerWarning = found.lowerWarning;
    limits.upperWarning = found.upperWarning;
    return limits;
}
