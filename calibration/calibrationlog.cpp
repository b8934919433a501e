/*
 * Stores calibration entries and check tiles in the SQLite file, through a connection that each
 * log object opens for itself. The constructor opens the file and probes both tables; if that
 * fails, the error text stays in the object and the later calls hand it back instead of touching
 * the database. Entries are written through one fixed insert and read back by column position, so
 * the SQL lists and the code that binds or reads them have to change together. The read calls
 * clear the error before they look for rows, so an empty result with an empty error means that
 * nothing was found.
 */
#include "calibration/calibrationlog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <limits>

namespace {

// Qt keeps connections by name for the whole process, and adding a name already in use replaces
// the earlier connection, so every log takes a fresh number.
int connectionCounter = 0;

// Sixteen placeholders, bound by position: record() has to add its values in exactly this column
// order.
const char InsertEntry[] =
    "INSERT INTO calibration_log (station, kind, at, model, serial, angle, succeeded, operator,"
    " tile_serial, certificate, certificate_expiry, certified, allowed, readings, mean, deviation)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// listedEntry() reads these by index (at is 0, kind 14, station 15) and latest() takes the
// readings from 11, so a new column belongs at the end.
const char SelectColumns[] =
    "SELECT at, model, serial, angle, succeeded, operator, tile_serial, certificate,"
    " certificate_expiry, certified, allowed, readings, mean, deviation, kind, station";
// The bare placeholder switches the success test off when bound to 1. The time limit is strict, so
// an entry logged exactly at the given time is left out; of two entries with the same time, the
// one with the higher id wins.
const char LatestCondition[] = " WHERE kind = ? AND model = ? AND serial = ?"
                               " AND (succeeded = 1 OR ?) AND at < ?"
                               " ORDER BY at DESC, id DESC LIMIT 1";

// A QVariant that has a type but no value, which the driver binds as SQL NULL.
QVariant nullable(QMetaType type)
{
    return QVariant(type);
}

// A null QString is bound as NULL: an instrument that never announced itself has an empty
// model, not none.
QString present(const QString &text)
{
    // Lookups need this as much as inserts: in SQL a comparison with NULL is never true, so
    // latest() would miss the rows of an instrument with an empty serial.
    return text.isNull() ? QStringLiteral("") : text;
}

// Readings share one text column, separated by blanks: 853 and 851 become "853 851", which
// readingsFrom() splits again.
QString readingsText(const QList<int> &readings)
{
    QStringList parts;
    for (int reading : readings)
        parts << QString::number(reading);
    return parts.join(QLatin1Char(' '));
}

QList<int> readingsFrom(const QString &text)
{
    // Empty parts are skipped because toInt() turns an empty string into 0, and a row without
    // readings would come back with a single reading of 0.
    QList<int> readings;
    for (const QString &number : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        readings << number.toInt();
    return readings;
}

} // namespace

QString CalibrationLog::listedColumns()
{
    return QString::fromLatin1(SelectColumns);
}

// The query must stand on a row selected with listedColumns(). The readings stay empty here;
// latest() adds them itself.
CalibrationEntry CalibrationLog::listedEntry(const QSqlQuery &query)
{
    CalibrationEntry entry;
    entry.at = query.value(0).toLongLong();
    entry.instrument.model = query.value(1).toString();
    entry.instrument.serial = query.value(2).toString();
    entry.instrument.angle = query.value(3).toString();
    entry.succeeded = query.value(4).toInt() != 0;
    entry.operatorName = query.value(5).toString();
    entry.kind = CalibrationKind(query.value(14).toInt());
    entry.station = query.value(15).toString();
    // A NULL tile serial marks an entry without a tile. A tile whose serial is merely empty is
    // stored as an empty text by record(), so it still comes back as a tile.
    if (!query.value(6).isNull()) {
        CheckTile tile;
        tile.serial = query.value(6).toString();
        tile.certificate = query.value(7).toString();
        tile.expiry = QDate::fromString(query.value(8).toString(), Qt::ISODate);
        tile.certified = query.value(9).toInt();
        tile.allowed = query.value(10).toInt();
        entry.tile = tile;
        entry.mean = query.value(12).toDouble();
        entry.deviation = query.value(13).toDouble();
    }
    return entry;
}

CalibrationLog::CalibrationLog(const QString &archivePath, const QString &station)
    : connectionName(QStringLiteral("velmora-calibration-%1").arg(++connectionCounter)),
      station(station)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(archivePath);
    // Another instance holds the file for one pass of its event loop at a time.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    // Nothing is thrown: the stored text is what makes isOpen() false, and the caller learns of it
    // from problem() or from the first call that fails.
    if (!db.open()) {
        problemText = db.lastError().text();
        return;
    }
    // The synchronous setting belongs to the connection, so it is made on each open; FULL has
    // SQLite sync to disk at every commit. The two selects match no row but still fail if their
    // table does not exist. The chain stops at the first failure, so lastError() is that
    // statement's.
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA synchronous = FULL")) ||
        !pragma.exec(QStringLiteral("SELECT count(*) FROM calibration_log WHERE 0")) ||
        !pragma.exec(QStringLiteral("SELECT count(*) FROM check_tiles WHERE 0")))
        problemText = pragma.lastError().text();
}

CalibrationLog::~CalibrationLog()
{
    // removeDatabase() wants no QSqlDatabase copy or query still using the connection, so the
    // handle is a temporary that is gone by the next line.
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlDatabase CalibrationLog::database() const
{
    // Passing false returns the connection as it is; the default would try to open it again if it
    // were closed.
    return QSqlDatabase::database(connectionName, false);
}

bool CalibrationLog::record(const CalibrationEntry &entry, QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return false;
    }
    QSqlQuery insert(database());
    insert.prepare(QString::fromLatin1(InsertEntry));
    // The log's own station is stored; entry.station is ignored, as it only has a meaning on
    // entries read back.
    insert.addBindValue(station);
    insert.addBindValue(int(entry.kind));
    insert.addBindValue(entry.at);
    insert.addBindValue(present(entry.instrument.model));
    insert.addBindValue(present(entry.instrument.serial));
    insert.addBindValue(present(entry.instrument.angle));
    insert.addBindValue(entry.succeeded ? 1 : 0);
    insert.addBindValue(present(entry.operatorName));
    const QMetaType text = QMetaType::fromType<QString>();
    const QMetaType integer = QMetaType::fromType<int>();
    const QMetaType real = QMetaType::fromType<double>();
    // The presence of a tile, not the entry's kind, decides whether the check columns are filled.
    if (const std::optional<CheckTile> &tile = entry.tile) {
        insert.addBindValue(present(tile->serial));
        insert.addBindValue(present(tile->certificate));
        insert.addBindValue(tile->expiry.toString(Qt::ISODate));
        insert.addBindValue(tile->certified);
        insert.addBindValue(tile->allowed);
        insert.addBindValue(readingsText(entry.readings));
        insert.addBindValue(entry.mean);
        insert.addBindValue(entry.deviation);
    } else {
        // Eight nulls in the order of the eight values above. One too few or too many and the
        // bound values no longer match the placeholders.
        for (const QMetaType &type : {text, text, text, integer, integer, text, real, real})
            insert.addBindValue(nullable(type));
    }
    if (insert.exec())
        return true;
    *error = insert.lastError().text();
    return false;
}

std::optional<CalibrationEntry> CalibrationLog::latest(CalibrationKind kind,
                                                       const InstrumentInfo &instrument,
                                                       bool succeededOnly, QString *error,
                                                       std::optional<qint64> before) const
{
    // No value is returned both on failure and when nothing matches; only the error text tells the
    // two apart.
    if (!isOpen()) {
        *error = problemText;
        return std::nullopt;
    }
    QSqlQuery query(database());
    query.prepare(listedColumns() + QLatin1String(" FROM calibration_log") +
                  QLatin1String(LatestCondition));
    query.addBindValue(int(kind));
    query.addBindValue(present(instrument.model));
    query.addBindValue(present(instrument.serial));
    // Bound to 0, the condition reads "succeeded = 1 OR 0" and admits successes only; bound to 1,
    // it admits failures too.
    query.addBindValue(succeededOnly ? 0 : 1);
    // Without a limit the largest 64-bit time stands in, so one statement serves both cases.
    query.addBindValue(before.value_or(std::numeric_limits<qint64>::max()));
    if (!query.exec()) {
        *error = query.lastError().text();
        return std::nullopt;
    }
    error->clear();
    if (!query.next())
        return std::nullopt;
    CalibrationEntry entry = listedEntry(query);
    if (entry.tile)
        entry.readings = readingsFrom(query.value(11).toString());
    return entry;
}

// The readings of a check are left out: the log lists its mean and deviation.
QList<CalibrationEntry> CalibrationLog::entries(QString *error) const
{
    QList<CalibrationEntry> found;
    if (!isOpen()) {
        *error = problemText;
        return found;
    }
    QSqlQuery query(database());
    // Forward only spares the driver from caching rows already passed, which counts as the log
    // grows.
    query.setForwardOnly(true);
    if (!query.exec(listedColumns() + QLatin1String(" FROM calibration_log ORDER BY at, id"))) {
        *error = query.lastError().text();
        return found;
    }
    error->clear();
    while (query.next())
        found << listedEntry(query);
    return found;
}

QList<CheckTile> CalibrationLog::tiles(QString *error) const
{
    QList<CheckTile> found;
    if (!isOpen()) {
        *error = problemText;
        return found;
    }
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT serial, angle, certified, certificate, expiry, allowed"
                                   " FROM check_tiles ORDER BY serial, angle"))) {
        *error = query.lastError().text();
        return found;
    }
    error->clear();
    while (query.next()) {
        // Positional initialisation in the order CheckTile declares its fields. Angle and
        // certified value are both plain integers, so swapping them or their columns would still
        // compile.
        found << CheckTile{query.value(0).toString(),
                           query.value(1).toInt(),
                           query.value(2).toInt(),
                           query.value(3).toString(),
                           QDate::fromString(query.value(4).toString(), Qt::ISODate),
                           query.value(5).toInt()};
    }
    return found;
}

// The time is stored beside the tile as added_at; tiles() does not read it back.
bool CalibrationLog::addTile(const CheckTile &tile, qint64 at, QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return false;
    }
    QSqlQuery insert(database());
    insert.prepare(QStringLiteral("INSERT INTO check_tiles (serial, angle, certified, certificate,"
                                  " expiry, allowed, added_at) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(tile.serial);
    insert.addBindValue(tile.angle);
    insert.addBindValue(tile.certified);
    insert.addBindValue(tile.certificate);
    insert.addBindValue(tile.expiry.toString(Qt::ISODate));
    insert.addBindValue(tile.allowed);
    insert.addBindValue(at);
    if (insert.exec())
        return true;
    *error = insert.lastError().text();
    return false;
}

// Serial and angle only pick the row. The certified value is not updated, so a different one in
// the passed tile has no effect.
bool CalibrationLog::updateTile(const CheckTile &tile, QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return false;
    }
    QSqlQuery update(database());
    update.prepare(QStringLiteral("UPDATE check_tiles SET certificate = ?, expiry = ?, allowed = ?"
                                  " WHERE serial = ? AND angle = ?"));
    // Values for SET come first, then the two for WHERE, following the placeholders.
    update.addBindValue(tile.certificate);
    update.addBindValue(tile.expiry.toString(Qt::ISODate));
    update.addBindValue(tile.allowed);
    update.addBindValue(tile.serial);
    update.addBindValue(tile.angle);
    if (!update.exec()) {
        *error = update.lastError().text();
        return false;
    }
    // Another instance on the file may have removed it meanwhile.
    if (update.numRowsAffected() == 0) {
        *error =
            QStringLiteral("tile %1 at %2° is not registered").arg(tile.serial).arg(tile.angle);
        return false;
    }
    return true;
}

// Removing a tile that is not there still returns true: unlike updateTile(), this does not look at
// the number of affected rows.
bool CalibrationLog::removeTile(const QString &serial, int angle, QString *error)
{
    if (!isOpen()) {
        *error = problemText;
        return false;
    }
    QSqlQuery remove(database());
    remove.prepare(QStringLiteral("DELETE FROM check_tiles WHERE serial = ? AND angle = ?"));
    remove.addBindValue(serial);
    remove.addBindValue(angle);
    if (remove.exec())
        return true;
    *error = remove.lastError().text();
    return false;
}
