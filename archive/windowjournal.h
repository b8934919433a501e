#pragma once

#include "archive/sessionjournal.h"

#include <QObject>

class MeasurementSession;
class ReadingArchive;

// One measurement session's link to the archive: what happens to its readings goes to its
// session journal as it happens, and the archived session ends cleanly when the measurement
// session goes the ordinary way. It lives as long as the measurement session's window.
class WindowJournal : public QObject
{
    Q_OBJECT

public:
    WindowJournal(ReadingArchive &archive, MeasurementSession &session, QObject *parent);

    enum Restoring {
        // A session a dead instance left open: the window carries on with it.
        Continue,
        // A session from the history: the window shows it, and it becomes a session of the
        // window's own only when the window changes it.
        Show
    };
    // Puts a session of the archive into the measurement session.
    void restore(const RestoredSession &restored, Restoring how);

    qint64 sessionId() const { return journal.sessionId(); }

private:
    void continueSampleNumber();

    MeasurementSession &session;
    SessionJournal journal;
    bool restoring = false;
};
