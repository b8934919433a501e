/*
 * Answers questions about the server's sessions without blocking the caller. A request goes
 * through askLater() to the worker's thread, where the worker opens its connection if needed and
 * queries; the result returns as a closure that the application's thread runs with the caller's
 * callback. A timer on the context competes with that answer, and a shared flag lets only one of
 * them through. The flag has no lock, so contexts must live in the application's thread.
 */
#include "archive/serverhistory.h"

#include "archive/serverschema.h"
#include "archive/sessionlisting.h"
#include "archive/sessionreplay.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// Qt keeps connections under program-wide names. The number keeps a new history apart from an
// earlier one whose worker is still finishing a question.
QAtomicInt connectionCounter;

} // namespace

// Lives in the history's thread and holds its connection, opened at the first question and
// again after a failure.
class ServerHistoryWorker : public QObject
{
public:
    // Runs on the creating thread and therefore opens nothing: a Qt database connection may be
    // used only in the thread that made it.
    explicit ServerHistoryWorker(const ServerSettings &settings)
        : settings(settings), connectionName(QStringLiteral("velmora-server-history-%1")
                                                 .arg(connectionCounter.fetchAndAddRelaxed(1)))
    {}
    ~ServerHistoryWorker() override { close(); }

    // `error` must be empty on entry, since open() leaves it untouched when the connection already
    // exists and its emptiness decides below whether the listing succeeded.
    QList<SessionSummary> list(const SessionFilter &filter, QString *error)
    {
        if (!open(error))
            return {};
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        QList<SessionSummary> sessions =
            listSessionSummaries(db, SessionTable::Server, filter, error);
        if (!error->isEmpty())
            close();
        else
            nameServerProducts(db, sessions);
        return sessions;
    }

    std::optional<RestoredSession> restore(const SessionSummary &session, QString *error)
    {
        if (!open(error))
            return std::nullopt;
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        Replay replay = replaySession(db, session.id, session.station);
        RestoredSession restored;
        restored.summary = session;
        restored.state = std::move(replay.state);
        restored.readingsRead = replay.readingsRead;
        restored.firstFiledAt = replay.firstFiledAt;
        restored.openSeqs = replay.openSeqs;
        restored.complete = replay.complete();
        restored.failure = replay.failure;
        // A replay that broke off after 40 readings is returned, marked incomplete. One that
        // failed before the first reading counts as no answer, and the connection is dropped so
        // that the next question makes a new one.
        if (!restored.complete && restored.readingsRead == 0) {
            *error = replay.failure;
            close();
            return std::nullopt;
        }
        return restored;
    }

private:
    // The schema is examined only when a connection is made; later questions find the name
    // registered and return at once.
    bool open(QString *error)
    {
        if (QSqlDatabase::contains(connectionName))
            return true;
        *error = openServerConnection(settings, connectionName);
        if (!error->isEmpty())
            return false;
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        // The problem is tested before the version, as a version means little when the inspection
        // failed. A server at version 2 is brought up from step three before it is read.
        const ServerSchemaState schema = inspectServerSchema(db);
        if (!schema.problem.isEmpty())
            *error = schema.problem;
        else if (schema.version == 0)
            *error = QCoreApplication::translate("ServerArchive", "服务器上还没有存档。");
        // A server that only stations of an earlier release wrote to lacks the later columns.
        else if (schema.version < ServerSchemaVersion)
            *error = prepareServerSchema(db);
        if (error->isEmpty())
            return true;
        // Removes the name again, or the next question would take the early return above and query
        // a schema that was turned down.
        close();
        return false;
    }

    void close()
    {
        if (QSqlDatabase::contains(connectionName)) {
            QSqlDatabase::database(connectionName, false).close();
            QSqlDatabase::removeDatabase(connectionName);
        }
    }

    ServerSettings settings;
    QString connectionName;
};

namespace {

// Runs a question on the worker's thread and gives its answer on the context's, or gives up
// on it after `withinMs`, whichever comes first; the other is dropped, and so is an answer
// for a context that is gone. The answer travels by the application object, which outlives
// any context.
template <typename Answer, typename Ask, typename Done>
void askLater(ServerHistoryWorker *worker, QObject *context, int withinMs, Ask ask, Done done,
              Answer late)
{
    // Whoever comes first finds false, sets it to true and calls `done`; the other finds true and
    // does nothing.
    auto answered = std::make_shared<bool>(false);
    // The clock starts with the request, not with the query. A list asked for while a restore
    // still needs 4 seconds has 1 of its 5 seconds left when its turn comes.
    QTimer::singleShot(withinMs, context, [answered, done, late] {
        if (!std::exchange(*answered, true))
            late(done);
    });
    const QPointer<QObject> guard(context);
    // The worker lives in another thread, so this call is queued and questions run one at a time,
    // in order. One that has timed out is not interrupted and still delays those behind it.
    QMetaObject::invokeMethod(worker, [guard, answered, ask, done] {
        auto deliver = ask();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, answered, done, deliver] {
            if (guard && !std::exchange(*answered, true))
                deliver(done);
        });
    });
}

} // namespace

// The thread gets no parent, because it may have to outlive this object while a question is still
// running. Once finished, it and the worker are deleted through the connections below.
ServerHistory::ServerHistory(const ServerSettings &settings, QObject *parent)
    : QObject(parent), thread(new QThread), worker(new ServerHistoryWorker(settings))
{
    thread->setObjectName(QStringLiteral("velmora-server-history"));
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

ServerHistory::~ServerHistory()
{
    // Takes effect when the running question returns to the event loop. The finished signal then
    // disposes of the worker, whose destructor closes the connection.
    thread->quit();
}

void ServerHistory::requestSessions(const SessionFilter &filter, QObject *context, Listed done)
{
    // The closure captures the worker rather than `this`, as the history may be destroyed while
    // the question is running.
    ServerHistoryWorker *asked = worker;
    askLater<std::function<void(const Listed &)>>(
        asked, context, ListWithinMs,
        [asked, filter] {
            QString error;
            const QList<SessionSummary> sessions = asked->list(filter, &error);
            return [sessions, error](const Listed &give) { give(sessions, error); };
        },
        done,
        [](const Listed &give) {
            // The text names the 5 seconds of ListWithinMs and has to change along with it.
            give({}, QCoreApplication::translate("ServerArchive", "服务器没有在 5 秒内答复。"));
        });
}

void ServerHistory::requestRestore(const SessionSummary &session, QObject *context, Restored done)
{
    ServerHistoryWorker *asked = worker;
    askLater<std::function<void(const Restored &)>>(
        asked, context, RestoreWithinMs,
        [asked, session] {
            QString error;
            const std::optional<RestoredSession> restored = asked->restore(session, &error);
            return [restored, error](const Restored &give) { give(restored, error); };
        },
        done,
        [](const Restored &give) {
            give(std::nullopt,
                 QCoreApplication::translate("ServerArchive", "服务器没有及时答复。"));
        });
}

// Refuses whatever the ids, so the server's records can only be read through this source.
bool ServerHistory::deleteSessions(const QList<qint64> &, QString *error)
{
    *error = QCoreApplication::translate("ServerArchive", "服务器上的记录不能从工位删除。");
    return false;
}
