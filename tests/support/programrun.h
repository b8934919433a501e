#pragma once

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

class PtyPeer;

// The real program in a home folder of its own (data, settings and cache inside it), its
// instrument a pseudo-terminal peer.
class Program
{
public:
    Program(const QString &executable, const QString &home);
    ~Program();

    // Adds to the environment the program starts with.
    void setEnvironment(const QString &name, const QString &value);
    // The per-user settings file the program reads, for a test to write before the start.
    QString settingsPath() const;

    // Starts it on the peer's line and waits until it has opened the port and asked the
    // instrument to connect.
    bool start(PtyPeer &peer);
    void kill();
    // Asks it to quit as a window manager would, and waits for it to end.
    bool terminate(int timeoutMs);
    QString archivePath() const;

    QProcess process;

private:
    QString executable;
    QString home;
    QString dataFolder;
    QProcessEnvironment environment;
};

// Measurement frames with a gloss of their own, one every interval, each stamped when written.
class ReadingStream : public QObject
{
public:
    ReadingStream(PtyPeer &peer, int firstGloss, int intervalMs = 20);
    void stop() { timer.stop(); }

    struct Sent
    {
        qint64 at;
        int gloss;
    };
    QList<Sent> sent;
    QList<int> sentGloss() const;

private:
    PtyPeer &peer;
    int nextGloss;
    QTimer timer;
};
