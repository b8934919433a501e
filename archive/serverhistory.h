#pragma once

#include "archive/serversettings.h"
#include "archive/sessionsource.h"

#include <QString>

// The lab server's sessions, of every station, for the history: listed and read back through
// a connection of the GUI thread's own, opened when the history opens.
class ServerHistory : public SessionSource
{
public:
    explicit ServerHistory(const ServerSettings &settings);
    ~ServerHistory() override;
    ServerHistory(const ServerHistory &) = delete;
    ServerHistory &operator=(const ServerHistory &) = delete;

    QList<SessionSummary> listSessions(const SessionFilter &filter, QString *error) override;
    std::optional<RestoredSession> restoreListed(const SessionSummary &session,
                                                 QString *error) override;
    bool spansStations() const override { return true; }
    bool deleteSessions(const QList<qint64> &ids, QString *error) override;

private:
    QString connectionName;
    QString problem;
};
