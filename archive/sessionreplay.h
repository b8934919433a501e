#pragma once

#include "measure/windowreadings.h"

#include <QString>

#include <optional>

class QSqlDatabase;

// A session's window record rebuilt from the archive: its readings filed again, and its
// events (new references, edited cells, loaded states) applied, in the order they happened,
// through the same record the window keeps. What comes out is what the window held.
std::optional<ReadingsState> replaySession(QSqlDatabase &db, qint64 sessionId, QString *error);

// The sequence number the session's next reading or event takes.
std::optional<qint64> nextSequence(QSqlDatabase &db, qint64 sessionId, QString *error);
