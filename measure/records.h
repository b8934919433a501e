#pragma once

#include <QList>
#include <QString>

#include <optional>

// How a reading becomes the texts of a table row. Raw gloss and tolerance are both in
// tenths of a gloss unit.

// The prefix followed by the counter, padded with zeros to at least four digits.
QString rowName(const QString &prefix, quint32 counter);

// The raw gloss in gloss units, fixed notation with one decimal: 862 gives "86.2".
QString formatGloss(ushort gloss);

// Tenths as a decimal with one place, sign included: -5 gives "-0.5". Exact for any count.
QString formatTenths(qint64 tenths);

// What a gloss cell's text reads as, the way the reference is read: a number of gloss units cut
// to tenths ("86.2" gives 862). Empty for text that is not a number a gloss can be.
std::optional<int> glossFromText(const QString &text);

// A gloss figure as a user types it into a form: at most one decimal, 0 to 6553.5 (the
// instrument's 16-bit field of tenths), blanks around it ignored. Empty for anything else.
std::optional<int> glossTenthsFromField(const QString &text);

// The geometries of ISO 2813 and ASTM D523, in degrees, that tiles and products are made for.
inline QList<int> geometryAngles()
{
    return {20, 60, 85};
}

// True when the reading lies within the tolerance of the reference, bounds included.
bool judge(ushort gloss, int reference, int tolerance);

// The chart's label for a press at plot coordinates (x, y): "(12, 85.3)".
QString pressLabelText(double x, double y);
