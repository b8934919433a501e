#include "common/logcategories.h"
#include "link/instrumentlink.h"

#include <QTimer>

namespace {

quint8 commandCode(const QByteArray &frame)
{
    return quint8(frame.at(1));
}

} // namespace

void InstrumentLink::measure()
{
    request(Command::Measure, wire::MeasureCommand);
}

void InstrumentLink::standardise()
{
    request(Command::Standardise, wire::StandardiseCommand);
}

void InstrumentLink::request(Command command, QByteArrayView cmd)
{
    if (!queueCommand(cmd))
        emit commandRefused(command);
}

bool InstrumentLink::queueCommand(QByteArrayView cmd)
{
    const quint8 code = quint8(cmd.at(0));
    const bool heartbeatAnswer = code == wire::HeartbeatFrame;
    if (!heartbeatAnswer && sendQueue.size() > QueueAcceptLimit) {
        qCDebug(lcLink).noquote() << QStringLiteral("skip send %1").arg(code);
        return true;
    }
    // Answers wait at the head, so one waiting there answers every heartbeat up to now; more
    // would only crowd out the user's commands.
    if (heartbeatAnswer && !sendQueue.isEmpty() && commandCode(sendQueue.first()) == code) {
        qCDebug(lcLink) << "heartbeat answer already waiting";
        return true;
    }
    qCDebug(lcLink).noquote() << QStringLiteral("send cmd cnt: %1").arg(sendQueue.size());
    if (!port->isOpen()) {
        // The instrument whose heartbeat this would answer is gone, and nobody asked for it.
        if (heartbeatAnswer) {
            qCDebug(lcLink) << "heartbeat answer dropped: port not open";
            return true;
        }
        return false;
    }
    const QByteArray frame = wire::encodeCommandFrame(cmd.toByteArray());
    // The instrument expects its heartbeat answered before anything else that waits.
    if (heartbeatAnswer)
        sendQueue.prepend(frame);
    else
        sendQueue.append(frame);
    scheduleSend();
    return true;
}

// The spacing is measured, not ticked: after the event loop stood still, a repeating timer
// would catch up with ticks closer together than the instrument takes commands.
void InstrumentLink::scheduleSend()
{
    if (sendTimer->isActive() || sendQueue.isEmpty() || !port->isOpen())
        return;
    sendTimer->start(0);
}

void InstrumentLink::sendNext()
{
    if (!port->isOpen() || sendQueue.isEmpty())
        return;
    if (sinceWrite.isValid()) {
        const qint64 waitNs = qint64(SendSpacingMs) * 1000000 - sinceWrite.nsecsElapsed();
        if (waitNs > 0) {
            sendTimer->start(int((waitNs + 999999) / 1000000));
            return;
        }
    }
    const QByteArray frame = sendQueue.takeFirst();
    qCDebug(lcLink).noquote() << QStringLiteral("send cmd: %1").arg(commandCode(frame));
    port->write(frame);
    // Out on the line now rather than on the port's next turn, which a stalled loop would
    // put off until just before the next frame.
    port->flush();
    sinceWrite.start();
    scheduleSend();
}
