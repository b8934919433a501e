/*
 * Copies sessions with their readings, events and specimens, and then the calibration log, from
 * the station's SQLite file to the lab server, one batch per timer pass. pass() opens both
 * connections and calls uploadNext(), which reads a batch, sends it in one server transaction and
 * only then moves the local mark. If the mark fails, the batch goes up again, and rows already
 * there are compared, not written twice. Every way out of pass() sets the timer for the next one.
 * Server failures go through dropServer(), which spaces the tries, and report() tells changes of
 * state.
 */
#include "archive/uploadworker.h"

#include "archive/historymodel.h"
#include "archive/serverschema.h"
#include "common/logcategories.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

// How often an idle uploader looks for new readings; at the wire's full rate a pass finds
// about fifty.
constexpr int IdleMs = 200;
// While the server is away, tries are spaced from the first to the last of these, doubling.
constexpr int FirstRetryMs = 250;
constexpr int LastRetryMs = 4000;
// A local file another instance writes to answers within a pass of its event loop.
constexpr int LocalBusyMs = 5000;
// How often the count of what waits is told while no batch goes up.
constexpr int CountMs = 500;

// Qt SQL keeps connections by name for the whole process, so each worker needs names of its own.
int connectionCounter = 0;

// The first 17 columns follow UpsertSession's order after its station and session_id, because
// readBatch() and sendBatch() pass them on by position. Revision, uploaded_seq and station come
// after them and are read one by one.
const char SessionRow[] =
    "SELECT host, started_at, ended_at, clean_end, model, serial, angle, unit, standard_rows,"
    " sample_readings, passes, fails, last_at, source_name, source_hash, product_id,"
    " product_version, revision, uploaded_seq, station FROM sessions WHERE id = ?";
// Also the index of revision, with uploaded_seq and station at 18 and 19. A column added to the
// part that is sent must raise this number.
constexpr int SessionColumns = 17;
// seq must stay the first column here and in the two statements below: readBatch() cuts by it and
// insertRows() names a conflict by it.
const char ReadingRows[] =
    "SELECT seq, table_kind, origin, mode, name, measured_at, angle, temperature, gloss, verdict,"
    " reference_gloss, tolerance, source, filed_at, sample_number FROM readings"
    " WHERE session_id = ? AND seq > ? ORDER BY seq LIMIT ?";
const char EventRows[] = "SELECT seq, kind, table_kind, row_index, column_index, text, state, at"
                         " FROM events WHERE session_id = ? AND seq > ? ORDER BY seq LIMIT ?";
const char SpecimenRows[] =
    "SELECT seq, sample_number, readings, mean, spread, verdict, spread_exceeded, completed_at"
    " FROM specimens WHERE session_id = ? AND seq > ? ORDER BY seq LIMIT ?";
// A session waits when its row has changed since the last upload or when anything lies beyond its
// mark. A changed row alone is enough, for instance an end time written after the last reading
// went up.
const char NextSessions[] =
    "SELECT id FROM sessions s WHERE s.uploaded_revision <> s.revision"
    " OR EXISTS (SELECT 1 FROM readings r WHERE r.session_id = s.id AND r.seq > s.uploaded_seq)"
    " OR EXISTS (SELECT 1 FROM events e WHERE e.session_id = s.id AND e.seq > s.uploaded_seq)"
    " OR EXISTS (SELECT 1 FROM specimens p WHERE p.session_id = s.id AND p.seq > s.uploaded_seq)"
    " ORDER BY id LIMIT ?";
// Counts readings only, not events or specimens. Sessions in conflict are counted too, since their
// marks do not move.
const char PendingReadings[] =
    "SELECT coalesce(sum((SELECT count(*) FROM readings r"
    " WHERE r.session_id = s.id AND r.seq > s.uploaded_seq)), 0) FROM sessions s";
// Two instances on one station's file may both upload; the later revision of a session's row
// wins, and a mark never moves back. A row of another session under the same key (another
// start, another host) is never written over.
const char UpsertSession[] =
    "INSERT INTO sessions (station, session_id, host, started_at, ended_at, clean_end, model,"
    " serial, angle, unit, standard_rows, sample_readings, passes, fails, last_at, source_name,"
    " source_hash, product_id, product_version, revision)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (station, session_id) DO UPDATE SET ended_at = EXCLUDED.ended_at,"
    " clean_end = EXCLUDED.clean_end, model = EXCLUDED.model, serial = EXCLUDED.serial,"
    " angle = EXCLUDED.angle, unit = EXCLUDED.unit, standard_rows = EXCLUDED.standard_rows,"
    " sample_readings = EXCLUDED.sample_readings, passes = EXCLUDED.passes,"
    " fails = EXCLUDED.fails, last_at = EXCLUDED.last_at, source_name = EXCLUDED.source_name,"
    " source_hash = EXCLUDED.source_hash, product_id = EXCLUDED.product_id,"
    " product_version = EXCLUDED.product_version, revision = EXCLUDED.revision"
    " WHERE sessions.started_at = EXCLUDED.started_at AND sessions.host = EXCLUDED.host"
    " AND sessions.revision <= EXCLUDED.revision";
// Asked when the upsert changed no row, to tell a later revision of the same session from another
// session under the same key.
const char StoredSession[] =
    "SELECT started_at, host FROM sessions WHERE station = ? AND session_id = ?";
// DO NOTHING makes a row that is already there show as zero affected rows, on which insertRows()
// compares the contents. The statements for events and specimens work the same way.
const char InsertReading[] =
    "INSERT INTO readings (station, session_id, seq, table_kind, origin, mode, name, measured_at,"
    " angle, temperature, gloss, verdict, reference_gloss, tolerance, source, filed_at,"
    " sample_number) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (station, session_id, seq) DO NOTHING";
const char InsertEvent[] =
    "INSERT INTO events (station, session_id, seq, kind, table_kind, row_index, column_index,"
    " text, state, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (station, session_id, seq) DO NOTHING";
const char InsertSpecimen[] =
    "INSERT INTO specimens (station, session_id, seq, sample_number, readings, mean, spread,"
    " verdict, spread_exceeded, completed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (station, session_id, seq) DO NOTHING";
// Each list must name the columns in the order its select gives them, since the row's values are
// bound to these names one after another.
const char *const ReadingFields[] = {"seq",    "table_kind",  "origin",          "mode",
                                     "name",   "measured_at", "angle",           "temperature",
                                     "gloss",  "verdict",     "reference_gloss", "tolerance",
                                     "source", "filed_at",    "sample_number"};
const char *const EventFields[] = {"seq",          "kind", "table_kind", "row_index",
                                   "column_index", "text", "state",      "at"};
const char *const SpecimenFields[] = {"seq",    "sample_number", "readings",        "mean",
                                      "spread", "verdict",       "spread_exceeded", "completed_at"};
// The calibration log goes up after the sessions, entry by entry in the order of its ids; the
// mark is the last id the server holds. An entry sent again changes nothing there.
const char CalibrationRows[] =
    "SELECT id, station, kind, at, model, serial, angle, succeeded, operator, tile_serial,"
    " certificate, certificate_expiry, certified, allowed, readings, mean, deviation"
    " FROM calibration_log WHERE id > coalesce((SELECT CAST(value AS INTEGER) FROM meta"
    " WHERE key = 'calibration_uploaded'), 0) ORDER BY id LIMIT ?";
// entry_id takes the local id, the first column of CalibrationRows; the other columns stand in the
// same order in both.
const char InsertCalibration[] =
    "INSERT INTO calibration_log (entry_id, station, kind, at, model, serial, angle, succeeded,"
    " operator, tile_serial, certificate, certificate_expiry, certified, allowed, readings, mean,"
    " deviation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (station, entry_id) DO NOTHING";
const char *const CalibrationFields[] = {
    "entry_id",  "station",   "kind",     "at",          "model",       "serial",
    "angle",     "succeeded", "operator", "tile_serial", "certificate", "certificate_expiry",
    "certified", "allowed",   "readings", "mean",        "deviation"};
// The casts make this a comparison of numbers: as text, 9 would count as more than 10. With a mark
// of 12, storing 9 leaves 12.
const char MarkCalibrationUploaded[] =
    "INSERT INTO meta (key, value) VALUES ('calibration_uploaded', ?) ON CONFLICT (key)"
    " DO UPDATE SET value = max(CAST(value AS INTEGER), CAST(EXCLUDED.value AS INTEGER))";
// The sequence mark cannot move back, but the revision is stored as sent. If the row has changed
// meanwhile, the two revisions differ and NextSessions picks the session again.
const char MarkUploaded[] =
    "UPDATE sessions SET uploaded_seq = max(uploaded_seq, ?), uploaded_revision = ? WHERE id = ?";

// Whether the server's row under a row's key holds exactly what the row does: the same
// sequence, and every other column equal or both empty.
template <size_t N> QString sameRowQuery(const char *table, const char *const (&fields)[N])
{
    // The placeholders come in the order insertRows() binds them: station, session id, then the
    // row's values, of which the first is seq.
    QStringList conditions{QStringLiteral("station = ?"), QStringLiteral("session_id = ?"),
                           QStringLiteral("seq = ?")};
    // Starts at 1 because seq is already compared above. A plain = would give NULL for two empty
    // columns, and an identical row would then look like a conflict.
    for (size_t i = 1; i < N; ++i)
        conditions << QStringLiteral("%1 IS NOT DISTINCT FROM ?").arg(QLatin1String(fields[i]));
    return QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(QLatin1String(table)) +
           conditions.join(QStringLiteral(" AND "));
}

// Whether the server's calibration log holds exactly the entry under its key.
QString sameCalibrationQuery()
{
    // The key columns are among the fields here, so the values of an entry's row are all that has
    // to be bound.
    QStringList conditions;
    for (const char *field : CalibrationFields)
        conditions << QStringLiteral("%1 IS NOT DISTINCT FROM ?").arg(QLatin1String(field));
    return QStringLiteral("SELECT 1 FROM calibration_log WHERE ") +
           conditions.join(QStringLiteral(" AND "));
}

// Up to limit rows of a session after its upload mark, by the query given: readings or events.
bool rowsAfter(QSqlQuery &query, const char *sql, qint64 sessionId, qint64 uploaded, int limit,
               std::vector<QVariantList> *rows)
{
    query.prepare(QLatin1String(sql));
    query.addBindValue(sessionId);
    query.addBindValue(uploaded);
    query.addBindValue(limit);
    if (!query.exec())
        return false;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row << query.value(column);
        rows->push_back(std::move(row));
    }
    return true;
}

// Inserts rows that are new; a row whose key is there already must be the same row, sent
// again. False with the conflict's words, or the error, otherwise.
bool insertRows(QSqlDatabase &db, const char *insertSql, const QString &sameSql,
                const QString &station, qint64 sessionId, const std::vector<QVariantList> &rows,
                const char *what, QString *conflict, QString *failure)
{
    // An empty part prepares nothing, so a session with only its row changed costs no further
    // statements.
    if (rows.empty())
        return true;
    QSqlQuery insert(db);
    QSqlQuery same(db);
    if (!insert.prepare(QLatin1String(insertSql))) {
        *failure = insert.lastError().text();
        return false;
    }
    bool samePrepared = false;
    for (const QVariantList &row : rows) {
        insert.addBindValue(station);
        insert.addBindValue(sessionId);
        for (const QVariant &value : row)
            insert.addBindValue(value);
        if (!insert.exec()) {
            *failure = insert.lastError().text();
            return false;
        }
        // One affected row means it was new. Zero means the key is taken, and the comparison below
        // decides whether by the same row.
        if (insert.numRowsAffected() > 0)
            continue;
        // Prepared at the first row found on the server already, and then used for the rest; a
        // batch of new rows never needs it.
        if (!samePrepared && !(samePrepared = same.prepare(sameSql))) {
            *failure = same.lastError().text();
            return false;
        }
        same.addBindValue(station);
        same.addBindValue(sessionId);
        for (const QVariant &value : row)
            same.addBindValue(value);
        if (!same.exec()) {
            *failure = same.lastError().text();
            return false;
        }
        // The key exists but some column differs. The words name the kind and sequence number,
        // such as "reading 42", and become the conflict's detail.
        if (!same.next()) {
            *conflict =
                QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(row.first().toLongLong());
            return false;
        }
        same.finish();
    }
    return true;
}

} // namespace

// The counter is raised for the local name and reused for the server's, so the local name must be
// initialised first for both to carry one number. The timers are children of the worker, so moving
// it to another thread takes them along.
UploadWorker::UploadWorker(const QString &archivePath, const ServerSettings &settings)
    : archivePath(archivePath), settings(settings),
      localName(QStringLiteral("velmora-upload-local-%1").arg(++connectionCounter)),
      serverName(QStringLiteral("velmora-upload-server-%1").arg(connectionCounter)), timer(this),
      countTimer(this)
{
    // Single shot, so passes cannot pile up: the next one is timed only when the current one has
    // finished.
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &UploadWorker::pass);
    // Keeps the count of waiting readings fresh between passes, but not before a first pass has
    // found out how the server stands.
    connect(&countTimer, &QTimer::timeout, this, [this] {
        if (told)
            report();
    });
}

UploadWorker::~UploadWorker()
{
    // A worker left to a silent server may end only once the program has: Qt SQL's list of
    // connections may be gone by then, and the process takes the connections with it.
    if (!QCoreApplication::instance())
        return;
    // The false below keeps database() from opening a connection just to close it. The handle is a
    // temporary, gone before removeDatabase(), which warns when a connection is still in use.
    for (const QString &name : {serverName, localName}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

void UploadWorker::start()
{
    // The first pass runs from the event loop, not from inside this call.
    countTimer.start(CountMs);
    scheduleAfter(0);
}

void UploadWorker::reopenLocal()
{
    // Only closes and forgets the connection; the next pass finds it missing and opens the file
    // anew.
    if (QSqlDatabase::contains(localName)) {
        QSqlDatabase::database(localName, false).close();
        QSqlDatabase::removeDatabase(localName);
    }
}

void UploadWorker::scheduleAfter(int ms)
{
    // A timer already running is started again with the new delay, so there is one pending pass at
    // most.
    timer.start(ms);
}

bool UploadWorker::openLocal()
{
    // A known name means an open file, because a failed open is removed again below.
    if (QSqlDatabase::contains(localName))
        return true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), localName);
    db.setDatabaseName(archivePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LocalBusyMs));
    if (db.open())
        return true;
    qCWarning(lcArchive) << "Uploader cannot open the archive:" << db.lastError().text();
    // The handle has to let go of the connection before it is removed by name.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(localName);
    return false;
}

bool UploadWorker::connectServer()
{
    if (serverOpen)
        return true;
    ServerFault fault = ServerFault::Unusable;
    QString problem = openServerConnection(settings, serverName, &fault);
    if (problem.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(serverName, false);
        // Run after every new connection. A schema that cannot be prepared is handled like a
        // failed connection: it is closed, reported and tried again later.
        problem = prepareServerSchema(db);
        if (!problem.isEmpty()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(serverName);
        }
    }
    if (!problem.isEmpty()) {
        dropServer(problem, fault);
        return false;
    }
    serverOpen = true;
    // The next outage starts with the shortest delay again.
    backoffMs = 0;
    lastAnswer.start();
    qCInfo(lcArchive) << "Uploading to" << settings.host << settings.port << settings.database;
    return true;
}

void UploadWorker::dropServer(const QString &why, ServerFault fault)
{
    // connectServer() may have removed the connection already, so its absence is normal here.
    if (QSqlDatabase::contains(serverName)) {
        QSqlDatabase::database(serverName, false).close();
        QSqlDatabase::removeDatabase(serverName);
    }
    serverOpen = false;
    // Gives 250, 500, 1000, 2000 and then 4000 ms for each further failure, until connectServer()
    // succeeds and sets it back to 0.
    backoffMs = backoffMs == 0 ? FirstRetryMs : std::min(backoffMs * 2, LastRetryMs);
    qCInfo(lcArchive) << "Server archive offline, next try in" << backoffMs << "ms:" << why;
    state.online = false;
    state.problem = why;
    state.fault = fault;
    report();
}

// A connection that sits idle shows no outage by itself: a cheap question now and then does.
bool UploadWorker::serverAnswers()
{
    // A committed batch restarts this clock too, so a busy connection is never asked separately.
    if (lastAnswer.elapsed() < IdleCheckMs)
        return true;
    QSqlQuery query(QSqlDatabase::database(serverName, false));
    if (query.exec(QStringLiteral("SELECT 1"))) {
        lastAnswer.start();
        return true;
    }
    ServerFault fault = ServerFault::Unreachable;
    const QString why = describeServerError(settings, query.lastError(), &fault);
    // The query must let go of its result before dropServer() removes the connection under it.
    query.finish();
    dropServer(why, fault);
    return false;
}

// One turn of work. Each path must end in scheduleAfter(), because the timer fires once; a path
// without it would stop the uploads for good.
void UploadWorker::pass()
{
    if (!openLocal()) {
        // Without the local file there is nothing to send, so the server is not contacted and its
        // state stays as last told.
        scheduleAfter(LastRetryMs);
        return;
    }
    if (!connectServer()) {
        scheduleAfter(backoffMs);
        return;
    }
    switch (uploadNext()) {
    case Outcome::Sent:
    case Outcome::Conflict:
        // More may wait; the next batch goes on the next turn of the thread's event loop.
        state.online = true;
        report();
        scheduleAfter(0);
        return;
    case Outcome::Nothing:
        // With nothing to send no statement would notice a lost server, so it is asked before the
        // state is told as online.
        if (!serverAnswers()) {
            scheduleAfter(backoffMs);
            return;
        }
        state.online = true;
        report();
        scheduleAfter(IdleMs);
        return;
    case Outcome::LocalFailed:
        // Says nothing about the server, so the state is left alone and the same work is tried
        // again soon.
        scheduleAfter(IdleMs);
        return;
    case Outcome::ServerFailed:
        // dropServer() has set this delay and told the state on the way here.
        scheduleAfter(backoffMs);
        return;
    }
}

// Gives the lowest id that waits and is not in conflict, 0 when there is none, and nothing when
// the archive could not be read. The caller treats the last two differently.
std::optional<qint64> UploadWorker::nextSession()
{
    QSqlQuery query(QSqlDatabase::database(localName, false));
    query.prepare(QLatin1String(NextSessions));
    // Sessions in conflict keep matching the query. One row more than their number is enough: with
    // 2 in conflict, 3 rows hold another session if any waits.
    query.addBindValue(conflicted.size() + 1);
    if (!query.exec()) {
        qCWarning(lcArchive) << "Uploader cannot read the archive:" << query.lastError().text();
        return std::nullopt;
    }
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        if (!conflicted.contains(id))
            return id;
    }
    return 0;
}

UploadWorker::Outcome UploadWorker::uploadNext()
{
    const std::optional<qint64> session = nextSession();
    if (!session)
        return Outcome::LocalFailed;
    // The calibration log has its turn only once no session can go up, so a long backlog of
    // sessions holds it back.
    if (*session == 0)
        return uploadCalibration();
    Batch batch;
    if (!readBatch(*session, &batch))
        return Outcome::LocalFailed;
    QString failure;
    switch (sendBatch(*session, batch, &failure)) {
    case Sent::Committed:
        lastAnswer.start();
        // The mark moves only after the server has committed. The other way round, a failure in
        // between would leave readings that are marked as sent but missing on the server.
        return markUploaded(*session, batch) ? Outcome::Sent : Outcome::LocalFailed;
    case Sent::Conflict: {
        lastAnswer.start();
        // Kept in memory only: this worker passes the session over from now on, while a new one
        // tries it again.
        conflicted.insert(*session);
        // Value 1 of the session's row is started_at, and failure holds what sendBatch() found
        // different.
        UploadConflict conflict{UploadConflict::Session, *session,
                                batch.session.value(1).toLongLong(), batch.station, failure};
        qCWarning(lcArchive).nospace()
            << "Server archive conflict: session " << *session << " of station " << batch.station
            << " (started " << historyTimeText(conflict.at) << ") differs from the server's at "
            << failure << "; its readings stay pending";
        state.conflicts << conflict;
        return Outcome::Conflict;
    }
    case Sent::ServerFailed: {
        ServerFault fault = ServerFault::Unreachable;
        // sendBatch() hands back only the text of the error, which is wrapped again here for
        // describeServerError().
        const QString why = describeServerError(settings, QSqlError(QString(), failure), &fault);
        dropServer(why, fault);
        return Outcome::ServerFailed;
    }
    }
    return Outcome::ServerFailed;
}

bool UploadWorker::readBatch(qint64 sessionId, Batch *batch)
{
    QSqlDatabase db = QSqlDatabase::database(localName, false);
    // One snapshot: the session's row and the readings and events it counts.
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QLatin1String(SessionRow));
    query.addBindValue(sessionId);
    bool ok = query.exec() && query.next();
    qint64 uploaded = 0;
    if (ok) {
        for (int column = 0; column < SessionColumns; ++column)
            batch->session << query.value(column);
        // These three are not part of the values bound in a row: the revision is bound last, the
        // station first, and the old mark stays on this side.
        batch->revision = query.value(SessionColumns).toLongLong();
        uploaded = query.value(SessionColumns + 1).toLongLong();
        batch->station = query.value(SessionColumns + 2).toString();
    }
    query.finish();
    // Each part may fill up to BatchSize by itself. The query is used again for all three, so
    // after a failure it holds the error of the one that failed.
    ok = ok && rowsAfter(query, ReadingRows, sessionId, uploaded, BatchSize, &batch->readings) &&
         rowsAfter(query, EventRows, sessionId, uploaded, BatchSize, &batch->events) &&
         rowsAfter(query, SpecimenRows, sessionId, uploaded, BatchSize, &batch->specimens);
    if (!ok)
        qCWarning(lcArchive) << "Uploader cannot read the archive:" << query.lastError().text();
    // The statement must be finished before the transaction is ended, which happens after a failed
    // read too, so that the file is not held.
    query.finish();
    db.commit();
    if (!ok)
        return false;
    // Readings, events and specimens share the session's sequence. A full batch of one ends
    // where the others' parts must end too, so that the mark covers all that went up and
    // nothing else.
    std::vector<QVariantList> *const streams[] = {&batch->readings, &batch->events,
                                                  &batch->specimens};
    // Say BatchSize is 3 and the mark 4, with readings 5, 6, 8 and events 7, 10. The readings are
    // full, so top is 8, event 10 is put off and the batch ends at 8. Marking 10 would skip a
    // reading 9 that was not fetched. If no part is full, nothing is cut.
    qint64 top = std::numeric_limits<qint64>::max();
    for (const std::vector<QVariantList> *rows : streams) {
        if (rows->size() == size_t(BatchSize))
            top = std::min(top, rows->back().first().toLongLong());
    }
    const auto beyond = [top](const QVariantList &row) { return row.first().toLongLong() > top; };
    // Stays at the old mark when only the session's row changed, so that marking then stores just
    // the revision.
    batch->top = uploaded;
    for (std::vector<QVariantList> *rows : streams) {
        rows->erase(std::remove_if(rows->begin(), rows->end(), beyond), rows->end());
        if (!rows->empty())
            batch->top = std::max(batch->top, rows->back().first().toLongLong());
    }
    return true;
}

UploadWorker::Sent UploadWorker::sendBatch(qint64 sessionId, const Batch &batch, QString *failure)
{
    // All parts go up in one transaction, so the server never shows a session's row with half of
    // its batch.
    QSqlDatabase db = QSqlDatabase::database(serverName, false);
    if (!db.transaction()) {
        *failure = db.lastError().text();
        return Sent::ServerFailed;
    }
    QString conflict;
    QSqlQuery query(db);
    query.prepare(QLatin1String(UpsertSession));
    query.addBindValue(batch.station);
    query.addBindValue(sessionId);
    // Station and id before, these 17 values, and the revision after them fill the 20 placeholders
    // of UpsertSession.
    for (const QVariant &value : batch.session)
        query.addBindValue(value);
    query.addBindValue(batch.revision);
    bool ok = query.exec();
    // Values 1 and 0 of the batch's row are its start and its host. If both match, the server's
    // row is a later revision and is left alone, but the batch's readings, events and specimens
    // still go up.
    if (ok && query.numRowsAffected() == 0) {
        // Either a later revision is there already, or another session holds the key.
        query.prepare(QLatin1String(StoredSession));
        query.addBindValue(batch.station);
        query.addBindValue(sessionId);
        ok = query.exec() && query.next();
        if (ok && (query.value(0).toLongLong() != batch.session.value(1).toLongLong() ||
                   query.value(1).toString() != batch.session.value(0).toString())) {
            conflict = QStringLiteral("the session's row");
            ok = false;
        }
    }
    // A conflict is not an error of the server; keeping the two texts apart is how the end of this
    // method tells them apart.
    if (!ok && conflict.isEmpty())
        *failure = query.lastError().text();
    query.finish();
    // The chain stops at the first part that fails, so conflict or failure describes that one.
    ok = ok &&
         insertRows(db, InsertReading, sameRowQuery("readings", ReadingFields), batch.station,
                    sessionId, batch.readings, "reading", &conflict, failure) &&
         insertRows(db, InsertEvent, sameRowQuery("events", EventFields), batch.station, sessionId,
                    batch.events, "event", &conflict, failure) &&
         insertRows(db, InsertSpecimen, sameRowQuery("specimens", SpecimenFields), batch.station,
                    sessionId, batch.specimens, "specimen", &conflict, failure);
    // The server can still refuse at the commit, so only its success counts as sent.
    if (ok && !db.commit()) {
        ok = false;
        *failure = db.lastError().text();
    }
    if (ok)
        return Sent::Committed;
    // Takes back the session's row and any rows inserted before the one that failed or differed,
    // so a conflict leaves no trace on the server.
    db.rollback();
    if (conflict.isEmpty())
        return Sent::ServerFailed;
    *failure = conflict;
    return Sent::Conflict;
}

UploadWorker::Outcome UploadWorker::uploadCalibration()
{
    // Once an entry is in conflict the whole log waits, because one mark covers it and sending
    // later entries would carry the mark past the open one.
    if (calibrationConflicted)
        return Outcome::Nothing;
    QSqlQuery local(QSqlDatabase::database(localName, false));
    local.setForwardOnly(true);
    local.prepare(QLatin1String(CalibrationRows));
    local.addBindValue(BatchSize);
    if (!local.exec()) {
        qCWarning(lcArchive) << "Uploader cannot read the calibration log:"
                             << local.lastError().text();
        return Outcome::LocalFailed;
    }
    std::vector<QVariantList> rows;
    while (local.next()) {
        QVariantList row;
        for (int column = 0; column < local.record().count(); ++column)
            row << local.value(column);
        rows.push_back(std::move(row));
    }
    local.finish();
    if (rows.empty())
        return Outcome::Nothing;
    QSqlDatabase db = QSqlDatabase::database(serverName, false);
    QString failure;
    bool ok = db.transaction();
    QSqlQuery insert(db);
    QSqlQuery same(db);
    ok = ok && insert.prepare(QLatin1String(InsertCalibration)) &&
         same.prepare(sameCalibrationQuery());
    // The entries before one the server holds otherwise go up; it and those after it wait,
    // since the mark is the last id the server holds.
    std::optional<QVariantList> conflicting;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        for (const QVariant &value : rows[i])
            insert.addBindValue(value);
        ok = insert.exec();
        // A row that was inserted is done. After an error the loop's condition ends it on the next
        // turn.
        if (!ok || insert.numRowsAffected() > 0)
            continue;
        for (const QVariant &value : rows[i])
            same.addBindValue(value);
        ok = same.exec();
        const bool held = ok && same.next();
        same.finish();
        if (ok && !held) {
            conflicting = rows[i];
            // Keeps only the entries before the conflict. Of ids 7, 8, 9 with 8 different, 7 is
            // committed and marked, while 8 and 9 wait.
            rows.resize(i);
            break;
        }
    }
    if (!ok) {
        // The failure may lie in either statement or in the transaction itself; the first that has
        // an error gives the reason.
        const QSqlError error = insert.lastError().isValid() ? insert.lastError()
                                : same.lastError().isValid() ? same.lastError()
                                                             : db.lastError();
        failure = error.text();
    }
    if (ok && !db.commit()) {
        ok = false;
        failure = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        ServerFault fault = ServerFault::Unreachable;
        dropServer(describeServerError(settings, QSqlError(QString(), failure), &fault), fault);
        return Outcome::ServerFailed;
    }
    lastAnswer.start();
    // Empty when the very first entry is in conflict; then there is no id to mark.
    if (!rows.empty()) {
        local.prepare(QLatin1String(MarkCalibrationUploaded));
        local.addBindValue(rows.back().first().toLongLong());
        if (!local.exec()) {
            qCWarning(lcArchive) << "Uploader cannot mark the calibration log uploaded:"
                                 << local.lastError().text();
            return Outcome::LocalFailed;
        }
    }
    if (!conflicting)
        return Outcome::Sent;
    calibrationConflicted = true;
    // Values 0, 3 and 1 are the id, the time and the station, by their place in CalibrationRows.
    const UploadConflict conflict{
        UploadConflict::CalibrationEntry, conflicting->value(0).toLongLong(),
        conflicting->value(3).toLongLong(), conflicting->value(1).toString(), QString()};
    qCWarning(lcArchive).nospace()
        << "Server archive conflict: calibration log entry " << conflict.id << " of station "
        << conflict.station << " (logged " << historyTimeText(conflict.at)
        << ") differs from the server's; it and the entries after it stay pending";
    state.conflicts << conflict;
    return Outcome::Conflict;
}

bool UploadWorker::markUploaded(qint64 sessionId, const Batch &batch)
{
    QSqlQuery query(QSqlDatabase::database(localName, false));
    query.prepare(QLatin1String(MarkUploaded));
    query.addBindValue(batch.top);
    // The revision that was sent, not the current one: a row sent at revision 5 and now at 6 stays
    // different and goes up again.
    query.addBindValue(batch.revision);
    query.addBindValue(sessionId);
    if (query.exec())
        return true;
    // The server holds the batch; sending it again changes nothing there.
    qCWarning(lcArchive) << "Uploader cannot mark session" << sessionId
                         << "uploaded:" << query.lastError().text();
    return false;
}

qint64 UploadWorker::countPending()
{
    QSqlQuery query(QSqlDatabase::database(localName, false));
    // A count that cannot be taken keeps the last one, so a busy file does not look like an empty
    // queue.
    if (!query.exec(QLatin1String(PendingReadings)) || !query.next())
        return state.pending;
    return query.value(0).toLongLong();
}

void UploadWorker::report()
{
    // Asking for a connection that does not exist would only fail, so the old count stays while
    // the file is closed.
    if (QSqlDatabase::contains(localName))
        state.pending = countPending();
    // A reason left from the last outage would otherwise stay beside an online state.
    if (state.online)
        state.problem.clear();
    // The signal goes out only when something differs from what was last told, though this runs
    // after each batch and on every tick of the count timer.
    if (told && *told == state)
        return;
    told = state;
    emit stateChanged(state);
}
