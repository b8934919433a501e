#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <vector>

// The run rules of the control charts (Western Electric, as in ASTM E2587).
enum class RunRule : quint8 {
    BeyondThreeSigma,
    TwoOfThreeBeyondTwoSigma,
    FourOfFiveBeyondOneSigma,
    EightOnOneSide,
};

struct RuleBreak
{
    // The point that completes the pattern.
    int index = 0;
    RunRule rule = RunRule::BeyondThreeSigma;

    bool operator==(const RuleBreak &other) const
    {
        return index == other.index && rule == other.rule;
    }
};

// Every break of every rule, by point and then by rule. "Beyond" is strictly beyond; a point
// on the centre line belongs to neither side. A point breaks a counting rule only when it is
// itself one of the points counted, so that a run is marked where it shows and not again at
// each of the next points that still see it in their window.
QList<RuleBreak> findRuleBreaks(const std::vector<double> &values, double centre, double sigma);

class RunRules
{
    Q_DECLARE_TR_FUNCTIONS(RunRules)

public:
    static QString name(RunRule rule);
};
