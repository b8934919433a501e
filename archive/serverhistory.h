#pragma once

#include "archive/serversettings.h"
#include "archive/sessionsource.h"

#include <QObject>
#include <QString>

class QThread;
class ServerHistoryWorker;

// The lab server's sessions, of every station, for the history: listed and read back on a
// thread of their own, through its own connection, so that a server that is slow, away or
// silent never holds up the window. An answer that does not come in time is given up on.
class ServerHistory : public QObject, public SessionSource
{
    Q_OBJECT

public:
    // How long the history waits for the list, and for a session read back.
    static constexpr int ListWithinMs = 5000;
    static constexpr int RestoreWithinMs = 30000;

    explicit ServerHistory(const ServerSettings &settings, QObject *parent = nullptr);
    // Does not wait: a question the server has not answered is left to end on its own.
    ~ServerHistory() override;

    void requestSessions(const SessionFilter &filter, QObject *context, Listed done) override;
    void requestRestore(const SessionSummary &session, QObject *context, Restored done) override;
    bool answersLater() const override { return true; }
    bool spansStations() const override { return true; }
    bool deleteSessions(const QList<qint64> &ids, QString *error) override;

private:
    QThread *thread;
    ServerHistoryWorker *worker;
};
