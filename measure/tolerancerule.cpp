/*
 * Judges a gloss value against a target under one of six kinds of limit, and gives those limits as
 * numbers. judge() compares scaled integers, so a value exactly on a bound is decided without
 * rounding; limits() works out the same bounds and warning lines as doubles. The two switches
 * repeat each other's arithmetic, so a change to a kind belongs in both.
 */
#include "measure/tolerancerule.h"

namespace {

// A percent of a value in tenths is a thousandth of the product of both; every bound is
// compared at that scale so that a percent limit stays exact.
constexpr qint64 Scale = 1000;

} // namespace

RuleVerdict ToleranceRule::judge(int gloss, int target) const
{
    std::optional<qint64> lowest;
    std::optional<qint64> highest;
    // Widened to 64 bits before the multiplication, which could overflow an int for a large
    // target.
    const qint64 centre = qint64(target) * Scale;
    switch (kind) {
    case ToleranceKind::PlusMinus:
    case ToleranceKind::Asymmetric:
        lowest = centre - qint64(below) * Scale;
        highest = centre + qint64(above) * Scale;
        break;
    case ToleranceKind::Percent:
        // Target 850 with 50 below (5.0 percent) gives 850000 - 42500 = 807500, so a gloss of 807
        // fails and 808 does not.
        lowest = centre - qint64(target) * below;
        highest = centre + qint64(target) * above;
        break;
    case ToleranceKind::Minimum:
        lowest = qint64(below) * Scale;
        break;
    case ToleranceKind::Maximum:
        highest = qint64(above) * Scale;
        break;
    case ToleranceKind::Range:
        lowest = qint64(below) * Scale;
        highest = qint64(above) * Scale;
        break;
    }
    const qint64 value = qint64(gloss) * Scale;
    // An unset bound is an open side and fails nothing. Failing is decided first, so the warning
    // test sees only values within the limits.
    if ((lowest && value < *lowest) || (highest && value > *highest))
        return RuleVerdict::Fail;
    // A missing, zero or negative band gives no warnings. With a lower limit of 800 and a band of
    // 10, 809 is a warning and 810 passes.
    const qint64 band = qint64(warning.value_or(0)) * Scale;
    if (band > 0 && ((lowest && value < *lowest + band) || (highest && value > *highest - band)))
        return RuleVerdict::Warning;
    return RuleVerdict::Pass;
}

bool ToleranceRule::isRelative() const
{
    return kind == ToleranceKind::PlusMinus || kind == ToleranceKind::Percent ||
           kind == ToleranceKind::Asymmetric;
}

RuleLimits ToleranceRule::limits(int target) const
{
    RuleLimits limits;
    switch (kind) {
    case ToleranceKind::PlusMinus:
    case ToleranceKind::Asymmetric:
        limits.lower = target - below;
        limits.upper = target + above;
        break;
    case ToleranceKind::Percent:
        // Converted to double before dividing, so that target 850 with 50 below gives 807.5;
        // integer division would lose the half.
        limits.lower = target - double(target) * below / Scale;
        limits.upper = target + double(target) * above / Scale;
        break;
    case ToleranceKind::Minimum:
        limits.lower = below;
        break;
    case ToleranceKind::Maximum:
        limits.upper = above;
        break;
    case ToleranceKind::Range:
        limits.lower = below;
        limits.upper = above;
        break;
    }
    if (warning && *warning > 0) {
        if (limits.lower)
            limits.lowerWarning = *limits.lower + *warning;
        if (limits.upper)
            limits.upperWarning = *limits.upper - *warning;
    }
    return limits;
}
