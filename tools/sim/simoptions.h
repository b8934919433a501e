#pragma once

#include "tools/sim/instrumentsimulator.h"

#include <QStringList>

#include <optional>

struct SimulatorOptions
{
    SimulatorSettings settings;
    int heartbeatSeconds = 3; // 0: no heartbeats
    QString link;
    quint32 seed = 0;
};

// The command line of velmora-sim. Empty, with a message in error, when an option is unusable.
std::optional<SimulatorOptions> parseSimulatorOptions(const QStringList &arguments, QString *error);
