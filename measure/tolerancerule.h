#pragma once

#include <QtGlobal>

#include <optional>

// The limits a product sets on a gloss value, as the session judges by them. Every figure is
// in tenths of a gloss unit except a percent rule's band, which is in tenths of a percent.
enum class ToleranceKind : quint8 { PlusMinus, Percent, Asymmetric, Minimum, Maximum, Range };

enum class RuleVerdict : quint8 { Pass, Warning, Fail };

// The limits a rule sets, in tenths of a gloss unit (a percent rule's fall between tenths),
// bounds included as the rule judges them; none on the open side of a minimum or a maximum.
// The warning lines lie the warning band inside each limit.
struct RuleLimits
{
    std::optional<double> lower;
    std::optional<double> upper;
    std::optional<double> lowerWarning;
    std::optional<double> upperWarning;
};

struct ToleranceRule
{
    ToleranceKind kind = ToleranceKind::PlusMinus;
    // Below and above the target for the relative kinds (both the same for ± and percent);
    // the lowest allowed value for Minimum and Range, the highest for Maximum and Range.
    int below = 0;
    int above = 0;
    // An inner band inside each limit: a value within the limits but closer than this to one
    // of them is a warning.
    std::optional<int> warning;

    // Bounds included. The target is ignored by the kinds of absolute limits (minimum, maximum
    // and range).
    RuleVerdict judge(int gloss, int target) const;
    // The limits lie around the target (±, percent, asymmetric) rather than stand alone.
    bool isRelative() const;
    RuleLimits limits(int target) const;

    bool operator==(const ToleranceRule &other) const
    {
        return kind == other.kind && below == other.below && above == other.above &&
               warning == other.warning;
    }
};
