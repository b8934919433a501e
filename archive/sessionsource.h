#pragma once

#include "archive/archiverecords.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// Where the history finds its sessions: this station's own archive, or the lab server that
// holds every station's.
//
// Answers are given to a callback on the thread of a context object: at once by a source that
// answers at once (the station's own file), later by one that must be asked over the network,
// and never once the context is gone.
class SessionSource
{
public:
    using Listed = std::function<void(const QList<SessionSummary> &sessions, const QString &error)>;
    using Restored =
        std::function<void(const std::optional<RestoredSession> &session, const QString &error)>;

    virtual ~SessionSource() = default;

    virtual void requestSessions(const SessionFilter &filter, QObject *context, Listed done) = 0;
    // The session as its window held it, to be shown again.
    virtual void requestRestore(const SessionSummary &session, QObject *context, Restored done) = 0;
    // True when answers come later, so that the history says it is waiting.
    virtual bool answersLater() const = 0;
    // True when the sessions come from several stations, each named in its summary.
    virtual bool spansStations() const = 0;
    // Removes ended sessions; only a station's own archive offers it.
    virtual bool deleteSessions(const QList<qint64> &ids, QString *error) = 0;
};
