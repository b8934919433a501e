/*
 * Writes the queued journal entries to SQLite in a single transaction and decides what a failure
 * means. commitPending() takes the write lock; writePending() then inserts a session's row before
 * its first write, runs the writes in queue order and refreshes the totals of the sessions
 * touched. A held file leaves the queue to the retry timer, a damaged one is handed to
 * replaceDamagedFile(), and another error switches the archive off. Prepared queries are kept by
 * statement() for the next commit.
 */
#include "archive/readingarchive.h"

#include "archive/archivefile.h"
#include "common/logcategories.h"

#include <QDir>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// A null QVariant with a type binds as SQL NULL, which keeps a missing value apart from a measured
// 0. The helpers below rely on the same.
QVariant optionalValue(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

QVariant cellValue(const ReadingCell &cell)
{
    return cell ? QVariant(*cell) : QVariant(QMetaType::fromType<QString>());
}

QVariant productValue(const std::optional<qint64> &id)
{
    return id ? QVariant(*id) : QVariant(QMetaType::fromType<qint64>());
}

// Without a product NULL is stored, not the 0 that productVersion starts with.
QVariant productVersionValue(const ArchiveSession &session)
{
    return session.productId ? QVariant(session.productVersion)
                             : QVariant(QMetaType::fromType<int>());
}

// Only a reading filed without a product has no sample number: a specimen's reading without
// one given has an empty one, which a null text would bind as none.
QVariant sampleNumberValue(const std::optional<QString> &number)
{
    if (!number)
        return QVariant(QMetaType::fromType<QString>());
    return number->isNull() ? QVariant(QStringLiteral("")) : QVariant(*number);
}

// A specimen's readings as the archive keeps them: tenths separated by spaces.
QString readingsText(const QList<int> &readings)
{
    // A list of 912, 915 and 908 becomes the text "912 915 908", which stands for 91.2, 91.5 and
    // 90.8.
    QStringList texts;
    texts.reserve(readings.size());
    for (const int reading : readings)
        texts << QString::number(reading);
    return texts.join(QLatin1Char(' '));
}

// Rows on file hold these numbers, as they do those of the enums cast to int in execute(), so
// changing them would change the meaning of old rows.
int tableCode(ReadingTable table)
{
    return table == ReadingTable::Standard ? 0 : 1;
}

// Placeholders are filled by position, so the column order in these texts, the number of question
// marks and the order of the addBindValue() calls must change together.
const char InsertSession[] =
    "INSERT INTO sessions (owner, host, started_at, model, serial, angle, unit, last_at, station,"
    " source_name, source_hash, product_id, product_version)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char InsertReading[] =
    "INSERT INTO readings (session_id, seq, table_kind, origin, mode, name, measured_at, angle,"
    " temperature, gloss, verdict, reference_gloss, tolerance, source, filed_at, sample_number)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char InsertEvent[] =
    "INSERT INTO events (session_id, seq, kind, table_kind, row_index, column_index, text, state,"
    " at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char InsertSpecimen[] =
    "INSERT INTO specimens (session_id, seq, sample_number, readings, mean, spread, verdict,"
    " spread_exceeded, completed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char UpdateProduct[] = "UPDATE sessions SET product_id = ?, product_version = ? WHERE id = ?";
const char UpdateInstrument[] =
    "UPDATE sessions SET model = ?, serial = ?, angle = ?, unit = ? WHERE id = ?";
const char EndSession[] = "UPDATE sessions SET ended_at = ?, clean_end = ? WHERE id = ?";
const char UpdateCounts[] = "UPDATE sessions SET standard_rows = ?, sample_readings = ?,"
                            " passes = ?, fails = ?, last_at = ? WHERE id = ?";

} // namespace

bool ReadingArchive::commitPending()
{
    if (!on)
        return false;
    if (pending.empty())
        return true;
    retryTimer.stop();
    QSqlQuery begin(database());
    // IMMEDIATE takes the write lock now rather than at the first INSERT, so a file held by
    // another instance is met here, before any session has been given an id.
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const int code = sqliteResultCode(begin.lastError().nativeErrorCode());
        if (code == SqliteBusy || code == SqliteLocked) {
            qCInfo(lcArchive) << "Archive held by another instance;" << pending.size()
                              << "writes wait";
            // The queue stays untouched, so the retry after 50 ms writes these entries and
            // whatever was added since.
            retryTimer.start();
            return false;
        }
        switchOff(begin.lastError().databaseText());
        return false;
    }
    // Sessions given an id in this transaction. After a rollback their ids return to 0; otherwise
    // the next try would skip storeSession() and write readings under a session that is not in the
    // file.
    QList<ArchiveSession *> created;
    QSqlError error;
    QSqlQuery commit(database());
    if (writePending(&created, &error) && commit.exec(QStringLiteral("COMMIT"))) {
        // Cleared only once COMMIT has succeeded, so after damage the writes are still there for
        // the replaced file.
        pending.clear();
        return true;
    }
    // When writePending() succeeded it left error unset, so the failure was in COMMIT.
    if (!error.isValid())
        error = commit.lastError();
    QSqlQuery rollback(database());
    rollback.exec(QStringLiteral("ROLLBACK"));
    // The rows that gave these sessions their ids are gone with the transaction.
    for (ArchiveSession *session : std::as_const(created))
        session->id = 0;
    // Damage met while writing is what the check would find: the writes wait for the new file.
    if (sqliteResultCode(error.nativeErrorCode()) == SqliteCorrupt) {
        replaceDamagedFile(error.databaseText());
        // Judged by the state afterwards: true needs the archive still on and the queue emptied.
        return on && pending.empty();
    }
    switchOff(error.databaseText());
    return false;
}

// A session is stored just before its first write, because that write refers to the row's id. The
// touched list holds each session once: three readings for one session and one for another make
// four reading rows but two count updates. The first failure stops the loop and leaves the
// rollback to commitPending().
bool ReadingArchive::writePending(QList<ArchiveSession *> *created, QSqlError *error)
{
    QList<ArchiveSession *> touched;
    QSet<ArchiveSession *> seen;
    for (const PendingWrite &write : pending) {
        ArchiveSession *session = write.session.get();
        if (session->id == 0) {
            if (!storeSession(*session, error))
                return false;
            created->append(session);
        }
        if (!execute(write, error))
            return false;
        if (!seen.contains(session)) {
            seen.insert(session);
            touched.append(session);
        }
    }
    // Totals are set, not added, so repeating a transaction that was rolled back cannot count a
    // reading twice.
    QSqlQuery &counts = statement(UpdateCounts);
    for (const ArchiveSession *session : std::as_const(touched)) {
        counts.addBindValue(session->counts.standardRows);
        counts.addBindValue(session->counts.sampleReadings);
        counts.addBindValue(session->counts.passes);
        counts.addBindValue(session->counts.fails);
        counts.addBindValue(session->lastAt);
        counts.addBindValue(session->id);
        if (!counts.exec()) {
            *error = counts.lastError();
            return false;
        }
    }
    return true;
}

// Instrument and product are taken as they stand at the commit, which is why updateProduct() and
// updateInstrument() can skip a session that has no write yet.
bool ReadingArchive::storeSession(ArchiveSession &session, QSqlError *error)
{
    QSqlQuery &insert = statement(InsertSession);
    insert.addBindValue(ownerId());
    insert.addBindValue(host);
    insert.addBindValue(session.startedAt);
    insert.addBindValue(session.instrument.model);
    insert.addBindValue(session.instrument.serial);
    insert.addBindValue(session.instrument.angle);
    insert.addBindValue(session.instrument.unit);
    insert.addBindValue(std::max(session.lastAt, session.startedAt));
    insert.addBindValue(station);
    insert.addBindValue(session.sourceName.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                    : QVariant(session.sourceName));
    insert.addBindValue(session.sourceHash.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                    : QVariant(session.sourceHash));
    insert.addBindValue(productValue(session.productId));
    insert.addBindValue(productVersionValue(session));
    if (!insert.exec()) {
        *error = insert.lastError();
        return false;
    }
    // The writes that follow in this transaction use the new id, and having it keeps the session's
    // next write from inserting a second row.
    session.id = insert.lastInsertId().toLongLong();
    return true;
}

bool ReadingArchive::execute(const PendingWrite &write, QSqlError *error)
{
    const ArchiveSession &session = *write.session;
    QSqlQuery *query = nullptr;
    if (const auto *readingWrite = std::get_if<ReadingWrite>(&write.write)) {
        const ArchivedReading &reading = readingWrite->reading;
        query = &statement(InsertReading);
        query->addBindValue(session.id);
        query->addBindValue(reading.seq);
        query->addBindValue(tableCode(reading.table));
        query->addBindValue(reading.filed ? 0 : 1);
        query->addBindValue(reading.mode ? QVariant(int(*reading.mode))
                                         : QVariant(QMetaType::fromType<int>()));
        query->addBindValue(cellValue(reading.name));
        query->addBindValue(cellValue(reading.time));
        query->addBindValue(cellValue(reading.angle));
        query->addBindValue(optionalValue(reading.temperature));
        query->addBindValue(optionalValue(reading.gloss));
        query->addBindValue(int(reading.verdict));
        query->addBindValue(optionalValue(reading.referenceGloss));
        query->addBindValue(optionalValue(reading.tolerance));
        query->addBindValue(int(reading.source));
        query->addBindValue(reading.filedAt);
        query->addBindValue(sampleNumberValue(reading.sampleNumber));
    } else if (const auto *eventWrite = std::get_if<EventWrite>(&write.write)) {
        const ArchivedEvent &event = eventWrite->event;
        query = &statement(InsertEvent);
        query->addBindValue(session.id);
        query->addBindValue(event.seq);
        query->addBindValue(int(event.kind));
        query->addBindValue(tableCode(event.table));
        query->addBindValue(event.row);
        query->addBindValue(event.column);
        query->addBindValue(event.text);
        query->addBindValue(event.state.isNull() ? QVariant(QMetaType::fromType<QByteArray>())
                                                 : QVariant(event.state));
        query->addBindValue(event.at);
    } else if (const auto *specimenWrite = std::get_if<SpecimenWrite>(&write.write)) {
        const ArchivedSpecimen &specimen = specimenWrite->specimen;
        query = &statement(InsertSpecimen);
        query->addBindValue(session.id);
        query->addBindValue(specimen.seq);
        query->addBindValue(specimen.sampleNumber);
        query->addBindValue(readingsText(specimen.readings));
        query->addBindValue(specimen.mean);
        query->addBindValue(specimen.spread);
        query->addBindValue(int(specimen.verdict));
        query->addBindValue(specimen.spreadExceeded ? 1 : 0);
        query->addBindValue(specimen.completedAt);
    } else if (std::holds_alternative<ProductWrite>(write.write)) {
        // ProductWrite and InstrumentWrite carry no values: these come from the session at commit
        // time, so two changes queued in one pass both write the latest state.
        query = &statement(UpdateProduct);
        query->addBindValue(productValue(session.productId));
        query->addBindValue(productVersionValue(session));
        query->addBindValue(session.id);
    } else if (std::holds_alternative<InstrumentWrite>(write.write)) {
        query = &statement(UpdateInstrument);
        query->addBindValue(session.instrument.model);
        query->addBindValue(session.instrument.serial);
        query->addBindValue(session.instrument.angle);
        query->addBindValue(session.instrument.unit);
        query->addBindValue(session.id);
    } else {
        // std::get throws when the variant holds something else, so a new kind of write needs its
        // own branch above this one.
        const EndWrite &end = std::get<EndWrite>(write.write);
        query = &statement(EndSession);
        query->addBindValue(end.at);
        query->addBindValue(end.clean ? 1 : 0);
        query->addBindValue(session.id);
    }
    if (query->exec())
        return true;
    *error = query->lastError();
    return false;
}

// The key is the address of the SQL text, not its content, so callers must pass the constants
// above; a temporary buffer could later match a different text. Each query sits behind a
// unique_ptr, which keeps a returned reference valid when the vector grows.
QSqlQuery &ReadingArchive::statement(const char *sql)
{
    for (auto &[text, query] : statements) {
        if (text == sql)
            return *query;
    }
    auto query = std::make_unique<QSqlQuery>(database());
    query->prepare(QString::fromLatin1(sql));
    statements.emplace_back(sql, std::move(query));
    return *statements.back().second;
}

// The state is settled before the signal goes out, so a directly connected slot already sees
// isOn() false and problem() filled. Writes still pending are dropped, since commitPending()
// returns at once from here on.
void ReadingArchive::switchOff(const QString &problem)
{
    on = false;
    pending.clear();
    retryTimer.stop();
    offReason = tr("无法写入存档 %1：%2").arg(QDir::toNativeSeparators(filePath), problem);
    notice = offReason + QStringLiteral("\n\n") + tr("此后的读数只保存在测量窗口中，不会存档。");
    qCWarning(lcArchive) << "Archive off:" << offReason;
    emit switchedOff(offReason);
}
