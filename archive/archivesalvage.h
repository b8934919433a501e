#pragma once

#include <QString>

class QSqlDatabase;

// What could be carried out of a damaged archive.
struct SalvageResult
{
    qint64 sessions = 0;
    qint64 readingsCarried = 0;
    // Readings the damaged file's sessions counted that could not be read.
    qint64 readingsLost = 0;
};

// Copies whatever can still be read of the damaged archive `damaged` (moved aside, read only)
// into `db`, a new archive of the current schema: the station's identity, every session with
// its own id, station and upload marks, every reading and event that reads back, and the
// calibration log and the register of check tiles. Damage
// does not end a table: after a page that cannot be read, reading resumes at the next key that
// can be. A session whose row is lost is rebuilt from its readings, ended where they end;
// counts are taken from what was carried. An open session stays open.
SalvageResult salvageArchive(QSqlDatabase &db, const QString &damaged);

// Runs SQLite's quick_check over the file on a connection of its own (read only): empty when
// the file's pages hold together, else what SQLite found. `failed` tells a check that could not
// run (the file held or gone) from a file found damaged.
QString quickCheckArchive(const QString &path, const QString &connectionName, bool *failed);
