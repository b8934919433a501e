/*
 * Advises another geometry for a 60° gloss reading; values from 10.0 to 70.0 GU inclusive get
 * none.
 */
#include "products/geometryadvice.h"

namespace {

constexpr int HighGloss = 700;
constexpr int LowGloss = 100;

} // namespace

std::optional<int> advisedAngle(int angle, int tenths)
{
    if (angle != 60)
        return std::nullopt;
    if (tenths > HighGloss)
        return 20;
    if (tenths < LowGloss)
        return 85;
    return std::nullopt;
}
