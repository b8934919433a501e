#include "app/mainwindow.h"
#include "common/logcategories.h"
#include "common/prompts.h"
#include "link/wireformat.h"

#include <QSerialPort>

namespace {

// Besides heartbeat answers the queue takes frames only while it holds this many or fewer.
constexpr int QueueAcceptLimit = 5;

quint8 commandCode(const QByteArray &frame)
{
    return quint8(frame.at(1));
}

} // namespace

void MainWindow::sendCmd(QByteArray cmd)
{
    const quint8 code = cmd.isEmpty() ? 0 : quint8(cmd.at(0));
    const bool heartbeatAnswer = code == wire::HeartbeatFrame;
    if (!heartbeatAnswer && sendQueue.size() > QueueAcceptLimit) {
        qCDebug(lcLink).noquote() << QStringLiteral("skip send %1").arg(code);
        return;
    }
    // Answers wait at the head, so one waiting there answers every heartbeat up to now; more
    // would only crowd out the user's commands.
    if (heartbeatAnswer && !sendQueue.isEmpty() && commandCode(sendQueue.first()) == code) {
        qCDebug(lcLink) << "heartbeat answer already waiting";
        return;
    }
    qCDebug(lcLink).noquote() << QStringLiteral("send cmd cnt: %1").arg(sendQueue.size());
    if (!serialPort->isOpen()) {
        // The instrument whose heartbeat this would answer is gone, and nobody asked for it.
        if (heartbeatAnswer) {
            qCDebug(lcLink) << "heartbeat answer dropped: port not open";
            return;
        }
        Prompts::warning(this, tr("错误"),
                         code == wire::StandardisationFrame ? tr("通讯端口未打开，无法定标！")
                                                            : tr("通讯端口未打开，无法测量！"));
        return;
    }
    const QByteArray frame = wire::encodeCommandFrame(cmd);
    // The instrument expects its heartbeat answered before anything else that waits.
    if (heartbeatAnswer)
        sendQueue.prepend(frame);
    else
        sendQueue.append(frame);
}

void MainWindow::UartSend()
{
    if (!serialPort->isOpen() || sendQueue.isEmpty())
        return;
    const QByteArray frame = sendQueue.takeFirst();
    qCDebug(lcLink).noquote() << QStringLiteral("send cmd: %1").arg(commandCode(frame));
    serialPort->write(frame);
}

void MainWindow::cmd_measure()
{
    sendCmd(wire::MeasureCommand.toByteArray());
}

void MainWindow::standard()
{
    sendCmd(wire::StandardiseCommand.toByteArray());
}
