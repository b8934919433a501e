#include "archive/archivesalvage.h"

#include "archive/archivefile.h"
#include "common/logcategories.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <limits>

namespace {

const QString ReadingColumns = QStringLiteral(
    "session_id, seq, table_kind, origin, mode, name, measured_at, angle, temperature, gloss,"
    " verdict, reference_gloss, tolerance, source, filed_at");
const QString EventColumns =
    QStringLiteral("session_id, seq, kind, table_kind, row_index, column_index, text, state, at");

// The columns to carry of the tables that hold a session: a damaged file from before a
// column or table was added lacks it.
struct SessionTables
{
    QString sessions;
    QString readings;
    QString specimens;
};

// Past this, a key is beyond anything the program gives.
constexpr qint64 LastKey = std::numeric_limits<qint64>::max() / 4;

bool run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql);
}

std::optional<qint64> number(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next() || query.value(0).isNull())
        return std::nullopt;
    return query.value(0).toLongLong();
}

QStringList columnsOf(QSqlDatabase &db, const QString &schema, const QString &table)
{
    QStringList columns;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, table)))
        return columns;
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}

// The rows of one part of a damaged table (a session's readings, or every session), copied in
// the order of their key. Where a page cannot be read, the next readable key is found by
// probing ever further ahead, then back to the first key that reads: only keys on the damaged
// pages are lost. Rows are read outside any transaction and written in batches: after SQLite
// met damage inside a transaction, that transaction writes nothing more.
class CarefulCopy
{
public:
    CarefulCopy(QSqlDatabase &db, const QString &table, const QString &columns, const QString &key,
                const QString &part)
        : db(db),
          read(QStringLiteral("SELECT %1, %2 FROM damaged.%3 WHERE %4 AND %1 >= ? ORDER BY %1")
                   .arg(key, columns, table, part)),
          probeSql(QStringLiteral("SELECT %1 FROM damaged.%2 WHERE %3 AND %1 >= ? ORDER BY %1"
                                  " LIMIT 1")
                       .arg(key, table, part)),
          insert(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) VALUES (%3)")
                     .arg(table, columns,
                          QStringList(columns.count(QLatin1Char(',')) + 1, QStringLiteral("?"))
                              .join(QLatin1Char(','))))
    {}

    void run()
    {
        qint64 next = 0;
        while (next <= LastKey) {
            qint64 last = next - 1;
            const bool ended = readFrom(next, &last);
            write();
            if (ended)
                break;
            const std::optional<qint64> resume = readableAfter(last + 1);
            if (!resume)
                break;
            next = *resume;
        }
    }

private:
    enum class Probe { Unreadable, Readable, Beyond };
    static constexpr int WriteEvery = 5000;

    // True when the rows ran out; false when a row could not be read, the last read in *last.
    bool readFrom(qint64 from, qint64 *last)
    {
        for (;;) {
            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            if (!rows.prepare(read))
                return false;
            rows.addBindValue(from);
            if (!rows.exec())
                return false;
            bool full = false;
            while (!full && rows.next()) {
                const QSqlRecord record = rows.record();
                QVariantList values;
                for (int column = 1; column < record.count(); ++column)
                    values << record.value(column);
                buffer.push_back(std::move(values));
                *last = record.value(0).toLongLong();
                full = buffer.size() >= WriteEvery;
            }
            if (!full)
                return !rows.lastError().isValid();
            rows.finish();
            write();
            from = *last + 1;
        }
    }

    void write()
    {
        if (buffer.empty())
            return;
        QSqlQuery add(db);
        bool ok = add.exec(QStringLiteral("BEGIN IMMEDIATE")) && add.prepare(insert);
        for (auto row = buffer.cbegin(); ok && row != buffer.cend(); ++row) {
            for (const QVariant &value : *row)
                add.addBindValue(value);
            ok = add.exec();
        }
        if (!ok)
            qCWarning(lcArchive) << "Cannot write carried rows:" << add.lastError().text();
        add.exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        buffer.clear();
    }

    Probe probe(qint64 from, qint64 *found = nullptr)
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(probeSql);
        query.addBindValue(from);
        if (!query.exec())
            return Probe::Unreadable;
        if (query.next()) {
            if (found)
                *found = query.value(0).toLongLong();
            return Probe::Readable;
        }
        return query.lastError().isValid() ? Probe::Unreadable : Probe::Beyond;
    }

    // The first key from which reading can go on, at or after `failed`, where it stopped.
    std::optional<qint64> readableAfter(qint64 failed)
    {
        qint64 found = 0;
        switch (probe(failed, &found)) {
        case Probe::Beyond:
            return std::nullopt;
        case Probe::Readable:
            // The key reads but its row does not (a lost overflow page): that row is lost.
            return found + 1;
        case Probe::Unreadable:
            break;
        }
        qint64 bad = failed;
        qint64 good = failed;
        for (qint64 step = 1;; step *= 2) {
            if (step > LastKey - failed)
                return std::nullopt;
            good = failed + step;
            if (probe(good) != Probe::Unreadable)
                break;
            bad = good;
        }
        while (good - bad > 1) {
            const qint64 middle = bad + (good - bad) / 2;
            (probe(middle) == Probe::Unreadable ? bad : good) = middle;
        }
        return good;
    }

    QSqlDatabase &db;
    QString read;
    QString probeSql;
    QString insert;
    std::vector<QVariantList> buffer;
};

// Every table at once, in one statement each; false when any of them stops at damage.
bool copyWhole(QSqlDatabase &db, const SessionTables &tables)
{
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const bool ok =
        (tables.sessions.isEmpty() ||
         run(db, QStringLiteral("INSERT INTO main.sessions (%1) SELECT %1 FROM damaged.sessions")
                     .arg(tables.sessions))) &&
        run(db, QStringLiteral("INSERT INTO main.readings (%1) SELECT %1 FROM damaged.readings")
                    .arg(tables.readings)) &&
        run(db, QStringLiteral("INSERT INTO main.events (%1) SELECT %1 FROM damaged.events")
                    .arg(EventColumns)) &&
        (tables.specimens.isEmpty() ||
         run(db, QStringLiteral("INSERT INTO main.specimens (%1) SELECT %1 FROM damaged.specimens")
                     .arg(tables.specimens))) &&
        run(db, QStringLiteral("COMMIT"));
    if (!ok)
        run(db, QStringLiteral("ROLLBACK"));
    return ok;
}

// One session's rows of a table: at once where they read, else one by one around the damage.
// Each statement is a transaction of its own, which damage met takes back alone.
void copySessionRows(QSqlDatabase &db, const QString &table, const QString &columns, qint64 id)
{
    const QString part = QStringLiteral("session_id = %1").arg(id);
    if (!run(db, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM damaged.%1 WHERE %3")
                     .arg(table, columns, part)))
        CarefulCopy(db, table, columns, QStringLiteral("seq"), part).run();
}

void copyAroundDamage(QSqlDatabase &db, const SessionTables &tables)
{
    if (!tables.sessions.isEmpty())
        CarefulCopy(db, QStringLiteral("sessions"), tables.sessions, QStringLiteral("id"),
                    QStringLiteral("1"))
            .run();
    // Sessions whose row is lost still have readings: look as far as any trace of an id goes.
    qint64 top = number(db, QStringLiteral("SELECT max(id) FROM main.sessions")).value_or(0);
    for (const char *sql :
         {"SELECT seq FROM damaged.sqlite_sequence WHERE name = 'sessions'",
          "SELECT session_id FROM damaged.readings ORDER BY session_id DESC LIMIT 1",
          "SELECT session_id FROM damaged.events ORDER BY session_id DESC LIMIT 1"})
        top = std::max(top, number(db, QString::fromLatin1(sql)).value_or(0));
    for (qint64 id = 1; id <= top; ++id) {
        copySessionRows(db, QStringLiteral("readings"), tables.readings, id);
        copySessionRows(db, QStringLiteral("events"), EventColumns, id);
        if (!tables.specimens.isEmpty())
            copySessionRows(db, QStringLiteral("specimens"), tables.specimens, id);
    }
}

// The columns of a table that the damaged file and the new one share, listed for a copy; empty
// when the damaged file has no such table.
QString commonColumns(QSqlDatabase &db, const QString &table)
{
    QStringList common;
    const QStringList carried = columnsOf(db, QStringLiteral("damaged"), table);
    for (const QString &column : columnsOf(db, QStringLiteral("main"), table)) {
        if (carried.contains(column))
            common << column;
    }
    return common.join(QStringLiteral(", "));
}

// The ids a damaged file gave out for a table are never given again.
void keepSequence(QSqlDatabase &db, const QString &table)
{
    QSqlQuery given(db);
    given.prepare(QStringLiteral("SELECT seq FROM damaged.sqlite_sequence WHERE name = ?"));
    given.addBindValue(table);
    if (!given.exec() || !given.next())
        return;
    const qint64 seq = given.value(0).toLongLong();
    given.finish();
    QSqlQuery sequence(db);
    sequence.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
    sequence.addBindValue(seq);
    sequence.addBindValue(table);
    if (sequence.exec() && sequence.numRowsAffected() == 0) {
        sequence.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
        sequence.addBindValue(table);
        sequence.addBindValue(seq);
        sequence.exec();
    }
}

// The calibration log, row by row around damage, the register of check tiles and the product
// library, where the damaged file has them. The log's ids stay taken: the lab server knows its
// entries by them.
void carryCalibration(QSqlDatabase &db)
{
    const QString log = commonColumns(db, QStringLiteral("calibration_log"));
    if (!log.isEmpty() &&
        !run(db, QStringLiteral("INSERT INTO main.calibration_log (%1) SELECT %1 FROM"
                                " damaged.calibration_log")
                     .arg(log)))
        CarefulCopy(db, QStringLiteral("calibration_log"), log, QStringLiteral("id"),
                    QStringLiteral("1"))
            .run();
    keepSequence(db, QStringLiteral("calibration_log"));
    const QString tiles = commonColumns(db, QStringLiteral("check_tiles"));
    if (!tiles.isEmpty())
        run(db, QStringLiteral("INSERT OR IGNORE INTO main.check_tiles (%1) SELECT %1 FROM"
                               " damaged.check_tiles")
                    .arg(tiles));
    const QString products = commonColumns(db, QStringLiteral("products"));
    if (!products.isEmpty() &&
        !run(db, QStringLiteral("INSERT OR IGNORE INTO main.products (%1) SELECT %1 FROM"
                                " damaged.products")
                     .arg(products)))
        CarefulCopy(db, QStringLiteral("products"), products, QStringLiteral("id"),
                    QStringLiteral("1"))
            .run();
}

// After the copy: rows for sessions that lost theirs, the readings that did not come along,
// counts that match what did, and ids never given again.
void settle(QSqlDatabase &db, SalvageResult *result)
{
    run(db, QStringLiteral("BEGIN IMMEDIATE"));
    run(db, QStringLiteral("UPDATE sessions SET station = (SELECT value FROM meta WHERE key ="
                           " 'station') WHERE station IS NULL"));
    run(db, QStringLiteral(
                "INSERT INTO sessions (id, owner, host, started_at, ended_at, clean_end, station)"
                " SELECT session_id, '', '', min(at), max(at), 0,"
                " (SELECT value FROM meta WHERE key = 'station') FROM"
                " (SELECT session_id, filed_at AS at FROM readings"
                "  UNION ALL SELECT session_id, at FROM events"
                "  UNION ALL SELECT session_id, completed_at FROM specimens)"
                " WHERE session_id NOT IN (SELECT id FROM sessions) GROUP BY session_id"));
    result->readingsLost =
        number(db, QStringLiteral("SELECT coalesce(sum(max(0, standard_rows + sample_readings -"
                                  " (SELECT count(*) FROM readings r WHERE r.session_id = s.id))),"
                                  " 0) FROM sessions s"))
            .value_or(0);
    result->readingsCarried =
        number(db, QStringLiteral("SELECT count(*) FROM readings")).value_or(0);
    result->sessions = number(db, QStringLiteral("SELECT count(*) FROM sessions")).value_or(0);
    run(db,
        QStringLiteral("UPDATE sessions SET"
                       " standard_rows = (SELECT count(*) FROM readings r"
                       "  WHERE r.session_id = sessions.id AND r.table_kind = 0),"
                       " sample_readings = (SELECT count(*) FROM readings r"
                       "  WHERE r.session_id = sessions.id AND r.table_kind = 1),"
                       // Under a product the specimens are counted, a warning as a pass.
                       " passes = (SELECT count(*) FROM readings r"
                       "  WHERE r.session_id = sessions.id AND r.table_kind = 1 AND r.verdict = 1"
                       "  AND r.sample_number IS NULL) + (SELECT count(*) FROM specimens p"
                       "  WHERE p.session_id = sessions.id AND p.verdict IN (1, 3)),"
                       " fails = (SELECT count(*) FROM readings r"
                       "  WHERE r.session_id = sessions.id AND r.table_kind = 1 AND r.verdict = 2"
                       "  AND r.sample_number IS NULL) + (SELECT count(*) FROM specimens p"
                       "  WHERE p.session_id = sessions.id AND p.verdict = 2)"
                       " WHERE standard_rows + sample_readings <>"
                       " (SELECT count(*) FROM readings r WHERE r.session_id = sessions.id)"));
    keepSequence(db, QStringLiteral("sessions"));
    run(db, QStringLiteral("COMMIT"));
}

} // namespace

SalvageResult salvageArchive(QSqlDatabase &db, const QString &damaged)
{
    SalvageResult result;
    QSqlQuery attach(db);
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS damaged"));
    attach.addBindValue(damaged);
    if (!attach.exec()) {
        qCWarning(lcArchive) << "Cannot read the damaged archive" << damaged << ":"
                             << attach.lastError().text();
        return result;
    }
    // Durable at the end, not per part: the damaged file stays beside it meanwhile.
    run(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    run(db, QStringLiteral("INSERT OR REPLACE INTO main.meta (key, value)"
                           " SELECT key, value FROM damaged.meta"));
    SessionTables tables{commonColumns(db, QStringLiteral("sessions")), ReadingColumns,
                         commonColumns(db, QStringLiteral("specimens"))};
    if (columnsOf(db, QStringLiteral("damaged"), QStringLiteral("readings"))
            .contains(QStringLiteral("sample_number")))
        tables.readings += QStringLiteral(", sample_number");
    if (!copyWhole(db, tables)) {
        qCWarning(lcArchive) << "Damage in" << damaged << "; carrying it over row by row";
        copyAroundDamage(db, tables);
    }
    settle(db, &result);
    carryCalibration(db);
    run(db, QStringLiteral("PRAGMA synchronous = FULL"));
    run(db, QStringLiteral("DETACH DATABASE damaged"));
    qCInfo(lcArchive) << "Carried" << result.readingsCarried << "readings of" << result.sessions
                      << "sessions out of" << damaged << ";" << result.readingsLost << "lost";
    return result;
}

QString quickCheckArchive(const QString &path, const QString &connectionName, bool *failed)
{
    *failed = false;
    QStringList found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            *failed = true;
        } else {
            QSqlQuery check(db);
            check.setForwardOnly(true);
            if (check.exec(QStringLiteral("PRAGMA quick_check"))) {
                while (check.next())
                    found << check.value(0).toString();
            }
            if (check.lastError().isValid()) {
                const int code = sqliteResultCode(check.lastError().nativeErrorCode());
                if (code == SqliteCorrupt || code == SqliteNotADatabase)
                    found << check.lastError().databaseText();
                else
                    *failed = true;
            }
            check.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (found == QStringList{QStringLiteral("ok")})
        return QString();
    return found.join(QLatin1Char('\n'));
}
