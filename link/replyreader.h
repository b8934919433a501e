#pragma once

#include "link/replystream.h"

#include <QElapsedTimer>
#include <QObject>

class QSerialPort;

// The receiving side of the instrument port: takes the port's bytes in bounded reads into the
// reply stream and parses them in bounded steps, so that a stream of any rate and content costs
// bounded memory and the event loop runs between steps.
class ReplyReader : public QObject
{
    Q_OBJECT

public:
    // Bytes taken from the port per read. The port buffers at most PortBufferSize itself; beyond
    // that the system's line buffer fills and the sender waits.
    static constexpr qint64 ReadSize = 4096;
    static constexpr qint64 PortBufferSize = 16384;
    // Frames parsed per step: filing a reading into every window costs far more than parsing it.
    static constexpr int FramesPerStep = 32;

    explicit ReplyReader(QObject *parent);

    // Takes what the stream has room for. Safe while a step's events are being handled.
    void read(QSerialPort *port);
    wire::ReplyStream::Step parse();
    // A step now would find something to do.
    bool hasWork(const QSerialPort *port) const;

    qsizetype pendingBytes() const { return stream.pendingBytes(); }
    // Received and not yet parsed: the stream's bytes and the port's own buffer at the last read.
    qsizetype heldBytes() const { return stream.pendingBytes() + portBytes; }
    qint64 skippedBytes() const { return skippedTotal; }

private:
    wire::ReplyStream stream;
    QElapsedTimer clock;
    qsizetype portBytes = 0;
    bool readSinceParse = false;
    qint64 skippedTotal = 0;
};
