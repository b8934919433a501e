/*
 * Turns short strings or plain integers into trend points for chart tests; both helpers end in the
 * same parser, so a list of values becomes specimens of one reading each.
 */
#pragma once

#include "trends/trendpoint.h"

#include <QList>
#include <QStringList>

// Points one minute apart from "862 864|860 861" (specimens separated by "|", readings by
// spaces, in tenths).
inline QList<TrendPoint> pointsOf(const QString &specimens)
{
    QList<TrendPoint> points;
    qint64 at = 1'700'000'000'000;
    for (const QString &specimen : specimens.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        TrendPoint point;
        point.at = at;
        at += 60'000;
        // toInt() gives 0 for text that is not a number, so a typo here becomes a reading of 0.
        for (const QString &reading : specimen.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            point.readings.push_back(reading.toInt());
        points.append(point);
    }
    return points;
}

inline QList<TrendPoint> individualsOf(const QList<int> &values)
{
    QStringList specimens;
    for (int value : values)
        specimens << QString::number(value);
    return pointsOf(specimens.join(QLatin1Char('|')));
}
