#include "archive/serverhistory.h"

#include "archive/serverschema.h"
#include "archive/sessionreplay.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char SummaryColumns[] =
    "SELECT station, session_id, started_at, ended_at, clean_end, host, model, serial, angle,"
    " unit, standard_rows, sample_readings, passes, fails, last_at FROM sessions";

SessionSummary summaryFrom(const QSqlQuery &query)
{
    SessionSummary summary;
    summary.station = query.value(0).toString();
    summary.id = query.value(1).toLongLong();
    summary.startedAt = query.value(2).toLongLong();
    if (!query.value(3).isNull())
        summary.endedAt = query.value(3).toLongLong();
    summary.cleanEnd = query.value(4).toInt() != 0;
    summary.host = query.value(5).toString();
    summary.instrument.model = query.value(6).toString();
    summary.instrument.serial = query.value(7).toString();
    summary.instrument.angle = query.value(8).toString();
    summary.instrument.unit = query.value(9).toString();
    summary.counts.standardRows = query.value(10).toLongLong();
    summary.counts.sampleReadings = query.value(11).toLongLong();
    summary.counts.passes = query.value(12).toLongLong();
    summary.counts.fails = query.value(13).toLongLong();
    summary.lastAt = query.value(14).toLongLong();
    return summary;
}

QString containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

int connectionCounter = 0;

} // namespace

ServerHistory::ServerHistory(const ServerSettings &settings)
    : connectionName(QStringLiteral("velmora-server-history-%1").arg(++connectionCounter))
{
    problem = openServerConnection(settings, connectionName);
    if (!problem.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const ServerSchemaState schema = inspectServerSchema(db);
    if (!schema.problem.isEmpty())
        problem = schema.problem;
    else if (schema.version == 0)
        problem = QCoreApplication::translate("ServerArchive", "服务器上还没有存档。");
}

ServerHistory::~ServerHistory()
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

QList<SessionSummary> ServerHistory::listSessions(const SessionFilter &filter, QString *error)
{
    QList<SessionSummary> sessions;
    if (!problem.isEmpty()) {
        *error = problem;
        return sessions;
    }
    // Only these fixed conditions are joined into the statement; what the user typed is bound.
    QStringList conditions;
    QVariantList values;
    if (!filter.text.isEmpty()) {
        conditions << QStringLiteral("(model LIKE ? ESCAPE '\\' OR serial LIKE ? ESCAPE '\\'"
                                     " OR host LIKE ? ESCAPE '\\')");
        const QString pattern = containsPattern(filter.text);
        values << pattern << pattern << pattern;
    }
    if (filter.from.isValid()) {
        conditions << QStringLiteral("started_at >= ?");
        values << filter.from.startOfDay().toMSecsSinceEpoch();
    }
    if (filter.to.isValid()) {
        conditions << QStringLiteral("started_at < ?");
        values << filter.to.addDays(1).startOfDay().toMSecsSinceEpoch();
    }
    QString sql = QLatin1String(SummaryColumns);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY started_at DESC, station, session_id DESC");
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text();
        return sessions;
    }
    while (query.next())
        sessions.append(summaryFrom(query));
    return sessions;
}

std::optional<RestoredSession> ServerHistory::restoreListed(const SessionSummary &session,
                                                            QString *error)
{
    if (!problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    std::optional<ReadingsState> state = replaySession(db, session.id, error, session.station);
    if (!state)
        return std::nullopt;
    RestoredSession restored;
    restored.summary = session;
    restored.state = std::move(*state);
    return restored;
}

bool ServerHistory::deleteSessions(const QList<qint64> &, QString *error)
{
    *error = QCoreApplication::translate("ServerArchive", "服务器上的记录不能从工位删除。");
    return false;
}
