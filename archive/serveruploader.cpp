/*
 * Runs an UploadWorker in a thread of its own and mirrors its reported state in fields that only
 * this object's thread touches.
 */
#include "archive/serveruploader.h"

#include "archive/uploadworker.h"

ServerUploader::ServerUploader(const QString &archivePath, const QString &station,
                               const ServerSettings &settings, QObject *parent)
    : QObject(parent), worker(new UploadWorker(archivePath, station, settings))
{
    // The worker is created without a parent, since moveToThread refuses an object that has one.
    thread.setObjectName(QStringLiteral("velmora-uploader"));
    worker->moveToThread(&thread);
    connect(&thread, &QThread::started, worker, &UploadWorker::start);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &UploadWorker::stateChanged, this,
            [this](bool nowOnline, qint64 pending, const QString &problem) {
                reported = true;
                online = nowOnline;
                pendingReadings = pending;
                offlineReason = problem;
                emit stateChanged();
            });
    thread.start();
}

ServerUploader::~ServerUploader()
{
    // quit takes effect once the worker's running slot returns; destroying a running QThread would
    // abort the program, hence the wait.
    thread.quit();
    thread.wait();
}
