#pragma once

#include "archive/serversettings.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <optional>
#include <vector>

// Copies the station's journal to the lab server, in the thread it is moved to, through
// connections of that thread's own (one to the local file, one to the server).
//
// Each pass takes the oldest session the server lacks something of and sends the next batch
// of its readings and events, in order, with its row, in one server transaction. Only once
// the server has committed is the session's upload mark in the local file moved on; a batch
// sent again after a crash or a lost connection changes nothing on the server, whose key is
// the station, the session and the sequence. So every reading reaches the server once.
class UploadWorker : public QObject
{
    Q_OBJECT

public:
    UploadWorker(const QString &archivePath, const QString &station,
                 const ServerSettings &settings);
    ~UploadWorker() override;

    // At most this many readings, and as many events, go in one server transaction.
    static constexpr int BatchSize = 1000;

public slots:
    // Begins the passes; called in the worker's thread.
    void start();

signals:
    // After every change of either: whether the server takes uploads, and how many readings
    // of the local journal it does not hold yet. The problem says why the server is offline.
    void stateChanged(bool online, qint64 pending, const QString &problem);

private:
    struct Batch
    {
        QVariantList session;
        qint64 revision = 0;
        qint64 top = 0;
        std::vector<QVariantList> readings;
        std::vector<QVariantList> events;
    };
    enum class Outcome { Sent, Nothing, LocalFailed, ServerFailed };

    void pass();
    bool openLocal();
    bool connectServer();
    void dropServer(const QString &why);
    Outcome uploadNext();
    bool readBatch(qint64 sessionId, Batch *batch);
    bool sendBatch(qint64 sessionId, const Batch &batch, QString *failure);
    bool markUploaded(qint64 sessionId, const Batch &batch);
    std::optional<qint64> nextSession();
    qint64 countPending();
    void report(bool online, const QString &problem);
    void scheduleAfter(int ms);

    QString archivePath;
    QString station;
    ServerSettings settings;
    QString localName;
    QString serverName;
    bool serverOpen = false;
    QTimer timer;
    // Keeps the count of what waits up to date while the server is away.
    QTimer countTimer;
    int backoffMs = 0;
    bool reported = false;
    bool lastOnline = false;
    qint64 lastPending = -1;
    QString lastProblem;
};
