/*
 * Answers trend questions on a separate thread. Each request takes the next ticket and is queued
 * to the worker; its answer is posted back through the application object and emitted as a signal
 * with that ticket. The worker keeps one named database connection, opened by the first question,
 * reused by later ones and closed when a query fails. Its methods have to run in the loader's
 * thread, since Qt allows a connection to be used only by the thread that created it.
 */
#include "trends/trendloader.h"

#include "archive/serverschema.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

namespace {

// Gives each worker a connection name of its own: Qt's list of connections is shared by the whole
// process, and adding a name again replaces the earlier connection.
QAtomicInt connectionCounter;

// The server's tables of specimens and products came with this version.
constexpr int SchemaWithSpecimens = 4;

} // namespace

// Lives in the loader's thread and holds its connection, opened at the first question and
// again after a failure.
class TrendLoaderWorker : public QObject
{
public:
    explicit TrendLoaderWorker(const TrendOrigin &origin)
        : origin(origin),
          connectionName(
              QStringLiteral("velmora-trends-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
    {}
    ~TrendLoaderWorker() override { close(); }

    // Expects *error to be empty on entry, because the text is read after the query to decide
    // whether the connection must be dropped.
    QList<TrendPoint> points(const TrendQuery &query, QString *error)
    {
        if (!open(error))
            return {};
        QList<TrendPoint> found = readTrendPoints(QSqlDatabase::database(connectionName, false),
                                                  origin.table, query, error);
        if (!error->isEmpty())
            close();
        return found;
    }

    TrendChoices choices(QString *error)
    {
        if (!open(error))
            return {};
        TrendChoices found = readTrendChoices(QSqlDatabase::database(connectionName, false), error);
        if (!error->isEmpty())
            close();
        return found;
    }

private:
    bool open(QString *error)
    {
        if (QSqlDatabase::contains(connectionName))
            return true;
        if (origin.table == SessionTable::Server)
            return openServer(error);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(origin.path);
        // Read-only: the trends never write, and a writer in the program waits for no reader.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open())
            return true;
        *error = db.lastError().text();
        close();
        return false;
    }

    bool openServer(QString *error)
    {
        *error = openServerConnection(origin.server, connectionName);
        if (!error->isEmpty())
            return false;
        // With false the connection is handed over as it stands; by default Qt would try to open a
        // closed one.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        const ServerSchemaState schema = inspectServerSchema(db);
        if (!schema.problem.isEmpty())
            *error = schema.problem;
        else if (schema.version < SchemaWithSpecimens)
            *error = QCoreApplication::translate("TrendLoader", "服务器上还没有试样记录。");
        if (error->isEmpty())
            return true;
        close();
        return false;
    }

    void close()
    {
        // Nothing happens when no connection is registered, so the destructor can call this after
        // a failure has already closed it.
        if (QSqlDatabase::contains(connectionName)) {
            QSqlDatabase::database(connectionName, false).close();
            QSqlDatabase::removeDatabase(connectionName);
        }
    }

    TrendOrigin origin;
    QString connectionName;
};

TrendLoader::TrendLoader(const TrendOrigin &origin, QObject *parent)
    : QObject(parent), from(origin), thread(new QThread), worker(new TrendLoaderWorker(origin))
{
    thread->setObjectName(QStringLiteral("velmora-trends"));
    // Qt moves only objects without a parent, so the worker has none and is deleted by the
    // connection below, in its own thread.
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

TrendLoader::~TrendLoader()
{
    // Only asks the event loop to end. A running question finishes first; the finished signal then
    // deletes the worker and the thread.
    thread->quit();
}

quint64 TrendLoader::load(const TrendQuery &query)
{
    // The first ticket is 1, which leaves 0 free to mean that no answer is awaited.
    const quint64 ticket = ++lastTicket;
    // The guard is tested only back in the application object's thread; the worker's lambda merely
    // carries it along.
    const QPointer<TrendLoader> guard(this);
    TrendLoaderWorker *asked = worker;
    QMetaObject::invokeMethod(worker, [guard, asked, query, ticket] {
        QString error;
        const QList<TrendPoint> points = asked->points(query, &error);
        // The answer travels by the application object, which outlives the loader.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, ticket, points, error] {
            if (guard)
                emit guard->loaded(ticket, points, error);
        });
    });
    return ticket;
}

quint64 TrendLoader::loadChoices()
{
    // Counts on from the same number as load, so a ticket names one question of either kind.
    const quint64 ticket = ++lastTicket;
    const QPointer<TrendLoader> guard(this);
    TrendLoaderWorker *asked = worker;
    QMetaObject::invokeMethod(worker, [guard, asked, ticket] {
        QString error;
        const TrendChoices choices = asked->choices(&error);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, ticket, choices, error] {
            if (guard)
                emit guard->choicesLoaded(ticket, choices, error);
        });
    });
    return ticket;
}
