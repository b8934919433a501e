#pragma once

#include "archive/archivesalvage.h"

#include <QString>

#include <optional>

// Opening the archive's file under a Qt SQL connection of the given name, ready to write:
// WAL, synchronous=FULL, the schema brought up to date. A file that is not a database, or an
// archive found damaged, is renamed aside and a new one started, with whatever of the damaged
// archive can still be read; a file of a newer schema is refused and left exactly as it was.
struct ArchiveOpening
{
    // Why the archive cannot be used, for the user; empty when the connection is open.
    QString problem;
    // Where an unusable file was moved, and what was wrong with it; empty when nothing moved.
    QString movedAsideTo;
    QString movedAsideReason;
    // What was carried out of a damaged archive moved aside.
    std::optional<SalvageResult> salvage;
    // Whether SQLite's quick_check ran over the file before it was opened.
    bool checked = false;

    bool isOpen() const { return problem.isEmpty(); }
};

// The file is checked page by page before it is opened when it is no larger than checkUpTo
// bytes; a larger one is left for a check beside the running program.
ArchiveOpening openArchiveFile(const QString &path, const QString &connectionName,
                               qint64 checkUpTo);

// Renames the file and its write-ahead log aside, under a name that tells it was damaged and
// when; the new name, or false with the reason.
bool moveArchiveAside(const QString &path, QString *target, QString *error);

// The primary SQLite result code behind a Qt SQL error text's native code, 0 when none.
int sqliteResultCode(const QString &nativeErrorCode);

// SQLite result codes the archive tells apart.
enum SqliteResult {
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteCorrupt = 11,
    SqliteNotADatabase = 26,
};
