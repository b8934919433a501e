#pragma once

#include "archive/sessionlisting.h"
#include "trends/trendpoint.h"
#include "trends/trendquery.h"

#include <QList>

class QSqlDatabase;

// The points of a query from a station's archive or the lab server's, in time order (then by
// station, session and sequence), each with its readings. Only fixed conditions are joined
// into the statement; every value is bound.
QList<TrendPoint> readTrendPoints(const QSqlDatabase &db, SessionTable table,
                                  const TrendQuery &query, QString *error);

// The stations and instruments (serials) that have sessions, sorted, for the filters.
struct TrendChoices
{
    QStringList stations;
    QStringList serials;
};
TrendChoices readTrendChoices(const QSqlDatabase &db, QString *error);
