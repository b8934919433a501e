#pragma once

#include <optional>

// The geometry ISO 2813 advises for a reading at 60°: 20° above 70 GU, where 60° loses its
// resolution on high gloss, and 85° below 10 GU, where it loses it on matt surfaces. None for
// a reading in between, or at another angle. Gloss in tenths of a gloss unit.
std::optional<int> advisedAngle(int angle, int tenths);
