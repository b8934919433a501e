#pragma once

#include "trends/trendpoint.h"

#include <QList>
#include <QString>

// The points of a trend gathered into batches to compare: by session, or by the first
// characters of their sample numbers (a paint batch's prefix), in the order first seen.
struct Batch
{
    QString name;
    int specimens = 0;
    // Every reading of its specimens, in tenths.
    std::vector<int> readings;
};

// prefixLength 0 gathers by session.
QList<Batch> batchesOf(const QList<TrendPoint> &points, int prefixLength);
