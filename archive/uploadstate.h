#pragma once

#include "archive/serversettings.h"

#include <QList>
#include <QMetaType>
#include <QString>

// A session or a calibration log entry the server holds other content for under the same key:
// another station that took this one's id (a copied file that went unnoticed), or an id given
// twice. What it holds stays in the local archive, waiting.
struct UploadConflict
{
    enum Kind { Session, CalibrationEntry };

    Kind kind = Session;
    // The session's id or the entry's, and when the session started or the entry was logged.
    qint64 id = 0;
    qint64 at = 0;
    QString station;
    // What differs in a session: its row, or the first reading or event found different.
    QString detail;

    bool operator==(const UploadConflict &other) const
    {
        return kind == other.kind && id == other.id && station == other.station &&
               detail == other.detail;
    }
};

// How the uploader stands, as it tells the GUI thread after every change.
struct UploadState
{
    bool online = true;
    // Readings of the local journal the server does not hold yet.
    qint64 pending = 0;
    // Why the server is offline, and what kind of reason that is.
    QString problem;
    ServerFault fault = ServerFault::Unreachable;
    QList<UploadConflict> conflicts;

    bool operator==(const UploadState &other) const
    {
        return online == other.online && pending == other.pending && problem == other.problem &&
               fault == other.fault && conflicts == other.conflicts;
    }
};

Q_DECLARE_METATYPE(UploadState)
