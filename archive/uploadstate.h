#pragma once

#include "archive/serversettings.h"

#include <QList>
#include <QMetaType>
#include <QString>

// A session the server holds other content for under the same key: another station that
// took this one's id (a copied file that went unnoticed), or a session id given twice. Its
// readings stay in the local archive, waiting.
struct UploadConflict
{
    qint64 session = 0;
    qint64 startedAt = 0;
    QString station;
    // What differs: the session's row, or the first reading or event found different.
    QString detail;

    bool operator==(const UploadConflict &other) const
    {
        return session == other.session && station == other.station && detail == other.detail;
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
