#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One specimen in a trend: the readings it was judged on, in tenths of a gloss unit, and where
// and when it was completed. A session without a product gives one point per sample reading.
struct TrendPoint
{
    // Milliseconds since the epoch.
    qint64 at = 0;
    QString station;
    qint64 sessionId = 0;
    QString sampleNumber;
    QString serial;
    // Implicitly shared, so that the window's ranges of points are copied cheaply.
    QList<int> readings;

    qint64 sum() const
    {
        qint64 total = 0;
        for (int reading : readings)
            total += reading;
        return total;
    }
    // Tenths; the exact quotient of the sum, rounded only by the division.
    double mean() const { return readings.empty() ? 0.0 : double(sum()) / double(readings.size()); }
    int range() const;
};
