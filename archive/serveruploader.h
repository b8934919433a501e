#pragma once

#include "archive/serversettings.h"
#include "archive/uploadstate.h"

#include <QObject>
#include <QString>

class QThread;
class ReadingArchive;
class UploadWorker;

// The status bar's lab server label: empty text hides it.
struct ServerStatusText
{
    QString text;
    QString toolTip;
};

// The lab server's uploader as the GUI thread sees it: the worker runs in a thread of its
// own, so that neither a slow server nor one that is away ever holds up measuring, and tells
// its state back here.
class ServerUploader : public QObject
{
    Q_OBJECT

public:
    // From this many readings waiting, the label counts them down to the last; fewer go up
    // within a pass or two and are not worth a word.
    static constexpr qint64 BacklogShownFrom = 1000;
    // How long leaving waits for a batch in flight.
    static constexpr int ShutdownWaitMs = 2000;

    ServerUploader(ReadingArchive &archive, const ServerSettings &settings,
                   QObject *parent = nullptr);
    // Waits at most ShutdownWaitMs for the batch in flight; what is not marked uploaded goes
    // again at the next start, and the server takes it once.
    ~ServerUploader() override;

    // False until the first pass has told how things stand.
    bool hasReported() const { return reported; }
    bool isOnline() const { return state.online; }
    qint64 pending() const { return state.pending; }
    QString problem() const { return state.problem; }
    const QList<UploadConflict> &conflicts() const { return state.conflicts; }

    // What the status bar says about the server: offline and why, sessions in conflict, or a
    // backlog counting down; nothing while uploads keep up.
    ServerStatusText status() const;

signals:
    void stateChanged();

private:
    QThread *thread;
    UploadWorker *worker = nullptr;
    // Online until the first pass says otherwise, so that a start does not flash a warning.
    UploadState state;
    bool reported = false;
    // The label stays from the moment there is something to tell until nothing waits.
    bool telling = false;
};
