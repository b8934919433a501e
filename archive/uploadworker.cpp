#include "archive/uploadworker.h"

#include "common/logcategories.h"
#include "archive/serverschema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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

int connectionCounter = 0;

const char SessionRow[] =
    "SELECT host, started_at, ended_at, clean_end, model, serial, angle, unit, standard_rows,"
    " sample_readings, passes, fails, last_at, revision, uploaded_seq FROM sessions WHERE id = ?";
const char ReadingRows[] =
    "SELECT seq, table_kind, origin, mode, name, measured_at, angle, temperature, gloss, verdict,"
    " reference_gloss, tolerance, source, filed_at FROM readings"
    " WHERE session_id = ? AND seq > ? ORDER BY seq LIMIT ?";
const char EventRows[] = "SELECT seq, kind, table_kind, row_index, column_index, text, state, at"
                         " FROM events WHERE session_id = ? AND seq > ? ORDER BY seq LIMIT ?";
const char NextSession[] =
    "SELECT id FROM sessions s WHERE s.uploaded_revision <> s.revision"
    " OR EXISTS (SELECT 1 FROM readings r WHERE r.session_id = s.id AND r.seq > s.uploaded_seq)"
    " OR EXISTS (SELECT 1 FROM events e WHERE e.session_id = s.id AND e.seq > s.uploaded_seq)"
    " ORDER BY id LIMIT 1";
const char PendingReadings[] =
    "SELECT coalesce(sum((SELECT count(*) FROM readings r"
    " WHERE r.session_id = s.id AND r.seq > s.uploaded_seq)), 0) FROM sessions s";
// Two instances on one station's file may both upload; the later revision of a session's row
// wins, and a mark never moves back.
const char UpsertSession[] =
    "INSERT INTO sessions (station, session_id, host, started_at, ended_at, clean_end, model,"
    " serial, angle, unit, standard_rows, sample_readings, passes, fails, last_at, revision)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (station, session_id) DO UPDATE SET host = EXCLUDED.host,"
    " started_at = EXCLUDED.started_at, ended_at = EXCLUDED.ended_at,"
    " clean_end = EXCLUDED.clean_end, model = EXCLUDED.model, serial = EXCLUDED.serial,"
    " angle = EXCLUDED.angle, unit = EXCLUDED.unit, standard_rows = EXCLUDED.standard_rows,"
    " sample_readings = EXCLUDED.sample_readings, passes = EXCLUDED.passes,"
    " fails = EXCLUDED.fails, last_at = EXCLUDED.last_at, revision = EXCLUDED.revision"
    " WHERE sessions.revision <= EXCLUDED.revision";
const char InsertReading[] =
    "INSERT INTO readings (station, session_id, seq, table_kind, origin, mode, name, measured_at,"
    " angle, temperature, gloss, verdict, reference_gloss, tolerance, source, filed_at)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (station, session_id, seq) DO NOTHING";
const char InsertEvent[] =
    "INSERT INTO events (station, session_id, seq, kind, table_kind, row_index, column_index,"
    " text, state, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (station, session_id, seq) DO NOTHING";
const char MarkUploaded[] =
    "UPDATE sessions SET uploaded_seq = max(uploaded_seq, ?), uploaded_revision = ? WHERE id = ?";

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

} // namespace

UploadWorker::UploadWorker(const QString &archivePath, const QString &station,
                           const ServerSettings &settings)
    : archivePath(archivePath), station(station), settings(settings),
      localName(QStringLiteral("velmora-upload-local-%1").arg(++connectionCounter)),
      serverName(QStringLiteral("velmora-upload-server-%1").arg(connectionCounter)), timer(this),
      countTimer(this)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &UploadWorker::pass);
    connect(&countTimer, &QTimer::timeout, this, [this] {
        if (reported)
            report(lastOnline, lastProblem);
    });
}

UploadWorker::~UploadWorker()
{
    for (const QString &name : {serverName, localName}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

void UploadWorker::start()
{
    countTimer.start(CountMs);
    scheduleAfter(0);
}

void UploadWorker::scheduleAfter(int ms)
{
    timer.start(ms);
}

bool UploadWorker::openLocal()
{
    if (QSqlDatabase::contains(localName))
        return true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), localName);
    db.setDatabaseName(archivePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LocalBusyMs));
    if (db.open())
        return true;
    qCWarning(lcArchive) << "Uploader cannot open the archive:" << db.lastError().text();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(localName);
    return false;
}

bool UploadWorker::connectServer()
{
    if (serverOpen)
        return true;
    QString problem = openServerConnection(settings, serverName);
    if (problem.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(serverName, false);
        problem = prepareServerSchema(db);
        if (!problem.isEmpty()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(serverName);
        }
    }
    if (!problem.isEmpty()) {
        dropServer(problem);
        return false;
    }
    serverOpen = true;
    backoffMs = 0;
    qCInfo(lcArchive) << "Uploading to" << settings.host << settings.port << settings.database;
    return true;
}

void UploadWorker::dropServer(const QString &why)
{
    if (QSqlDatabase::contains(serverName)) {
        QSqlDatabase::database(serverName, false).close();
        QSqlDatabase::removeDatabase(serverName);
    }
    serverOpen = false;
    backoffMs = backoffMs == 0 ? FirstRetryMs : std::min(backoffMs * 2, LastRetryMs);
    qCInfo(lcArchive) << "Server archive offline, next try in" << backoffMs << "ms:" << why;
    report(false, why);
}

void UploadWorker::pass()
{
    if (!openLocal()) {
        scheduleAfter(LastRetryMs);
        return;
    }
    if (!connectServer()) {
        scheduleAfter(backoffMs);
        return;
    }
    switch (uploadNext()) {
    case Outcome::Sent:
        // More may wait; the next batch goes on the next turn of the thread's event loop.
        report(true, QString());
        scheduleAfter(0);
        return;
    case Outcome::Nothing:
        report(true, QString());
        scheduleAfter(IdleMs);
        return;
    case Outcome::LocalFailed:
        scheduleAfter(IdleMs);
        return;
    case Outcome::ServerFailed:
        scheduleAfter(backoffMs);
        return;
    }
}

std::optional<qint64> UploadWorker::nextSession()
{
    QSqlQuery query(QSqlDatabase::database(localName, false));
    if (!query.exec(QLatin1String(NextSession))) {
        qCWarning(lcArchive) << "Uploader cannot read the archive:" << query.lastError().text();
        return std::nullopt;
    }
    return query.next() ? query.value(0).toLongLong() : 0;
}

UploadWorker::Outcome UploadWorker::uploadNext()
{
    const std::optional<qint64> session = nextSession();
    if (!session)
        return Outcome::LocalFailed;
    if (*session == 0)
        return Outcome::Nothing;
    Batch batch;
    if (!readBatch(*session, &batch))
        return Outcome::LocalFailed;
    QString failure;
    if (!sendBatch(*session, batch, &failure)) {
        dropServer(describeServerError(settings, QSqlError(QString(), failure)));
        return Outcome::ServerFailed;
    }
    return markUploaded(*session, batch) ? Outcome::Sent : Outcome::LocalFailed;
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
        for (int column = 0; column < 13; ++column)
            batch->session << query.value(column);
        batch->revision = query.value(13).toLongLong();
        uploaded = query.value(14).toLongLong();
    }
    query.finish();
    ok = ok && rowsAfter(query, ReadingRows, sessionId, uploaded, BatchSize, &batch->readings) &&
         rowsAfter(query, EventRows, sessionId, uploaded, BatchSize, &batch->events);
    if (!ok)
        qCWarning(lcArchive) << "Uploader cannot read the archive:" << query.lastError().text();
    query.finish();
    db.commit();
    if (!ok)
        return false;
    // Readings and events share the session's sequence. A full batch of one ends where the
    // other's part must end too, so that the mark covers all that went up and nothing else.
    qint64 top = std::numeric_limits<qint64>::max();
    if (batch->readings.size() == size_t(BatchSize))
        top = batch->readings.back().first().toLongLong();
    if (batch->events.size() == size_t(BatchSize))
        top = std::min(top, batch->events.back().first().toLongLong());
    const auto beyond = [top](const QVariantList &row) { return row.first().toLongLong() > top; };
    batch->readings.erase(std::remove_if(batch->readings.begin(), batch->readings.end(), beyond),
                          batch->readings.end());
    batch->events.erase(std::remove_if(batch->events.begin(), batch->events.end(), beyond),
                        batch->events.end());
    batch->top = uploaded;
    if (!batch->readings.empty())
        batch->top = std::max(batch->top, batch->readings.back().first().toLongLong());
    if (!batch->events.empty())
        batch->top = std::max(batch->top, batch->events.back().first().toLongLong());
    return true;
}

bool UploadWorker::sendBatch(qint64 sessionId, const Batch &batch, QString *failure)
{
    QSqlDatabase db = QSqlDatabase::database(serverName, false);
    if (!db.transaction()) {
        *failure = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QLatin1String(UpsertSession));
    query.addBindValue(station);
    query.addBindValue(sessionId);
    for (const QVariant &value : batch.session)
        query.addBindValue(value);
    query.addBindValue(batch.revision);
    bool ok = query.exec();
    if (ok && !batch.readings.empty()) {
        ok = query.prepare(QLatin1String(InsertReading));
        for (auto row = batch.readings.cbegin(); ok && row != batch.readings.cend(); ++row) {
            query.addBindValue(station);
            query.addBindValue(sessionId);
            for (const QVariant &value : *row)
                query.addBindValue(value);
            ok = query.exec();
        }
    }
    if (ok && !batch.events.empty()) {
        ok = query.prepare(QLatin1String(InsertEvent));
        for (auto row = batch.events.cbegin(); ok && row != batch.events.cend(); ++row) {
            query.addBindValue(station);
            query.addBindValue(sessionId);
            for (const QVariant &value : *row)
                query.addBindValue(value);
            ok = query.exec();
        }
    }
    if (!ok)
        *failure = query.lastError().text();
    query.finish();
    if (ok && !db.commit()) {
        ok = false;
        *failure = db.lastError().text();
    }
    if (!ok)
        db.rollback();
    return ok;
}

bool UploadWorker::markUploaded(qint64 sessionId, const Batch &batch)
{
    QSqlQuery query(QSqlDatabase::database(localName, false));
    query.prepare(QLatin1String(MarkUploaded));
    query.addBindValue(batch.top);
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
    if (!query.exec(QLatin1String(PendingReadings)) || !query.next())
        return lastPending;
    return query.value(0).toLongLong();
}

void UploadWorker::report(bool online, const QString &problem)
{
    const qint64 pending = QSqlDatabase::contains(localName) ? countPending() : lastPending;
    if (reported && online == lastOnline && pending == lastPending && problem == lastProblem)
        return;
    reported = true;
    lastOnline = online;
    lastPending = pending;
    lastProblem = problem;
    emit stateChanged(online, pending, problem);
}
