#pragma once

#include "archive/serversettings.h"

#include <QObject>
#include <QString>
#include <QThread>

class UploadWorker;

// The lab server's uploader as the GUI thread sees it: the worker runs in a thread of its
// own, so that neither a slow server nor one that is away ever holds up measuring, and tells
// its state back here.
class ServerUploader : public QObject
{
    Q_OBJECT

public:
    ServerUploader(const QString &archivePath, const QString &station,
                   const ServerSettings &settings, QObject *parent = nullptr);
    // Waits for the batch in flight; its readings are marked at the next start if not now.
    ~ServerUploader() override;

    // False until the first pass has told how things stand.
    bool hasReported() const { return reported; }
    bool isOnline() const { return online; }
    qint64 pending() const { return pendingReadings; }
    QString problem() const { return offlineReason; }

signals:
    void stateChanged();

private:
    QThread thread;
    UploadWorker *worker = nullptr;
    // Online until the first pass says otherwise, so that a start does not flash a warning.
    bool online = true;
    bool reported = false;
    qint64 pendingReadings = 0;
    QString offlineReason;
};
