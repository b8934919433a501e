/*
 * Rebuilds a session's readings by running its archived steps through a fresh WindowReadings. Two
 * queries, one over readings and one over events, are each sorted by seq and merged by taking the
 * row with the lower number, since an edit acts on what earlier steps left. The first step that
 * fails ends the replay with an error and no state. A separate query finds the number after the
 * highest one either table holds.
 */
#include "archive/sessionreplay.h"

#include "archive/archiverecords.h"
#include "archive/statecodec.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

ReadingTable tableFromCode(int code)
{
    return code == 0 ? ReadingTable::Standard : ReadingTable::Sample;
}

// One ordered stream of a session's filed readings or of its events.
class Stream
{
public:
    // Runs the query and moves to its first row, so seq() and value() can be read at once unless
    // atEnd() is true.
    Stream(QSqlDatabase &db, const char *sql, qint64 sessionId) : query(db)
    {
        query.setForwardOnly(true);
        query.prepare(QString::fromLatin1(sql));
        query.addBindValue(sessionId);
        ok = query.exec();
        advance();
    }

    bool failed() const { return !ok; }
    QString errorText() const { return query.lastError().text(); }
    // Also true for a failed query, so failed() has to be asked first to tell it from an empty
    // one.
    bool atEnd() const { return !ok || !current; }
    qint64 seq() const { return query.value(0).toLongLong(); }
    QVariant value(int column) const { return query.value(column); }
    void advance() { current = ok && query.next(); }

private:
    QSqlQuery query;
    bool ok = false;
    bool current = false;
};

// Column numbers follow the select in replaySession. The outcome must match the stored table: a
// row with table_kind 0 that is now filed as a sample returns false and stops the replay.
bool fileAgain(WindowReadings &readings, const Stream &stream)
{
    IncomingReading incoming;
    incoming.dt = stream.value(3).toString();
    incoming.angle = stream.value(4).toString();
    incoming.tempture = uchar(stream.value(5).toInt());
    incoming.gloss = ushort(stream.value(6).toInt());
    incoming.source = ReadingSource(stream.value(8).toInt());
    const auto mode = MeasuringMode(stream.value(2).toInt());
    const Filing filing = readings.file(incoming, mode, stream.value(7).toInt());
    const Filing::Outcome expected =
        tableFromCode(stream.value(1).toInt()) == ReadingTable::Standard ? Filing::Standard
                                                                         : Filing::Sample;
    return filing.outcome == expected;
}

// Each kind reads only its own columns: a reference the row, an edit the table, row, column and
// text, a loaded state the bytes. An unknown kind returns false, as do bytes that cannot be
// decoded.
bool applyEvent(WindowReadings &readings, const Stream &stream)
{
    switch (stream.value(1).toInt()) {
    case ArchivedEvent::Reference:
        readings.setReference(stream.value(3).toInt());
        return true;
    case ArchivedEvent::Edit:
        readings.editCell(tableFromCode(stream.value(2).toInt()), stream.value(3).toInt(),
                          stream.value(4).toInt(), stream.value(5).toString());
        return true;
    case ArchivedEvent::LoadedState:
        if (std::optional<ReadingsState> state =
                decodeReadingsState(stream.value(6).toByteArray())) {
            readings.restore(std::move(*state));
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

std::optional<ReadingsState> replaySession(QSqlDatabase &db, qint64 sessionId, QString *error)
{
    Stream filed(db,
                 "SELECT seq, table_kind, mode, measured_at, angle, temperature, gloss, tolerance,"
                 " source FROM readings WHERE session_id = ? AND origin = 0 ORDER BY seq",
                 sessionId);
    Stream events(db,
                  "SELECT seq, kind, table_kind, row_index, column_index, text, state"
                  " FROM events WHERE session_id = ? ORDER BY seq",
                  sessionId);
    if (filed.failed() || events.failed()) {
        *error = filed.failed() ? filed.errorText() : events.errorText();
        return std::nullopt;
    }
    WindowReadings readings;
    while (!filed.atEnd() || !events.atEnd()) {
        // With readings 1, 2, 4 and event 3 the order is 1, 2, 3, 4. The numbers are compared only
        // while both streams have a row.
        const bool takeEvent = filed.atEnd() || (!events.atEnd() && events.seq() < filed.seq());
        Stream &next = takeEvent ? events : filed;
        const bool applied = takeEvent ? applyEvent(readings, next) : fileAgain(readings, next);
        if (!applied) {
            *error = QStringLiteral("step %1 of session %2 cannot be applied again")
                         .arg(next.seq())
                         .arg(sessionId);
            return std::nullopt;
        }
        next.advance();
    }
    return readings.state();
}

std::optional<qint64> nextSequence(QSqlDatabase &db, qint64 sessionId, QString *error)
{
    QSqlQuery query(db);
    // The inner max is null for a session without rows and coalesce makes it 0, so numbering
    // starts at 1; readings up to 7 and events up to 9 give 10.
    query.prepare(QStringLiteral(
        "SELECT max(coalesce((SELECT max(seq) FROM readings WHERE session_id = ?), 0),"
        " coalesce((SELECT max(seq) FROM events WHERE session_id = ?), 0))"));
    query.addBindValue(sessionId);
    query.addBindValue(sessionId);
    if (!query.exec() || !query.next()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    return query.value(0).toLongLong() + 1;
}
