#pragma once

#include "archive/archiverecords.h"

#include <QList>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

// Where a sessions table lives: the station's own archive, or the lab server, whose rows also
// name the station that made them.
enum class SessionTable { Local, Server };

// "SELECT <a summary's columns> FROM sessions", for conditions to follow.
QString sessionSummarySelect(SessionTable table);

// The summary in the current row of a query made from sessionSummarySelect().
SessionSummary sessionSummaryFrom(const QSqlQuery &query);

// Every session the filter lets through, newest first, as the history lists them. Only fixed
// conditions are joined into the statement; what the user typed is bound.
QList<SessionSummary> listSessionSummaries(const QSqlDatabase &db, SessionTable table,
                                           const SessionFilter &filter, QString *error);

// Names the sessions' product versions from the lab server's product library, which is there
// only once some station has used it; a version it lacks stays unnamed.
void nameServerProducts(const QSqlDatabase &db, QList<SessionSummary> &sessions);
