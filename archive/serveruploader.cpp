/*
 * Runs the upload worker in its own thread and keeps a copy of the state it last told. The
 * worker's signal is delivered in this object's thread, so the copy is written and read there
 * without a lock, and status() makes the label from it alone. The thread ends when the event loop
 * is told to quit and the slot in progress has returned.
 */
#include "archive/serveruploader.h"

#include "archive/historymodel.h"
#include "archive/readingarchive.h"
#include "archive/uploadworker.h"
#include "common/logcategories.h"

#include <QStringList>
#include <QThread>

// Neither thread nor worker has a parent: a worker with one could not be moved to the thread, and
// the thread may have to outlive this object.
ServerUploader::ServerUploader(ReadingArchive &archive, const ServerSettings &settings,
                               QObject *parent)
    : QObject(parent), thread(new QThread), worker(new UploadWorker(archive.path(), settings))
{
    thread->setObjectName(QStringLiteral("velmora-uploader"));
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &UploadWorker::start);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(&archive, &ReadingArchive::fileReplaced, worker, &UploadWorker::reopenLocal);
    // The label has a latch: 400 waiting at first shows nothing, 1000 turns it on, 400 on the way
    // down keeps it on, and 0 turns it off once the server is online without conflicts.
    connect(worker, &UploadWorker::stateChanged, this, [this](const UploadState &now) {
        reported = true;
        state = now;
        if (!state.online || !state.conflicts.isEmpty() || state.pending >= BacklogShownFrom)
            telling = true;
        else if (state.pending == 0)
            telling = false;
        emit stateChanged();
    });
    thread->start();
}

// The finished signal disposes of the worker, so only the thread object is deleted here, and only
// once it has stopped: deleting a running QThread aborts the program.
ServerUploader::~ServerUploader()
{
    thread->quit();
    if (thread->wait(ShutdownWaitMs)) {
        delete thread;
        return;
    }
    // A server that stopped answering holds the batch in flight; the thread is left to end
    // on its own, and the batch goes again at the next start.
    qCWarning(lcArchive) << "Leaving the uploader's batch in flight to the next start";
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}

// The first thing that applies is told: offline, then sessions in conflict, then calibration
// entries, then the plain count.
ServerStatusText ServerUploader::status() const
{
    if (!reported || !telling)
        return {};
    QStringList conflicted;
    QStringList entries;
    QStringList details;
    for (const UploadConflict &conflict : state.conflicts) {
        if (conflict.kind == UploadConflict::CalibrationEntry) {
            entries << QString::number(conflict.id);
            details
                << tr("校准记录 %1（记于 %2，工位 %3）与服务器上的不同，它和其后的校准记录待上传")
                       .arg(conflict.id)
                       .arg(historyTimeText(conflict.at), conflict.station);
            continue;
        }
        conflicted << QString::number(conflict.id);
        details << tr("记录 %1（开始于 %2，工位 %3）与服务器上的不同：%4")
                       .arg(conflict.id)
                       .arg(historyTimeText(conflict.at), conflict.station, conflict.detail);
    }
    if (!state.online) {
        const QString text = state.fault == ServerFault::Unreachable
                                 ? tr("服务器存档离线（服务器未运行或无法到达），%1 条待上传")
                             : state.fault == ServerFault::LoginRefused
                                 ? tr("服务器存档离线（服务器拒绝登录），%1 条待上传")
                                 : tr("服务器存档离线（服务器存档无法使用），%1 条待上传");
        // While offline the conflicts give up the label but stay in the tool tip, below the
        // problem.
        return {text.arg(state.pending), (QStringList{state.problem} + details).join('\n')};
    }
    // The sessions' readings are what the count tells of; the tool tip names the entries too.
    if (!conflicted.isEmpty())
        return {tr("服务器存档冲突（记录 %1），%2 条待上传")
                    .arg(conflicted.join(tr("、")))
                    .arg(state.pending),
                details.join('\n')};
    if (!entries.isEmpty())
        return {tr("服务器存档冲突（校准记录 %1），%2 条待上传")
                    .arg(entries.join(tr("、")))
                    .arg(state.pending),
                details.join('\n')};
    if (state.pending == 0)
        return {};
    return {tr("服务器存档：%1 条待上传").arg(state.pending), QString()};
}
