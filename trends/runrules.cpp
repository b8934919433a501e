/*
 * Scans the plotted values once in order and records each rule a point completes. Three rules look
 * at the current point or a short window ending at it, while the eight-point rule relies on a side
 * and length carried along the loop. Appending inside the loop in a fixed rule order gives the
 * sorting that the chart's marking of points depends on.
 */
#include "trends/runrules.h"

namespace {

// +1 above the centre line by more than `zones` sigmas, −1 below, 0 otherwise.
int sideBeyond(double value, double centre, double sigma, int zones)
{
    if (value > centre + zones * sigma)
        return 1;
    if (value < centre - zones * sigma)
        return -1;
    return 0;
}

// Whether at least `needed` of the `window` points ending at `last` lie beyond `zones`
// sigmas on the side of the last point, the last point among them.
bool countedBeyond(const std::vector<double> &values, int last, int window, int needed,
                   double centre, double sigma, int zones)
{
    // The window must fit entirely: a rule over three points cannot be broken before index 2, even
    // if the first two both lie beyond.
    if (last + 1 < window)
        return false;
    const int side = sideBeyond(values[last], centre, sigma, zones);
    if (side == 0)
        return false;
    int count = 0;
    for (int i = last - window + 1; i <= last; ++i)
        count += sideBeyond(values[i], centre, sigma, zones) == side ? 1 : 0;
    return count >= needed;
}

} // namespace

QList<RuleBreak> findRuleBreaks(const std::vector<double> &values, double centre, double sigma)
{
    QList<RuleBreak> breaks;
    // Without a positive sigma the zones have no width, and every point off the centre line would
    // count as beyond all of them. NaN is refused too.
    if (!(sigma > 0))
        return breaks;
    int runSide = 0;
    int runLength = 0;
    for (int i = 0; i < int(values.size()); ++i) {
        const int side = values[i] > centre ? 1 : values[i] < centre ? -1 : 0;
        // A point on the centre line ends the run, so the next point off it starts again at 1.
        if (side == 0)
            runLength = 0;
        else
            runLength = side == runSide ? runLength + 1 : 1;
        runSide = side;

        if (sideBeyond(values[i], centre, sigma, 3) != 0)
            breaks.append({i, RunRule::BeyondThreeSigma});
        if (countedBeyond(values, i, 3, 2, centre, sigma, 2))
            breaks.append({i, RunRule::TwoOfThreeBeyondTwoSigma});
        if (countedBeyond(values, i, 5, 4, centre, sigma, 1))
            breaks.append({i, RunRule::FourOfFiveBeyondOneSigma});
        // Not just the eighth point is recorded: a run of ten marks its eighth, ninth and tenth.
        if (runLength >= 8)
            breaks.append({i, RunRule::EightOnOneSide});
    }
    return breaks;
}

QString RunRules::name(RunRule rule)
{
    switch (rule) {
    case RunRule::BeyondThreeSigma:
        return tr("1 点超出 3σ");
    case RunRule::TwoOfThreeBeyondTwoSigma:
        return tr("3 点中有 2 点在同侧超出 2σ");
    case RunRule::FourOfFiveBeyondOneSigma:
        return tr("5 点中有 4 点在同侧超出 1σ");
    case RunRule::EightOnOneSide:
        return tr("连续 8 点在中心线同侧");
    }
    return QString();
}
