/*
 * Fetches the calibration log from the lab server on a thread of its own, so that a slow server
 * does not hold up the caller. A request queues the query on the worker object; the answer returns
 * through the application object's thread, racing a timer started with the request. Each query
 * opens its own database connection and removes it again.
 */
#include "calibration/servercalibrationlog.h"

#include "archive/serverschema.h"
#include "calibration/calibrationlog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// Qt finds database connections by a name shared across the process, so each log object takes a
// number of its own.
QAtomicInt connectionCounter;

// The server's version that first holds the calibration log.
constexpr int LogSchemaVersion = 3;

// Runs on the worker's thread from opening to removal, as Qt lets a connection be used only in the
// thread that created it. The entries stay empty unless the query runs, and error says why.
QList<CalibrationEntry> listServerLog(const ServerSettings &settings, const QString &name,
                                      QString *error)
{
    QList<CalibrationEntry> entries;
    *error = openServerConnection(settings, name);
    if (error->isEmpty()) {
        // The database and query objects live inside this block so that they are gone before
        // removeDatabase(), which must not find the connection in use. Passing false stops the
        // lookup from opening it again.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        const ServerSchemaState schema = inspectServerSchema(db);
        if (!schema.problem.isEmpty()) {
            *error = schema.problem;
        } else if (schema.version < LogSchemaVersion) {
            *error =
                QCoreApplication::translate("ServerCalibrationLog", "服务器上还没有校准记录。");
        } else {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (query.exec(CalibrationLog::listedColumns() +
                           QLatin1String(" FROM calibration_log ORDER BY at, station, entry_id"))) {
                while (query.next())
                    entries << CalibrationLog::listedEntry(query);
            } else {
                *error = query.lastError().text();
            }
        }
    }
    // One question a window: the connection is not kept between them.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    return entries;
}

} // namespace

ServerCalibrationLog::ServerCalibrationLog(const ServerSettings &settings, QObject *parent)
    : QObject(parent), thread(new QThread), worker(new QObject), settings(settings),
      connectionName(QStringLiteral("velmora-server-calibration-%1")
                         .arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    thread->setObjectName(QStringLiteral("velmora-server-calibration"));
    worker->moveToThread(thread);
    // Neither object has a parent; both are deleted once the thread has finished, the worker by
    // the thread's last handling of deferred deletes.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

ServerCalibrationLog::~ServerCalibrationLog()
{
    // Does not wait: a query under way runs to its end, then the event loop stops and the clean-up
    // follows. Closing a window is thus not held up by the server.
    thread->quit();
}

// The answer travels by the application object, which outlives any context; whichever of the
// answer and the deadline comes first is given, the other dropped.
void ServerCalibrationLog::request(QObject *context, Listed done)
{
    // Shared by the timer and the answer, and a plain bool: context has to live in the application
    // object's thread, so that the two never touch it at once.
    auto answered = std::make_shared<bool>(false);
    // Tied to context, so the deadline lapses if that is destroyed. The time counts from the
    // request, including any wait behind an earlier query on the same worker.
    QTimer::singleShot(ListWithinMs, context, [answered, done] {
        if (!std::exchange(*answered, true))
            done({},
                 QCoreApplication::translate("ServerCalibrationLog", "服务器没有在 10 秒内答复。"));
    });
    const QPointer<QObject> guard(context);
    // Settings and name are copied into the call, as this object may be gone before the worker
    // gets to it.
    QMetaObject::invokeMethod(
        worker, [guard, answered, done, settings = settings, name = connectionName] {
            QString error;
            const QList<CalibrationEntry> entries = listServerLog(settings, name, &error);
            QMetaObject::invokeMethod(QCoreApplication::instance(),
                                      [guard, answered, done, entries, error] {
                                          // The guard is tested here, in the application's thread,
                                          // just before the callback; a context destroyed
                                          // meanwhile gets no answer.
                                          if (guard && !std::exchange(*answered, true))
                                              done(entries, error);
                                      });
        });
}
