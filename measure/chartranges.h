#pragma once

// The chart rescales its axes to all of its data after every point. Keeping the data's
// extent as points arrive gives the same ranges at a cost that does not grow with the data.

struct DataSpan
{
    double lower = 0;
    double upper = 0;
    bool empty = true;

    void include(double value);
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
