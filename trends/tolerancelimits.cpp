#include "trends/tolerancelimits.h"

#include <QCoreApplication>

ToleranceLimits toleranceLimits(const Product &product)
{
    const ToleranceRule &rule = product.rule;
    const bool relative = rule.kind == ToleranceKind::PlusMinus ||
                          rule.kind == ToleranceKind::Percent ||
                          rule.kind == ToleranceKind::Asymmetric;
    ToleranceLimits limits;
    // Each check measures its own standard; across checks such a target has no single value.
    if (relative && product.target == TargetKind::Measured) {
        limits.missing = QCoreApplication::translate(
            "ToleranceLimits", "目标为每次检查的标样读数，没有固定的规格限。");
        return limits;
    }
    const double target = product.nominal;
    switch (rule.kind) {
    case ToleranceKind::PlusMinus:
    case ToleranceKind::Asymmetric:
        limits.lower = target - rule.below;
        limits.upper = target + rule.above;
        break;
    case ToleranceKind::Percent:
        // The band is in tenths of a percent.
        limits.lower = target - target * rule.below / 1000.0;
        limits.upper = target + target * rule.above / 1000.0;
        break;
    case ToleranceKind::Minimum:
        limits.lower = rule.below;
        break;
    case ToleranceKind::Maximum:
        limits.upper = rule.above;
        break;
    case ToleranceKind::Range:
        limits.lower = rule.below;
        limits.upper = rule.above;
        break;
    }
    if (rule.warning && *rule.warning > 0) {
        if (limits.lower)
            limits.lowerWarning = *limits.lower + *rule.warning;
        if (limits.upper)
            limits.upperWarning = *limits.upper - *rule.warning;
    }
    return limits;
}
