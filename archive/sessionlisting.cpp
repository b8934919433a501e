/*
 * Reads session summaries from a sessions table, in the station's own file or on the lab server,
 * into the lists the history shows. listSessionSummaries() turns a filter into bound conditions
 * behind the fixed columns of sessionSummarySelect(), and sessionSummaryFrom() takes each row
 * apart by position, so those two must change together. Server rows come back without product
 * names; nameServerProducts() fills them in afterwards on the same list, and leaves it as it is
 * when there is no library to ask.
 */
#include "archive/sessionlisting.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

// The text as typed, with LIKE's own wildcards and the escape character taken literally.
QString containsPattern(const QString &text)
{
    // The backslash has to go first, or it would double the ones just put before % and _. Typed
    // 5%_a becomes %5\%\_a%, which finds that text anywhere in a value.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

QString sessionSummarySelect(SessionTable table)
{
    // Both keys give two columns, so every later column keeps its position whichever table is
    // read.
    const QString key = table == SessionTable::Server ? QStringLiteral("station, session_id")
                                                      : QStringLiteral("station, id");
    // The station's own file always holds the product library; the server's library is made
    // only once some station uses it, and its sessions' products are named by the station.
    const QString productName =
        table == SessionTable::Server
            ? QStringLiteral("NULL")
            : QStringLiteral("(SELECT p.name FROM products p WHERE p.id = sessions.product_id"
                             " AND p.version = sessions.product_version)");
    // sessionSummaryFrom() counts through the columns in this order; one added here needs its read
    // at the same place there.
    return QStringLiteral("SELECT ") + key +
           QStringLiteral(", started_at, ended_at, clean_end, host, model, serial, angle, unit,"
                          " standard_rows, sample_readings, passes, fails, last_at, product_id,"
                          " product_version, ") +
           productName + QStringLiteral(" FROM sessions");
}

SessionSummary sessionSummaryFrom(const QSqlQuery &query)
{
    SessionSummary summary;
    int column = 0;
    summary.station = query.value(column++).toString();
    summary.id = query.value(column++).toLongLong();
    summary.startedAt = query.value(column++).toLongLong();
    // A NULL end leaves the optional unset instead of turning into 0, which would pass for a time.
    // The column is stepped over afterwards in both cases.
    if (!query.value(column).isNull())
        summary.endedAt = query.value(column).toLongLong();
    ++column;
    summary.cleanEnd = query.value(column++).toInt() != 0;
    summary.host = query.value(column++).toString();
    summary.instrument.model = query.value(column++).toString();
    summary.instrument.serial = query.value(column++).toString();
    summary.instrument.angle = query.value(column++).toString();
    summary.instrument.unit = query.value(column++).toString();
    summary.counts.standardRows = query.value(column++).toLongLong();
    summary.counts.sampleReadings = query.value(column++).toLongLong();
    summary.counts.passes = query.value(column++).toLongLong();
    summary.counts.fails = query.value(column++).toLongLong();
    summary.lastAt = query.value(column++).toLongLong();
    if (!query.value(column).isNull())
        summary.productId = query.value(column).toLongLong();
    ++column;
    summary.productVersion = query.value(column++).toInt();
    // NULL, which the server's statement gives here, becomes an empty string.
    summary.productName = query.value(column).toString();
    return summary;
}

QList<SessionSummary> listSessionSummaries(const QSqlDatabase &db, SessionTable table,
                                           const SessionFilter &filter, QString *error)
{
    QList<SessionSummary> sessions;
    QStringList conditions;
    QVariantList values;
    if (!filter.text.isEmpty()) {
        conditions << QStringLiteral("(model LIKE ? ESCAPE '\\' OR serial LIKE ? ESCAPE '\\'"
                                     " OR host LIKE ? ESCAPE '\\')");
        const QString pattern = containsPattern(filter.text);
        // One pattern for each of the three placeholders. Values are bound by position, so they
        // must be added in the order of the conditions.
        values << pattern << pattern << pattern;
    }
    if (filter.from.isValid()) {
        conditions << QStringLiteral("started_at >= ?");
        values << filter.from.startOfDay().toMSecsSinceEpoch();
    }
    if (filter.to.isValid()) {
        conditions << QStringLiteral("started_at < ?");
        // The filter's last day counts in full: a filter up to 5 March asks for starts before
        // midnight of 6 March. Adding a day to the date, not 24 hours to the time, keeps this
        // right when the clocks change.
        values << filter.to.addDays(1).startOfDay().toMSecsSinceEpoch();
    }
    QString sql = sessionSummarySelect(table);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Sessions started in the same millisecond still get a fixed order through the id, and on the
    // server through the station before it.
    sql += table == SessionTable::Server
               ? QStringLiteral(" ORDER BY started_at DESC, station, session_id DESC")
               : QStringLiteral(" ORDER BY started_at DESC, id DESC");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text();
        // The error is written only on this path, so an empty list alone does not tell a failure
        // from a filter that matched nothing.
        return sessions;
    }
    while (query.next())
        sessions.append(sessionSummaryFrom(query));
    return sessions;
}

void nameServerProducts(const QSqlDatabase &db, QList<SessionSummary> &sessions)
{
    const bool named = std::any_of(sessions.cbegin(), sessions.cend(),
                                   [](const SessionSummary &s) { return s.productId.has_value(); });
    QSqlQuery query(db);
    // to_regclass() gives NULL for a table that does not exist, where selecting from that table
    // would be an error. If no session has a product, the server is not asked at all.
    if (!named || !query.exec(QStringLiteral("SELECT to_regclass('products') IS NOT NULL")) ||
        !query.next() || !query.value(0).toBool())
        return;
    query.finish();
    query.prepare(QStringLiteral("SELECT name FROM products WHERE id = ? AND version = ?"));
    // Keyed by id and version, since versions of one product may differ in name. Misses are kept
    // too, so twenty sessions of one unknown version cost a single query.
    QHash<QPair<qint64, int>, QString> names;
    for (SessionSummary &session : sessions) {
        if (!session.productId)
            continue;
        const QPair<qint64, int> key(*session.productId, session.productVersion);
        const auto known = names.constFind(key);
        if (known != names.cend()) {
            session.productName = *known;
            continue;
        }
        query.addBindValue(key.first);
        query.addBindValue(key.second);
        // A failed query counts like a missing version: the name stays as it was and the loop goes
        // on.
        if (query.exec() && query.next())
            session.productName = query.value(0).toString();
        query.finish();
        names.insert(key, session.productName);
    }
}
