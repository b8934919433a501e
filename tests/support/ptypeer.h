#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// The far end of a serial line for tests: a pseudo-terminal whose slave path a QSerialPort
// opens, while the test reads and writes the master side. Both ends are raw, so no byte is
// echoed or translated. What the host writes is read as soon as the event loop runs and is
// stamped with its arrival time.
class PtyPeer : public QObject
{
    Q_OBJECT

public:
    struct Arrival
    {
        qint64 at = 0; // milliseconds on the peer's clock, elapsed()
        QByteArray bytes;
    };

    PtyPeer();
    ~PtyPeer() override;

    bool isOpen() const { return masterFd >= 0; }
    QString errorString() const { return error; }
    // The path to hand to QSerialPort::setPortName, for example /dev/pts/7.
    QString slavePath() const { return path; }

    bool write(const QByteArray &bytes);
    // Writes what the line takes now and the rest whenever it takes more, as the event loop
    // runs: for more than the line holds while the host has no turn to read.
    void queue(const QByteArray &bytes);
    qsizetype queuedBytes() const { return outgoing.size() - outgoingSent; }
    // Hangs up the line as an unplugged adapter would: the host's port sees the device go.
    void closeMaster();

    qint64 elapsed() const { return clock.elapsed(); }
    // Everything the host wrote so far, and the same bytes in the pieces they arrived in.
    QByteArray received() const;
    QList<Arrival> arrivals() const { return pieces; }
    // What arrived cut into frames of frameSize bytes, each stamped with the arrival of its
    // last byte. A short tail is left out.
    QList<Arrival> frames(int frameSize) const;
    void clearReceived() { pieces.clear(); }

    // Both run the event loop until enough has arrived or the deadline passes.
    bool waitForBytes(int count, int timeoutMs);
    bool waitForFrames(int count, int frameSize, int timeoutMs);
    // Runs the event loop for a while, for negative checks ("nothing more arrives").
    static void pump(int ms);
    // Runs the event loop until the condition holds or the deadline passes; returns the
    // condition.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs);

private:
    void readMaster();
    void writeQueued();

    int masterFd = -1;
    int slaveFd = -1;
    QString path;
    QString error;
    QSocketNotifier *notifier = nullptr;
    QSocketNotifier *writable = nullptr;
    QByteArray outgoing;
    qsizetype outgoingSent = 0;
    QElapsedTimer clock;
    QList<Arrival> pieces;
};
