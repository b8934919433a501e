#include "app/mainwindow.h"
#include "app/prompts.h"
#include "link/linktrace.h"
#include "link/wireformat.h"

#include <QDebug>
#include <QSerialPort>

namespace {

// Besides heartbeat answers the queue takes frames only while it holds this many or fewer.
constexpr int QueueAcceptLimit = 5;

} // namespace

void MainWindow::sendCmd(QByteArray cmd)
{
    const int code = cmd.isEmpty() ? 0 : quint8(cmd.at(0));
    const bool heartbeatAnswer = code == wire::HeartbeatFrame;
    if (!heartbeatAnswer && sendQueue.size() > QueueAcceptLimit) {
        qDebug().noquote() << QStringLiteral("skip send %1").arg(code);
        return;
    }
    qDebug().noquote() << QStringLiteral("send cmd cnt: %1").arg(sendQueue.size());
    if (!serialPort->isOpen()) {
        Prompts::warning(this, tr("错误"), tr("设备未连接，无法读取！"));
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
    linkTrace(QStringLiteral("send cmd: %1").arg(quint8(frame.at(1))));
    serialPort->write(frame);
}

void MainWindow::cmd_measure()
{
    sendCmd(QByteArray::fromHex("c100"));
}

void MainWindow::standard()
{
    sendCmd(QByteArray::fromHex("c200"));
}
