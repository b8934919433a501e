#pragma once

// The chart rescales its axes to all of its data after every point. Keeping the data's
// extent as points arrive gives the same ranges at a cost that does not grow with the data.

struct DataSpan
{
    double lower = 0;
    double upper = 0;
    bool empty = true;

    void include(double value);
    void include(const DataSpan &other);
};

struct AxisRange
{
    double lower;
    double upper;
};

// The range a chart axis takes when rescaled to data spanning `data`, coming from `current`:
// the data's extent; data without extent (one distinct value) keeps the current size and
// is centred; no data leaves the axis alone.
AxisRange rescaledRange(const DataSpan &data, const AxisRange &current);

// The value axis around data spanning `data`: the data with a margin of a twentieth of its extent
// on each side, and never less than one gloss unit, so that one value, or many equal ones, sit in
// a readable span instead of a range hundreds of units wide.
AxisRange paddedRange(const DataSpan &data);
