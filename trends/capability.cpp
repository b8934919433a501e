/*
 * Turns a set of readings and a pair of tolerance limits into four capability indices. One pass
 * over the readings gives the mean and the overall deviation; the same helper then runs twice,
 * with the caller's sigma for Cp and Cpk and with the overall one for Pp and Ppk. Each index
 * leaves with either a value or the reason it has none.
 */
#include "trends/capability.h"

#include "trends/exactsums.h"

#include <algorithm>

namespace {

struct Indices
{
    CapabilityIndex spread;
    CapabilityIndex centred;
};

// Cp and Cpk, or Pp and Ppk, for one standard deviation.
Indices indices(double mean, std::optional<double> sigma, const ToleranceLimits &limits,
                const QString &noSigma)
{
    Indices result;
    // The negated comparison also refuses a NaN sigma, before it can become a divisor.
    if (!sigma || !(*sigma > 0)) {
        result.spread.reason = result.centred.reason = noSigma;
        return result;
    }
    if (limits.lower && limits.upper)
        result.spread.value = (*limits.upper - *limits.lower) / (6 * *sigma);
    else
        result.spread.reason = CapabilityStudy::tr("单侧规格限，只有单侧指数。");
    std::optional<double> nearest;
    if (limits.upper)
        nearest = (*limits.upper - mean) / (3 * *sigma);
    // The nearer limit decides: mean 620, sigma 20 and limits 500 and 700 give 80 / 60 = 1.33
    // above and 120 / 60 = 2 below, so 1.33. A mean outside a limit gives a negative index.
    if (limits.lower) {
        const double below = (mean - *limits.lower) / (3 * *sigma);
        nearest = nearest ? std::min(*nearest, below) : below;
    }
    result.centred.value = nearest;
    return result;
}

} // namespace

Capability CapabilityStudy::of(const std::vector<int> &values, int specimens,
                               std::optional<double> withinSigma, const ToleranceLimits &limits)
{
    Capability study;
    ExactSums sums;
    for (int value : values)
        sums.add(value);
    study.specimens = specimens;
    study.readings = sums.count();
    study.mean = sums.mean();
    study.withinSigma = withinSigma;
    study.overallSigma = sums.deviation();

    QString refusal;
    if (!limits.lower && !limits.upper)
        refusal = limits.missing.isEmpty() ? tr("规则没有规格限。") : limits.missing;
    else if (specimens < FewestSpecimens)
        refusal = tr("试样少于 %1 个（%2 个）。").arg(FewestSpecimens).arg(specimens);
    // The counts, mean and sigmas are already filled in, so a refused study still reports them.
    if (!refusal.isEmpty()) {
        for (CapabilityIndex *index : {&study.cp, &study.cpk, &study.pp, &study.ppk})
            index->reason = refusal;
        return study;
    }
    const Indices within = indices(*study.mean, withinSigma, limits, tr("试样内没有变差。"));
    const Indices overall = indices(*study.mean, study.overallSigma, limits, tr("读数没有变差。"));
    study.cp = within.spread;
    study.cpk = within.centred;
    study.pp = overall.spread;
    study.ppk = overall.centred;
    return study;
}
