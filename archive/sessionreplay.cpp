/*
 * Rebuilds a session's readings by merging two ordered streams, filed readings and events, on the
 * sequence numbers they share. replaySession() takes the lower number each time, puts it through
 * fileAgain() or applyEvent() into one WindowReadings, and lets followOpenSpecimen() catch up
 * before the stream moves on. The first step that cannot be read or applied stops it, with the
 * reason in the result beside the state reached so far. nextSequence() finds the number from which
 * a session's record goes on.
 */
#include "archive/sessionreplay.h"

#include "archive/archiverecords.h"
#include "archive/plancodec.h"
#include "archive/statecodec.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

ReadingTable tableFromCode(int code)
{
    // Any code but 0 counts as the sample table.
    return code == 0 ? ReadingTable::Standard : ReadingTable::Sample;
}

// One ordered stream of a session's filed readings or of its events.
class Stream
{
public:
    Stream(QSqlDatabase &db, const QString &sql, qint64 sessionId, const QString &station)
        : query(db)
    {
        // The PostgreSQL driver streams a forward-only result and then cannot run a second query
        // beside it; the server's readings are fetched whole instead.
        query.setForwardOnly(station.isEmpty());
        query.prepare(sql);
        query.addBindValue(sessionId);
        if (!station.isEmpty())
            query.addBindValue(station);
        ok = query.exec();
        // The stream stands on its first row from the start, so seq() and value() can be read as
        // soon as atEnd() is false.
        advance();
    }

    // A query or a row that could not be read: the stream stopped, not ended.
    bool failed() const { return !ok; }
    QString errorText() const { return query.lastError().text(); }
    // Also true after a failure, so whoever loops on this must ask failed() before taking it for
    // the end of the session.
    bool atEnd() const { return !ok || !current; }
    qint64 seq() const { return query.value(0).toLongLong(); }
    QVariant value(int column) const { return query.value(column); }
    void advance()
    {
        // next() gives false both after the last row and on an error; only the error it leaves
        // behind tells them apart.
        current = ok && query.next();
        if (ok && !current && query.lastError().isValid())
            ok = false;
    }

private:
    QSqlQuery query;
    bool ok = false;
    bool current = false;
};

bool fileAgain(WindowReadings &readings, const Stream &stream)
{
    // Columns are taken by their position in the readings statement of replaySession(). That
    // statement selects no stored verdict, so what file() makes of the reading is what the state
    // holds.
    IncomingReading incoming;
    incoming.dt = stream.value(3).toString();
    incoming.angle = stream.value(4).toString();
    incoming.tempture = uchar(stream.value(5).toInt());
    incoming.gloss = ushort(stream.value(6).toInt());
    incoming.source = ReadingSource(stream.value(8).toInt());
    const auto mode = MeasuringMode(stream.value(2).toInt());
    const Filing filing =
        readings.file(incoming, mode, stream.value(7).toInt(), stream.value(11).toString());
    // A reading that lands in another table than the archive recorded shows that the rebuilt
    // record has drifted from the window's, and every later step would build on that.
    const Filing::Outcome expected =
        tableFromCode(stream.value(1).toInt()) == ReadingTable::Standard ? Filing::Standard
                                                                         : Filing::Sample;
    return filing.outcome == expected;
}

// Gives false for a state or plan that does not decode, a removal that does not fit, and a kind
// not listed here; each of these ends the replay.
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
    case ArchivedEvent::Plan:
        if (const auto plan = decodeInspectionPlan(stream.value(6).toByteArray())) {
            readings.setPlan(*plan);
            return true;
        }
        return false;
    case ArchivedEvent::Removal: {
        // The event names the row taken back, which must be the last one now: with 5 sample rows
        // only a row_index of 4 fits. On a mismatch nothing is removed, since the second half of
        // the condition is not reached.
        const int row = int(readings.sampleRows().size() - 1);
        return row == stream.value(3).toInt() && readings.removeLastReading();
    }
    }
    return false;
}

// Keeps the sequence numbers of the open specimen's readings, filed or part of a loaded
// state, after each step.
void followOpenSpecimen(const WindowReadings &readings, const Stream &step, bool event,
                        QList<qint64> &open)
{
    // Only sample readings with a sample number are followed. Readings of a loaded state pass here
    // too, although the caller does not file them.
    if (!event && step.value(1).toInt() == 1 && !step.value(11).isNull())
        open.append(step.seq());
    else if (event && step.value(1).toInt() == ArchivedEvent::Removal && !open.isEmpty())
        open.removeLast();
    // The record decides how many readings the open specimen has, and the newest are kept: numbers
    // 7, 8, 9 with a count of 2 leave 8, 9. Without an open specimen the list is emptied.
    const qsizetype count = readings.hasOpenSpecimen() ? readings.specimens().constLast().count : 0;
    if (open.size() > count)
        open.remove(0, open.size() - count);
}

} // namespace

Replay replaySession(QSqlDatabase &db, qint64 sessionId, const QString &station)
{
    // The lab server holds every station's sessions; a station's own file only its own.
    const QString ofStation = station.isEmpty() ? QString() : QStringLiteral(" AND station = ?");
    // Every reading is read, those of a loaded state too, so that damage among them shows.
    Stream filed(
        db,
        QStringLiteral("SELECT seq, table_kind, mode, measured_at, angle, temperature,"
                       " gloss, tolerance, source, origin, filed_at, sample_number FROM readings"
                       " WHERE session_id = ?") +
            ofStation + QStringLiteral(" ORDER BY seq"),
        sessionId, station);
    Stream events(db,
                  QStringLiteral("SELECT seq, kind, table_kind, row_index, column_index, text,"
                                 " state FROM events WHERE session_id = ?") +
                      ofStation + QStringLiteral(" ORDER BY seq"),
                  sessionId, station);
    Replay replay;
    WindowReadings readings;
    // Until a loaded state brings rows of unknown times.
    bool timesKnown = true;
    while (replay.failure.isEmpty() && (!filed.atEnd() || !events.atEnd())) {
        // One stream may have failed while the other still has rows; applying those alone would
        // leave out the steps between them.
        if (filed.failed() || events.failed()) {
            replay.failure = filed.failed() ? filed.errorText() : events.errorText();
            break;
        }
        // The lower sequence number goes first: readings 1, 2, 4 and an event 3 are applied as 1,
        // 2, 3, 4.
        const bool takeEvent = filed.atEnd() || (!events.atEnd() && events.seq() < filed.seq());
        Stream &next = takeEvent ? events : filed;
        // A reading of a loaded state comes back with that state's event.
        bool applied = true;
        if (takeEvent) {
            applied = applyEvent(readings, next);
            if (next.value(1).toInt() == ArchivedEvent::LoadedState) {
                // The flag stays false from here on, so readings filed after the loaded state do
                // not pass for the state's first.
                timesKnown = false;
                replay.firstFiledAt.reset();
            }
        } else if (next.value(9).toInt() == 0) {
            // Origin 0 is a reading filed on its own. Filing the others here as well would put
            // them into the record twice.
            applied = fileAgain(readings, next);
            if (timesKnown && !replay.firstFiledAt)
                replay.firstFiledAt = next.value(10).toLongLong();
        }
        if (!applied) {
            replay.failure = QStringLiteral("step %1 of session %2 cannot be applied again")
                                 .arg(next.seq())
                                 .arg(sessionId);
            break;
        }
        // After the step is applied, because it asks the record about the specimen, and before
        // advance(), because it reads the step's row.
        followOpenSpecimen(readings, next, takeEvent, replay.openSeqs);
        replay.readingsRead += takeEvent ? 0 : 1;
        next.advance();
    }
    // A failure that leaves both streams at their end stops the loop before the check inside it
    // can run.
    if (replay.failure.isEmpty() && (filed.failed() || events.failed()))
        replay.failure = filed.failed() ? filed.errorText() : events.errorText();
    // Handed out after a failure too, as far as the replay got; complete() tells the two apart.
    replay.state = readings.state();
    return replay;
}

std::optional<qint64> nextSequence(QSqlDatabase &db, qint64 sessionId, QString *error)
{
    QSqlQuery query(db);
    // coalesce() is needed because max() over no rows is NULL, and SQLite's max() of several
    // values is NULL as soon as one of them is. Highest numbers of 12, 15 and none give 16; a
    // session without rows starts at 1.
    query.prepare(QStringLiteral(
        "SELECT max(coalesce((SELECT max(seq) FROM readings WHERE session_id = ?), 0),"
        " coalesce((SELECT max(seq) FROM events WHERE session_id = ?), 0),"
        " coalesce((SELECT max(seq) FROM specimens WHERE session_id = ?), 0))"));
    query.addBindValue(sessionId);
    query.addBindValue(sessionId);
    query.addBindValue(sessionId);
    if (!query.exec() || !query.next()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    return query.value(0).toLongLong() + 1;
}
