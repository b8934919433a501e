#pragma once

#include <QString>

// Opening the archive's file under a Qt SQL connection of the given name, ready to write:
// WAL, synchronous=FULL, the schema brought up to date. A file that is not a database or is
// damaged is renamed aside and a new one started; a file of a newer schema is refused and
// left exactly as it was.
struct ArchiveOpening
{
    // Why the archive cannot be used, for the user; empty when the connection is open.
    QString problem;
    // Where an unusable file was moved, and what was wrong with it; empty when nothing moved.
    QString movedAsideTo;
    QString movedAsideReason;

    bool isOpen() const { return problem.isEmpty(); }
};

ArchiveOpening openArchiveFile(const QString &path, const QString &connectionName);

// The primary SQLite result code behind a Qt SQL error text's native code, 0 when none.
int sqliteResultCode(const QString &nativeErrorCode);

// SQLite result codes the archive tells apart.
enum SqliteResult {
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteCorrupt = 11,
    SqliteNotADatabase = 26,
};
