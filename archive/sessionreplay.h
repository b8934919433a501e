#pragma once

#include "measure/windowreadings.h"

#include <QString>

#include <optional>

class QSqlDatabase;

// A session's record as far as the replay went: the state, the session's readings it passed
// (filed again, or brought back with a loaded state), and why it stopped short, empty when it
// went through every step.
struct Replay
{
    ReadingsState state;
    qint64 readingsRead = 0;
    QString failure;
    // When the state's first reading was filed; none when it came with a loaded state, whose
    // rows were taken before they were archived.
    std::optional<qint64> firstFiledAt;
    // The sequence numbers of the open specimen's readings, in order.
    QList<qint64> openSeqs;

    bool complete() const { return failure.isEmpty(); }
};

// A session's window record rebuilt from the archive: its readings filed again, and its
// events (new references, edited cells, loaded states, products chosen, readings taken back)
// applied, in the order they happened,
// through the same record the window keeps. What comes out is what the window held. A step
// that cannot be read or applied ends the replay as incomplete, never as the session's end.
// On the lab server, the station names whose session it is.
Replay replaySession(QSqlDatabase &db, qint64 sessionId, const QString &station = QString());

// The sequence number the session's next reading or event takes.
std::optional<qint64> nextSequence(QSqlDatabase &db, qint64 sessionId, QString *error);
