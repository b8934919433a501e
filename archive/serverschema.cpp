/*
 * Creates the tables of the shared PostgreSQL archive and brings older ones up to
 * ServerSchemaVersion. Each array of statements leads from one version to the next, and
 * velmora_schema records the version reached. inspectServerSchema() only reads and refuses
 * databases that are foreign or newer; prepareServerSchema() relies on it, then takes the
 * outstanding steps one by one, each in a transaction under a lock shared by all stations. A
 * server past a step does not run it again, so a change to the tables belongs in a new step, not
 * in an existing array.
 */
#include "archive/serverschema.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <iterator>

namespace {

// Held for the length of a migration's transaction; any constant of this program will do.
constexpr qint64 MigrationLock = 0x56656c6d6f7261;

// The lab server's messages, in a context of their own that lupdate can read.
struct ServerText
{
    // Supplies tr() with the context ServerArchive, the same one the server history names in its
    // translate() calls.
    Q_DECLARE_TR_FUNCTIONS(ServerArchive)
};

// Same columns and codes as the station's own file, with the station's id in front.
const char *const StepOne[] = {
    "CREATE TABLE velmora_schema (version integer NOT NULL)",
    "INSERT INTO velmora_schema (version) VALUES (0)",
    "CREATE TABLE sessions ("
    " station text NOT NULL,"
    " session_id bigint NOT NULL,"
    " host text NOT NULL,"
    " started_at bigint NOT NULL,"
    " ended_at bigint,"
    " clean_end integer NOT NULL DEFAULT 0,"
    " model text, serial text, angle text, unit text,"
    " standard_rows bigint NOT NULL DEFAULT 0,"
    " sample_readings bigint NOT NULL DEFAULT 0,"
    " passes bigint NOT NULL DEFAULT 0,"
    " fails bigint NOT NULL DEFAULT 0,"
    " last_at bigint,"
    // The station's revision of the row: an older one never overwrites a newer.
    " revision bigint NOT NULL DEFAULT 0,"
    " PRIMARY KEY (station, session_id))",
    "CREATE INDEX sessions_started ON sessions (started_at)",
    "CREATE TABLE readings ("
    " station text NOT NULL,"
    " session_id bigint NOT NULL,"
    " seq bigint NOT NULL,"
    " table_kind integer NOT NULL,"
    " origin integer NOT NULL,"
    " mode integer,"
    " name text, measured_at text, angle text,"
    " temperature integer, gloss integer,"
    " verdict integer NOT NULL,"
    " reference_gloss integer, tolerance integer,"
    " source integer NOT NULL,"
    " filed_at bigint NOT NULL,"
    " PRIMARY KEY (station, session_id, seq))",
    "CREATE TABLE events ("
    " station text NOT NULL,"
    " session_id bigint NOT NULL,"
    " seq bigint NOT NULL,"
    " kind integer NOT NULL,"
    " table_kind integer, row_index integer, column_index integer,"
    " text text, state bytea,"
    " at bigint NOT NULL,"
    " PRIMARY KEY (station, session_id, seq))",
};

// A session that began as a document names the document's file and content hash.
const char *const StepTwo[] = {
    "ALTER TABLE sessions ADD COLUMN source_name text",
    "ALTER TABLE sessions ADD COLUMN source_hash text",
};

// Every station's calibration log, under the station and the entry's id in its own file.
const char *const StepThree[] = {
    "CREATE TABLE calibration_log ("
    " station text NOT NULL,"
    " entry_id bigint NOT NULL,"
    " kind integer NOT NULL,"
    " at bigint NOT NULL,"
    " model text NOT NULL, serial text NOT NULL, angle text NOT NULL,"
    " succeeded integer NOT NULL,"
    " operator text NOT NULL,"
    " tile_serial text, certificate text, certificate_expiry text,"
    " certified integer, allowed integer,"
    " readings text, mean double precision, deviation double precision,"
    " PRIMARY KEY (station, entry_id))",
    "CREATE INDEX calibration_log_at ON calibration_log (at)",
};

// Inspection by product, as in the station's file: the session's product version, the sample
// number of each sample reading and every completed specimen.
const char *const StepFour[] = {
    "ALTER TABLE sessions ADD COLUMN product_id bigint",
    "ALTER TABLE sessions ADD COLUMN product_version integer",
    "ALTER TABLE readings ADD COLUMN sample_number text",
    "CREATE TABLE specimens ("
    " station text NOT NULL,"
    " session_id bigint NOT NULL,"
    " seq bigint NOT NULL,"
    " sample_number text,"
    " readings text NOT NULL,"
    " mean integer NOT NULL,"
    " spread integer NOT NULL,"
    " verdict integer NOT NULL,"
    " spread_exceeded integer NOT NULL,"
    " completed_at bigint NOT NULL,"
    " PRIMARY KEY (station, session_id, seq))",
    "CREATE INDEX specimens_completed ON specimens (completed_at)",
};

// Executes one statement without bound values and sets `error` only if it fails.
bool run(QSqlDatabase &db, const QString &statement, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    *error = query.lastError().text();
    return false;
}

QString newerRefused(int version)
{
    return ServerText::tr("服务器上的存档版本（%1）比本程序认识的版本（%2）新，本程序不会改动它。")
        .arg(version)
        .arg(ServerSchemaVersion);
}

// Runs the half-open range from `first` up to but not including `last`, and stops at the first
// failure. Statements that already ran are undone by the caller's rollback, not here.
bool runStatements(QSqlDatabase &db, const char *const *first, const char *const *last,
                   QString *error)
{
    for (const char *const *statement = first; statement != last; ++statement) {
        if (!run(db, QString::fromLatin1(*statement), error))
            return false;
    }
    return true;
}

// Must be called inside a transaction, so that the tables and the recorded version change together
// or not at all. The last branch takes every version other than 1 to 3, so a further step needs a
// branch of its own before ServerSchemaVersion is raised.
bool runStep(QSqlDatabase &db, int version, QString *error)
{
    const bool ran = version == 1 ? runStatements(db, std::begin(StepOne), std::end(StepOne), error)
                     : version == 2
                         ? runStatements(db, std::begin(StepTwo), std::end(StepTwo), error)
                     : version == 3
                         ? runStatements(db, std::begin(StepThree), std::end(StepThree), error)
                         : runStatements(db, std::begin(StepFour), std::end(StepFour), error);
    if (!ran)
        return false;
    QSqlQuery update(db);
    // Needs no WHERE, as the table holds a single row. Step one inserts that row with 0, and this
    // statement turns it into 1 in the same transaction.
    update.prepare(QStringLiteral("UPDATE velmora_schema SET version = ?"));
    update.addBindValue(version);
    if (update.exec())
        return true;
    *error = update.lastError().text();
    return false;
}

} // namespace

// Reports either a problem or the version found. A database with neither table is no problem: it
// is the state from which step one starts.
ServerSchemaState inspectServerSchema(QSqlDatabase &db)
{
    ServerSchemaState state;
    QSqlQuery query(db);
    // to_regclass yields NULL for a table that does not exist, where selecting from it would raise
    // an error. That matters when this runs inside a migration, because PostgreSQL refuses further
    // statements in a transaction after an error.
    if (!query.exec(QStringLiteral("SELECT to_regclass('velmora_schema') IS NOT NULL,"
                                   " to_regclass('sessions') IS NOT NULL")) ||
        !query.next()) {
        state.problem = query.lastError().text();
        return state;
    }
    const bool versioned = query.value(0).toBool();
    if (!versioned) {
        // Step one creates velmora_schema and sessions in one transaction, so a sessions table
        // standing alone came from something else.
        if (query.value(1).toBool())
            state.problem =
                ServerText::tr("服务器数据库中已有不属于本程序的表 sessions，本程序不会改动它。");
        return state;
    }
    // Releases the first result before the same query object is used again.
    query.finish();
    if (!query.exec(QStringLiteral("SELECT max(version) FROM velmora_schema")) || !query.next()) {
        state.problem = query.lastError().text();
        return state;
    }
    state.version = query.value(0).toInt();
    // A newer schema sets a problem beside the version, which keeps both prepareServerSchema() and
    // the server history from going on.
    if (state.version > ServerSchemaVersion)
        state.problem = newerRefused(state.version);
    return state;
}

// Returns an empty string once the schema is current, otherwise the reason it is not. Steps that
// were committed before a failure stay, and the next call resumes after them.
QString prepareServerSchema(QSqlDatabase &db)
{
    const ServerSchemaState found = inspectServerSchema(db);
    if (!found.problem.isEmpty())
        return found.problem;
    // Starting from version 2, the first round takes step 3 and the next step 4. A server already
    // at ServerSchemaVersion enters no round and is not locked.
    for (int version = found.version + 1; version <= ServerSchemaVersion; ++version) {
        QString error;
        // PostgreSQL can roll back CREATE and ALTER like other changes, so a step that fails
        // halfway leaves no tables or columns behind.
        if (!db.transaction())
            return db.lastError().text();
        QSqlQuery lock(db);
        // Waits until no other station holds the lock. It belongs to the transaction, so commit or
        // rollback releases it and no unlock call is needed.
        lock.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
        lock.addBindValue(MigrationLock);
        bool ok = lock.exec();
        if (!ok)
            error = lock.lastError().text();
        lock.finish();
        // Another station may have taken this step while this one waited for the lock.
        ServerSchemaState now;
        if (ok) {
            // The version read before the loop may be out of date by now. If two stations both
            // found version 1, the second one gets the lock after the first has committed step 2,
            // reads 2 here, skips the step since 2 < 2 is false, and commits an empty transaction.
            now = inspectServerSchema(db);
            ok = now.problem.isEmpty();
            error = now.problem;
        }
        if (ok && now.version < version)
            ok = runStep(db, version, &error);
        // The commit is tried only if everything before it succeeded. An empty `error` therefore
        // points to the commit itself, and the text is then taken from the connection.
        if (!ok || !db.commit()) {
            if (error.isEmpty())
                error = db.lastError().text();
            // Comes after the error text has been saved, as the rollback is itself a database call
            // that may change lastError(). It also frees the lock for the stations that are
            // waiting.
            db.rollback();
            return error;
        }
    }
    return QString();
}
