#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Workbook;

// One reading as a sheet row carries it: name, date-time, angle, temperature, gloss in
// columns A to E.
struct SheetRecord
{
    QString name;
    QString dt;
    QString angle;
    uchar tempture = 0;
    // tenths of a gloss unit
    ushort gloss = 0;

    bool operator==(const SheetRecord &other) const
    {
        return name == other.name && dt == other.dt && angle == other.angle &&
               tempture == other.tempture && gloss == other.gloss;
    }
};

// The temperature as a whole number; its low eight bits (300 gives 44).
uchar temperatureFromCell(const QVariant &cell);
// Whole numbers are raw gloss in tenths (853 is 85.3), kept to their low sixteen bits (70000
// gives 4464). A number with a fraction, or a decimal text as the export writes it ("86.2"),
// is in gloss units and is rounded to the nearest tenth (862). Anything else gives 0.
ushort glossFromCell(const QVariant &cell);

// The records of rows 2 to n, n being the last row of the unbroken run of filled cells down
// column A. False, with *problem set, when data rows exist but the header row (its unbroken
// run of filled cells from A1) has fewer than the five columns a record needs.
bool readSheetRecords(const Workbook &book, QList<SheetRecord> *records, QString *problem);
