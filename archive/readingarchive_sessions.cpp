/*
 * Takes over, reads back, closes and deletes the sessions in the station's own database file. A
 * row with no ended_at is an open session and belongs to the program named in its owner column;
 * ownership moves by rewriting that column inside a write transaction. Claiming, listing,
 * restoring and deleting call flush() first, so that what waits in memory can be in the tables
 * before they are queried. Claiming comes before closing, since closeAbandonedSession() touches
 * only rows this program already owns.
 */
#include "archive/readingarchive.h"

#include "archive/archiveowner.h"
#include "archive/sessionlisting.h"
#include "archive/sessionreplay.h"
#include "common/logcategories.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Writes `error` only on failure, so a text that is still empty after several calls means none of
// them failed.
bool exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace

// Returns the claimed ids in ascending order, or an empty list when the archive is off, cannot be
// flushed or any statement fails. The change of owner is all or nothing across the former owners.
QList<qint64> ReadingArchive::claimAbandonedSessions()
{
    QList<qint64> claimed;
    if (!on || !flush())
        return claimed;
    QSqlDatabase db = database();
    QSqlQuery query(db);
    // IMMEDIATE takes SQLite's write lock at the start. With a plain BEGIN, two programs could
    // both read the same abandoned owner before either had rewritten it.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return claimed;
    QString error;
    QStringList owners;
    query.prepare(QStringLiteral(
        "SELECT DISTINCT owner FROM sessions WHERE ended_at IS NULL AND owner <> ?"));
    query.addBindValue(ownerId());
    bool ok = exec(query, &error);
    // The names are read out in full before the loop below, which prepares the same query object
    // again and so discards its rows.
    while (ok && query.next())
        owners << query.value(0).toString();
    for (const QString &former : std::as_const(owners)) {
        // A living owner keeps its sessions. After a failed statement the remaining owners are
        // passed over and the transaction is rolled back.
        if (!ok || ArchiveOwner::isAlive(filePath, former))
            continue;
        // The ids are collected before the update, for afterwards these rows could not be told
        // from the sessions this program opened itself.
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
    // `error` is empty here if it was the COMMIT that failed, and the message then comes from the
    // query.
    if (!ok || !query.exec(QStringLiteral("COMMIT"))) {
        qCWarning(lcArchive) << "Cannot take over abandoned sessions:"
                             << (error.isEmpty() ? query.lastError().text() : error);
        query.exec(QStringLiteral("ROLLBACK"));
        // The ids gathered so far are dropped, because the rollback has given the rows back to
        // their former owners.
        return {};
    }
    ArchiveOwner::removeDeadLocks(filePath);
    // Ids come ordered within one owner only: 3 and 9 from one and 5 from the next arrive as 3, 9,
    // 5 and leave as 3, 5, 9.
    std::sort(claimed.begin(), claimed.end());
    return claimed;
}

// Gives nothing, with `error` set, when the archive is off, the query fails or the id is unknown.
// A session that can be read only in part is still returned, with `complete` false and the reason
// in `failure`, so callers must look at both.
std::optional<RestoredSession> ReadingArchive::restoreSession(qint64 id, QString *error)
{
    if (!on) {
        *error = offReason;
        return std::nullopt;
    }
    flush();
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(sessionSummarySelect(SessionTable::Local) + QStringLiteral(" WHERE id = ?"));
    query.addBindValue(id);
    if (!exec(query, error))
        return std::nullopt;
    if (!query.next()) {
        *error = tr("存档中没有记录 %1。").arg(id);
        return std::nullopt;
    }
    RestoredSession restored;
    restored.summary = sessionSummaryFrom(query);
    query.finish();
    Replay replay = replaySession(db, id);
    QString unread;
    // Without a next sequence number the session counts as incomplete even if the replay
    // succeeded, and the 0 stored in nextSeq is then no usable number.
    const std::optional<qint64> next = nextSequence(db, id, &unread);
    restored.state = std::move(replay.state);
    restored.readingsRead = replay.readingsRead;
    restored.firstFiledAt = replay.firstFiledAt;
    restored.openSeqs = replay.openSeqs;
    restored.nextSeq = next.value_or(0);
    restored.failure = replay.complete() ? unread : replay.failure;
    restored.complete = replay.complete() && next;
    if (!restored.complete)
        qCWarning(lcArchive) << "Session" << id
                             << "read back only in part:" << restored.readingsRead << "of"
                             << restored.readingsExpected() << "readings;" << restored.failure;
    return restored;
}

// Answers before it returns: `done` runs inside this call, so the context object is not needed.
void ReadingArchive::requestSessions(const SessionFilter &filter, QObject *, Listed done)
{
    QString error;
    const QList<SessionSummary> sessions = listSessions(filter, &error);
    done(sessions, error);
}

void ReadingArchive::requestRestore(const SessionSummary &session, QObject *, Restored done)
{
    QString error;
    const std::optional<RestoredSession> restored = restoreSession(session.id, &error);
    done(restored, error);
}

bool ReadingArchive::closeAbandonedSession(qint64 id)
{
    if (!on)
        return false;
    QSqlQuery query(database());
    // The end is the last recorded activity, not the present time: started_at 1000 with last_at
    // 5000 ends at 5000, and with no last_at at 1000.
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
    if (!on) {
        *error = offReason;
        return {};
    }
    flush();
    return listSessionSummaries(database(), SessionTable::Local, filter, error);
}

// Deletes in one transaction, dependent rows first. Their statements look up ended_at in the
// sessions table, so the session row has to go last.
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
                            "DELETE FROM specimens WHERE session_id = ? AND session_id IN"
                            " (SELECT id FROM sessions WHERE ended_at IS NOT NULL)",
                            "DELETE FROM sessions WHERE id = ? AND ended_at IS NOT NULL"}) {
        if (ok)
            ok = query.prepare(QString::fromLatin1(sql));
        // Each statement is prepared once and run for every id, so ids 4 and 7 make eight runs in
        // all. The first failure ends both loops.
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
