/*
 * Passes serial port bytes to the reply stream and steps its parser: read() fills, parse()
 * consumes, and hasWork() tells whether another round is due.
 */
#include "link/replyreader.h"

#include <QSerialPort>

ReplyReader::ReplyReader(QObject *parent) : QObject(parent)
{
    clock.start();
}

void ReplyReader::read(QSerialPort *port)
{
    if (!port->isOpen())
        return;
    if (stream.wantsBytes()) {
        const QByteArray bytes = port->read(ReadSize);
        if (!bytes.isEmpty()) {
            stream.append(bytes, clock.elapsed());
            readSinceParse = true;
        }
    }
    portBytes = port->bytesAvailable();
}

wire::ReplyStream::Step ReplyReader::parse()
{
    // Cleared before parsing, so a read() made while the returned events are handled sets it
    // again.
    readSinceParse = false;
    wire::ReplyStream::Step step = stream.step(FramesPerStep);
    skippedTotal += step.skipped;
    return step;
}

bool ReplyReader::hasWork(const QSerialPort *port) const
{
    return readSinceParse || stream.hasWork() || (port->isOpen() && port->bytesAvailable() > 0);
}
