#pragma once

#include "archive/archiverecords.h"

#include <QList>
#include <QString>

#include <optional>

// Where the history finds its sessions: this station's own archive, or the lab server that
// holds every station's.
class SessionSource
{
public:
    virtual ~SessionSource() = default;

    virtual QList<SessionSummary> listSessions(const SessionFilter &filter, QString *error) = 0;
    // The session as its window held it, to be shown again.
    virtual std::optional<RestoredSession> restoreListed(const SessionSummary &session,
                                                         QString *error) = 0;
    // True when the sessions come from several stations, each named in its summary.
    virtual bool spansStations() const = 0;
    // Removes ended sessions; only a station's own archive offers it.
    virtual bool deleteSessions(const QList<qint64> &ids, QString *error) = 0;
};
