#include "archive/readingarchive.h"

#include "app/logcategories.h"
#include "archive/archiveowner.h"
#include "archive/sessionreplay.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char SummaryColumns[] =
    "SELECT id, started_at, ended_at, clean_end, host, model, serial, angle, unit,"
    " standard_rows, sample_readings, passes, fails, last_at FROM sessions";

SessionSummary summaryFrom(const QSqlQuery &query)
{
    SessionSummary summary;
    summary.id = query.value(0).toLongLong();
    summary.startedAt = query.value(1).toLongLong();
    if (!query.value(2).isNull())
        summary.endedAt = query.value(2).toLongLong();
    summary.cleanEnd = query.value(3).toInt() != 0;
    summary.host = query.value(4).toString();
    summary.instrument.model = query.value(5).toString();
    summary.instrument.serial = query.value(6).toString();
    summary.instrument.angle = query.value(7).toString();
    summary.instrument.unit = query.value(8).toString();
    summary.counts.standardRows = query.value(9).toLongLong();
    summary.counts.sampleReadings = query.value(10).toLongLong();
    summary.counts.passes = query.value(11).toLongLong();
    summary.counts.fails = query.value(12).toLongLong();
    summary.lastAt = query.value(13).toLongLong();
    return summary;
}

// The text as typed, with LIKE's own wildcards and the escape character taken literally.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace

QList<qint64> ReadingArchive::claimAbandonedSessions()
{
    QList<qint64> claimed;
    if (!on || !flush())
        return claimed;
    QSqlDatabase db = database();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return claimed;
    QString error;
    QStringList owners;
    query.prepare(QStringLiteral(
        "SELECT DISTINCT owner FROM sessions WHERE ended_at IS NULL AND owner <> ?"));
    query.addBindValue(ownerId());
    bool ok = exec(query, &error);
    while (ok && query.next())
        owners << query.value(0).toString();
    for (const QString &former : std::as_const(owners)) {
        if (!ok || ArchiveOwner::isAlive(filePath, former))
            continue;
        query.prepare(QStringLiteral(
            "SELECT id FROM sessions WHERE owner = ? AND ended_at IS NULL ORDER BY id"));
        query.addBindValue(former);
        ok = exec(query, &error);
        while (ok && query.next())
            claimed << query.value(0).toLongLong();
        query.prepare(
            QStringLiteral("UPDATE sessions SET owner = ? WHERE owner = ? AND ended_at IS NULL"));
        query.addBindValue(ownerId());
        query.addBindValue(former);
        ok = ok && exec(query, &error);
    }
    if (!ok || !query.exec(QStringLiteral("COMMIT"))) {
        qCWarning(lcArchive) << "Cannot take over abandoned sessions:"
                             << (error.isEmpty() ? query.lastError().text() : error);
        query.exec(QStringLiteral("ROLLBACK"));
        return {};
    }
    ArchiveOwner::removeDeadLocks(filePath);
    std::sort(claimed.begin(), claimed.end());
    return claimed;
}

std::optional<RestoredSession> ReadingArchive::restoreSession(qint64 id, QString *error)
{
    if (!on) {
        *error = offReason;
        return std::nullopt;
    }
    flush();
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(QLatin1String(SummaryColumns) + QStringLiteral(" WHERE id = ?"));
    query.addBindValue(id);
    if (!exec(query, error))
        return std::nullopt;
    if (!query.next()) {
        *error = tr("存档中没有记录 %1。").arg(id);
        return std::nullopt;
    }
    RestoredSession restored;
    restored.summary = summaryFrom(query);
    query.finish();
    std::optional<ReadingsState> state = replaySession(db, id, error);
    const std::optional<qint64> next = state ? nextSequence(db, id, error) : std::nullopt;
    if (!next)
        return std::nullopt;
    restored.state = std::move(*state);
    restored.nextSeq = *next;
    return restored;
}

bool ReadingArchive::closeAbandonedSession(qint64 id)
{
    if (!on)
        return false;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("UPDATE sessions SET ended_at = coalesce(last_at, started_at),"
                                 " clean_end = 0 WHERE id = ? AND owner = ? AND ended_at IS NULL"));
    query.addBindValue(id);
    query.addBindValue(ownerId());
    QString error;
    if (exec(query, &error))
        return true;
    qCWarning(lcArchive) << "Cannot end session" << id << ":" << error;
    return false;
}

QList<SessionSummary> ReadingArchive::listSessions(const SessionFilter &filter, QString *error)
{
    QList<SessionSummary> sessions;
    if (!on) {
        *error = offReason;
        return sessions;
    }
    flush();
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
    sql += QStringLiteral(" ORDER BY started_at DESC, id DESC");
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    if (!exec(query, error))
        return sessions;
    while (query.next())
        sessions.append(summaryFrom(query));
    return sessions;
}

bool ReadingArchive::deleteSessions(const QList<qint64> &ids, QString *error)
{
    if (!flush()) {
        *error = on ? tr("存档正被另一个程序占用，请稍后再试。") : offReason;
        return false;
    }
    QSqlQuery query(database());
    bool ok = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // A session still being written is left alone: its window would go on filing into it.
    for (const char *sql : {"DELETE FROM readings WHERE session_id = ? AND session_id IN"
                            " (SELECT id FROM sessions WHERE ended_at IS NOT NULL)",
                            "DELETE FROM events WHERE session_id = ? AND session_id IN"
                            " (SELECT id FROM sessions WHERE ended_at IS NOT NULL)",
                            "DELETE FROM sessions WHERE id = ? AND ended_at IS NOT NULL"}) {
        if (ok)
            ok = query.prepare(QString::fromLatin1(sql));
        for (auto id = ids.cbegin(); ok && id != ids.cend(); ++id) {
            query.addBindValue(*id);
            ok = query.exec();
        }
    }
    if (ok && query.exec(QStringLiteral("COMMIT")))
        return true;
    *error = query.lastError().text();
    QSqlQuery rollback(database());
    rollback.exec(QStringLiteral("ROLLBACK"));
    return false;
}
