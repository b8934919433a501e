#pragma once

#include "archive/serversettings.h"
#include "archive/uploadstate.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <optional>
#include <vector>

// Copies the station's journal to the lab server, in the thread it is moved to, through
// connections of that thread's own (one to the local file, one to the server).
//
// Each pass takes the oldest session the server lacks something of and sends the next batch
// of its readings, events and specimens, in order, with its row, in one server transaction,
// under the station the session names. Only once the server has committed is the session's
// upload mark in the local file moved on; a batch sent again after a crash or a lost connection
// finds the same rows on the server and changes nothing, since the key is the station, the
// session and the sequence. So every reading reaches the server once. A key the server holds
// with other content is a conflict: the batch is taken back, the session left waiting, and it
// is told. The calibration log follows once no session waits, in batches by its ids; an entry
// whose key the server holds with other content is a conflict too, and the log waits from it on.
class UploadWorker : public QObject
{
    Q_OBJECT

public:
    UploadWorker(const QString &archivePath, const ServerSettings &settings);
    ~UploadWorker() override;

    // At most this many readings, and as many events and specimens, go in one server
    // transaction.
    static constexpr int BatchSize = 1000;
    // An idle uploader asks the server at this interval whether it is still there.
    static constexpr int IdleCheckMs = 9000;

public slots:
    // Begins the passes; called in the worker's thread.
    void start();
    // The local file was replaced: the next pass opens it again.
    void reopenLocal();

signals:
    // After every change of how things stand.
    void stateChanged(const UploadState &state);

private:
    struct Batch
    {
        QString station;
        QVariantList session;
        qint64 revision = 0;
        qint64 top = 0;
        std::vector<QVariantList> readings;
        std::vector<QVariantList> events;
        std::vector<QVariantList> specimens;
    };
    enum class Outcome { Sent, Nothing, LocalFailed, ServerFailed, Conflict };
    enum class Sent { Committed, ServerFailed, Conflict };

    void pass();
    bool openLocal();
    bool connectServer();
    void dropServer(const QString &why, ServerFault fault);
    bool serverAnswers();
    Outcome uploadNext();
    bool readBatch(qint64 sessionId, Batch *batch);
    Sent sendBatch(qint64 sessionId, const Batch &batch, QString *failure);
    bool markUploaded(qint64 sessionId, const Batch &batch);
    // Once no session waits: the next batch of the calibration log.
    Outcome uploadCalibration();
    std::optional<qint64> nextSession();
    qint64 countPending();
    void report();
    void scheduleAfter(int ms);

    QString archivePath;
    ServerSettings settings;
    QString localName;
    QString serverName;
    bool serverOpen = false;
    QTimer timer;
    // Keeps the count of what waits up to date while the server is away.
    QTimer countTimer;
    int backoffMs = 0;
    // Since the server last answered.
    QElapsedTimer lastAnswer;
    UploadState state;
    std::optional<UploadState> told;
    // Sessions in conflict with the server, left alone for the rest of this run.
    QSet<qint64> conflicted;
    // The calibration log held back from an entry in conflict, for the rest of this run.
    bool calibrationConflicted = false;
};
