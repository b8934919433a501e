#pragma once

#include "archive/sessionjournal.h"

#include <QObject>

class MdiChild;
class ReadingArchive;

// One measurement window's link to the archive: what the window does to its readings goes to
// its session journal as it happens, and the session ends cleanly when the window goes the
// ordinary way. It lives as a child of the window.
class WindowJournal : public QObject
{
    Q_OBJECT

public:
    WindowJournal(ReadingArchive &archive, MdiChild *window);

    enum Restoring {
        // A session a dead instance left open: the window carries on with it.
        Continue,
        // A session from the history: the window shows it, and it becomes a session of the
        // window's own only when the window changes it.
        Show
    };
    // Puts a session of the archive into the window, in plain mode as a document load does.
    void restore(const RestoredSession &session, Restoring how);

    qint64 sessionId() const { return journal.sessionId(); }

private:
    MdiChild *window;
    SessionJournal journal;
    bool restoring = false;
};
