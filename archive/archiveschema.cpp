#include "archive/archiveschema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace {

// Each step is a list of statements run in one transaction; a step is never changed once
// released, since files in the field carry its result.
//
// Coded columns: table_kind 0 standard table, 1 sample table; origin 0 filed into the window,
// 1 part of a loaded state (document, history) and so not replayed one by one; mode, verdict
// and source hold MeasuringMode, Verdict and ReadingSource. Gloss, reference and tolerance
// are in tenths of a gloss unit; times in milliseconds since the epoch (UTC).
const char *const StepOne[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID",
    // AUTOINCREMENT: an id is never given again after its session is deleted, so station,
    // session and sequence name one reading for good.
    "CREATE TABLE sessions ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " owner TEXT NOT NULL,"
    " host TEXT NOT NULL,"
    " started_at INTEGER NOT NULL,"
    " ended_at INTEGER,"
    " clean_end INTEGER NOT NULL DEFAULT 0,"
    " model TEXT, serial TEXT, angle TEXT, unit TEXT)",
    "CREATE INDEX sessions_open ON sessions (owner) WHERE ended_at IS NULL",
    "CREATE TABLE readings ("
    " session_id INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " table_kind INTEGER NOT NULL,"
    " origin INTEGER NOT NULL,"
    " mode INTEGER,"
    " name TEXT, measured_at TEXT, angle TEXT,"
    " temperature INTEGER, gloss INTEGER,"
    " verdict INTEGER NOT NULL,"
    " reference_gloss INTEGER, tolerance INTEGER,"
    " source INTEGER NOT NULL,"
    " filed_at INTEGER NOT NULL,"
    " PRIMARY KEY (session_id, seq)) WITHOUT ROWID",
    // What changes a window's readings besides a filing: a new reference (kind 1), an edited
    // cell (2), a whole state loaded into it (3, the state encoded in `state`).
    "CREATE TABLE events ("
    " session_id INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " kind INTEGER NOT NULL,"
    " table_kind INTEGER, row_index INTEGER, column_index INTEGER,"
    " text TEXT, state BLOB,"
    " at INTEGER NOT NULL,"
    " PRIMARY KEY (session_id, seq)) WITHOUT ROWID",
};

const char *const StepTwo[] = {
    "ALTER TABLE sessions ADD COLUMN standard_rows INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE sessions ADD COLUMN sample_readings INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE sessions ADD COLUMN passes INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE sessions ADD COLUMN fails INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE sessions ADD COLUMN last_at INTEGER",
    "UPDATE sessions SET"
    " standard_rows = (SELECT count(*) FROM readings r"
    "  WHERE r.session_id = sessions.id AND r.table_kind = 0),"
    " sample_readings = (SELECT count(*) FROM readings r"
    "  WHERE r.session_id = sessions.id AND r.table_kind = 1),"
    " passes = (SELECT count(*) FROM readings r"
    "  WHERE r.session_id = sessions.id AND r.table_kind = 1 AND r.verdict = 1),"
    " fails = (SELECT count(*) FROM readings r"
    "  WHERE r.session_id = sessions.id AND r.table_kind = 1 AND r.verdict = 2),"
    " last_at = coalesce((SELECT max(r.filed_at) FROM readings r"
    "  WHERE r.session_id = sessions.id), started_at)",
    "CREATE INDEX sessions_started ON sessions (started_at)",
};

// What the lab server has of each session: its readings and events up to uploaded_seq, and
// its row as it was at revision uploaded_revision. Every change to a session's row that the
// server shows moves its revision on, whichever statement made it.
const char *const StepThree[] = {
    "ALTER TABLE sessions ADD COLUMN revision INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE sessions ADD COLUMN uploaded_seq INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE sessions ADD COLUMN uploaded_revision INTEGER NOT NULL DEFAULT -1",
    "CREATE TRIGGER sessions_revision AFTER UPDATE OF host, started_at, ended_at, clean_end,"
    " model, serial, angle, unit, standard_rows, sample_readings, passes, fails, last_at"
    " ON sessions BEGIN"
    " UPDATE sessions SET revision = revision + 1 WHERE id = NEW.id;"
    " END",
};

// Each session names the station it was measured as, since a file copied to another computer
// goes on as a new station while its earlier sessions stay the first one's; and a session
// that began as a document shown in its window names that document's file and content hash.
const char *const StepFour[] = {
    "ALTER TABLE sessions ADD COLUMN station TEXT",
    "UPDATE sessions SET station = (SELECT value FROM meta WHERE key = 'station')",
    "ALTER TABLE sessions ADD COLUMN source_name TEXT",
    "ALTER TABLE sessions ADD COLUMN source_hash TEXT",
};

// Every standardisation the instrument reported and every check on a check tile (kind 0 and 1),
// each a record of its own for an audit: the instrument, the tile and its certificate are
// copied in, not referred to, since a tile's register entry may change after its check. The
// certified value and the allowed deviation are in tenths of a gloss unit, the readings in
// tenths separated by spaces, the mean and the deviation from the certified value in gloss
// units.
const char *const StepFive[] = {
    "CREATE TABLE calibration_log ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " station TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " at INTEGER NOT NULL,"
    " model TEXT NOT NULL, serial TEXT NOT NULL, angle TEXT NOT NULL,"
    " succeeded INTEGER NOT NULL,"
    " operator TEXT NOT NULL,"
    " tile_serial TEXT, certificate TEXT, certificate_expiry TEXT,"
    " certified INTEGER, allowed INTEGER,"
    " readings TEXT, mean REAL, deviation REAL)",
    "CREATE INDEX calibration_log_instrument ON calibration_log (model, serial, kind, at)",
    "CREATE INDEX calibration_log_at ON calibration_log (at)",
};

// The register of check tiles: one row per tile and geometry it is certified at, the certified
// value and the allowed deviation in tenths of a gloss unit, the certificate's expiry as an
// ISO date (its last valid day).
const char *const StepSix[] = {
    "CREATE TABLE check_tiles ("
    " serial TEXT NOT NULL,"
    " angle INTEGER NOT NULL,"
    " certified INTEGER NOT NULL,"
    " certificate TEXT NOT NULL,"
    " expiry TEXT NOT NULL,"
    " allowed INTEGER NOT NULL,"
    " added_at INTEGER NOT NULL,"
    " PRIMARY KEY (serial, angle)) WITHOUT ROWID",
};

// The product library: every version of every product, an edit adding the next version of its
// id and retiring one too, so that a session's product version reads back as it was judged.
// Gloss figures in tenths of a gloss unit (a percent rule's band in tenths of a percent); the
// target, rule and tolerance kinds as the program numbers them.
const char *const StepSeven[] = {
    "CREATE TABLE products ("
    " id INTEGER NOT NULL,"
    " version INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " angle INTEGER NOT NULL,"
    " target_kind INTEGER NOT NULL, nominal INTEGER NOT NULL,"
    " rule_kind INTEGER NOT NULL, below INTEGER NOT NULL, above INTEGER NOT NULL,"
    " warning INTEGER,"
    " readings INTEGER NOT NULL,"
    " spread INTEGER,"
    " notes TEXT NOT NULL,"
    " retired INTEGER NOT NULL,"
    " saved_at INTEGER NOT NULL,"
    " PRIMARY KEY (id, version)) WITHOUT ROWID",
};

// Inspection by product: a session names the product version it was judged with (set when the
// window's product is chosen, before its first sample reading), a sample reading the sample
// number of its specimen, and every completed specimen is a row of its own. A specimen shares
// its session's sequence with the readings and events; its readings are in tenths separated by
// spaces, its mean in tenths rounded halves away from zero, its spread the range of its
// readings, its verdict a Verdict code (3: inside the limits but in the warning band). Two
// events come with it: the choice of a product (kind 4, the plan encoded in `state`, none for
// "无"), and the open specimen's last reading taken back (kind 5: its sample-table row in
// row_index, the seq of its reading in column_index, its name in text).
const char *const StepEight[] = {
    "ALTER TABLE sessions ADD COLUMN product_id INTEGER",
    "ALTER TABLE sessions ADD COLUMN product_version INTEGER",
    "ALTER TABLE readings ADD COLUMN sample_number TEXT",
    "CREATE TABLE specimens ("
    " session_id INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " sample_number TEXT,"
    " readings TEXT NOT NULL,"
    " mean INTEGER NOT NULL,"
    " spread INTEGER NOT NULL,"
    " verdict INTEGER NOT NULL,"
    " spread_exceeded INTEGER NOT NULL,"
    " completed_at INTEGER NOT NULL,"
    " PRIMARY KEY (session_id, seq)) WITHOUT ROWID",
    "CREATE INDEX specimens_completed ON specimens (completed_at)",
    // The lab server shows the product too: choosing one moves the session's revision on.
    "DROP TRIGGER sessions_revision",
    "CREATE TRIGGER sessions_revision AFTER UPDATE OF host, started_at, ended_at, clean_end,"
    " model, serial, angle, unit, standard_rows, sample_readings, passes, fails, last_at,"
    " product_id, product_version ON sessions BEGIN"
    " UPDATE sessions SET revision = revision + 1 WHERE id = NEW.id;"
    " END",
};

template <size_t N> QStringList statements(const char *const (&step)[N])
{
    QStringList list;
    for (const char *statement : step)
        list << QString::fromLatin1(statement);
    return list;
}

bool run(QSqlDatabase &db, const QString &statement, QSqlError *error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    *error = query.lastError();
    return false;
}

bool runStatements(QSqlDatabase &db, int version, QSqlError *error)
{
    const QStringList step = version == 1   ? statements(StepOne)
                             : version == 2 ? statements(StepTwo)
                             : version == 3 ? statements(StepThree)
                             : version == 4 ? statements(StepFour)
                             : version == 5 ? statements(StepFive)
                             : version == 6 ? statements(StepSix)
                             : version == 7 ? statements(StepSeven)
                                            : statements(StepEight);
    for (const QString &statement : step) {
        if (!run(db, statement, error))
            return false;
    }
    if (version == 1) {
        QSqlQuery station(db);
        station.prepare(QStringLiteral("INSERT INTO meta (key, value) VALUES ('station', ?)"));
        station.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!station.exec()) {
            *error = station.lastError();
            return false;
        }
    }
    // The version is a constant of this program, not a value from outside.
    return run(db, QStringLiteral("PRAGMA user_version = %1").arg(version), error);
}

bool runStep(QSqlDatabase &db, int version, QSqlError *error)
{
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    // Another instance may have taken this step while this one waited for the lock.
    const int found = archiveSchemaVersion(db, error);
    const bool ok = !error->isValid() && (found >= version || runStatements(db, version, error)) &&
                    run(db, QStringLiteral("COMMIT"), error);
    if (!ok) {
        QSqlError ignored;
        run(db, QStringLiteral("ROLLBACK"), &ignored);
    }
    return ok;
}

} // namespace

int archiveSchemaVersion(QSqlDatabase &db, QSqlError *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *error = query.lastError();
        return 0;
    }
    *error = QSqlError();
    return query.value(0).toInt();
}

bool holdsForeignTables(QSqlDatabase &db, QSqlError *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next()) {
        *error = query.lastError();
        return false;
    }
    *error = QSqlError();
    return query.value(0).toInt() > 0;
}

bool migrateArchiveSchema(QSqlDatabase &db, int from, QSqlError *error)
{
    for (int version = from + 1; version <= ArchiveSchemaVersion; ++version) {
        if (!runStep(db, version, error))
            return false;
    }
    return true;
}
