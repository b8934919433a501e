#pragma once

#include "trends/tolerancelimits.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

// One capability index, or why it has none ("—" on screen).
struct CapabilityIndex
{
    std::optional<double> value;
    QString reason;
};

// Cp and Cpk against the short-term variation within specimens, Pp and Ppk against the overall
// standard deviation of every reading; the one-sided rules give only Cpk and Ppk, of their
// side. Figures in tenths of a gloss unit.
struct Capability
{
    int specimens = 0;
    qint64 readings = 0;
    std::optional<double> mean;
    std::optional<double> withinSigma;
    std::optional<double> overallSigma;
    CapabilityIndex cp;
    CapabilityIndex cpk;
    CapabilityIndex pp;
    CapabilityIndex ppk;
};

class CapabilityStudy
{
    Q_DECLARE_TR_FUNCTIONS(Capability)

public:
    static constexpr int FewestSpecimens = 25;

    // values: every reading of the specimens, in tenths; withinSigma from their control
    // limits, empty when they have none.
    static Capability of(const std::vector<int> &values, int specimens,
                         std::optional<double> withinSigma, const ToleranceLimits &limits);
};
