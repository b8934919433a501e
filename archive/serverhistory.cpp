/*
 * Gives the history the sessions kept on the server, over a database connection of its own. The
 * constructor connects and checks the schema once and keeps the outcome in problem. Listing and
 * restoring return that reason as their error and do not try to connect again. Sessions can only
 * be read here; deleting is always refused.
 */
#include "archive/serverhistory.h"

#include "archive/serverschema.h"
#include "archive/sessionlisting.h"
#include "archive/sessionreplay.h"

#include <QCoreApplication>
#include <QSqlDatabase>

namespace {

// Keeps the connection names of several histories apart.
int connectionCounter = 0;

} // namespace

ServerHistory::ServerHistory(const ServerSettings &settings)
    : connectionName(QStringLiteral("velmora-server-history-%1").arg(++connectionCounter))
{
    problem = openServerConnection(settings, connectionName);
    if (!problem.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // Reached only with an open connection. A version of 0 is reported as a server that has no
    // archive yet.
    const ServerSchemaState schema = inspectServerSchema(db);
    if (!schema.problem.isEmpty())
        problem = schema.problem;
    else if (schema.version == 0)
        problem = QCoreApplication::translate("ServerArchive", "服务器上还没有存档。");
}

ServerHistory::~ServerHistory()
{
    // The handles are temporaries, so none is left when the connection is removed.
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

QList<SessionSummary> ServerHistory::listSessions(const SessionFilter &filter, QString *error)
{
    if (!problem.isEmpty()) {
        *error = problem;
        return {};
    }
    return listSessionSummaries(QSqlDatabase::database(connectionName, false), SessionTable::Server,
                                filter, error);
}

std::optional<RestoredSession> ServerHistory::restoreListed(const SessionSummary &session,
                                                            QString *error)
{
    if (!problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // Stations number their sessions in their own files, so two may both have a session 12. The
    // station is passed along to tell them apart.
    std::optional<ReadingsState> state = replaySession(db, session.id, error, session.station);
    if (!state)
        return std::nullopt;
    RestoredSession restored;
    // The listed summary is used as it is, without a second query. nextSeq keeps its default of 1,
    // as no sequence is looked up here for carrying the session on.
    restored.summary = session;
    restored.state = std::move(*state);
    return restored;
}

bool ServerHistory::deleteSessions(const QList<qint64> &, QString *error)
{
    *error = QCoreApplication::translate("ServerArchive", "服务器上的记录不能从工位删除。");
    return false;
}
