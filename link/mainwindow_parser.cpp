#include "app/mainwindow.h"
#include "app/prompts.h"
#include "link/linktrace.h"
#include "link/wireformat.h"

#include <QSerialPort>
#include <QStatusBar>
#include <QTimer>

namespace {

// How long an instrument confirmation stays in the status bar.
constexpr int ConfirmationMs = 600;
// A burst is parsed once the line has been quiet this long.
constexpr int QuietMs = 100;

} // namespace

void MainWindow::UartRead()
{
    receiveBuffer.append(serialPort->readAll());
    traceTimer->start(QuietMs);
}

void MainWindow::UartDataTrace()
{
    traceTimer->stop();
    // A result box of the running parser run spins a nested event loop. A second run in
    // there would parse bytes that the first has not finished reporting, so it waits for
    // the first to end, which re-arms the timer for whatever arrived meanwhile.
    if (parserRunning)
        return;
    linkTrace(QStringLiteral("UartDataTrace...size: %1").arg(receiveBuffer.size()));

    // The run owns the bytes it parses; what arrives while it reports belongs to the next.
    QByteArray burst;
    burst.swap(receiveBuffer);
    parserRunning = true;
    const QList<wire::BurstEvent> events = wire::parseBurst(burst);
    for (const wire::BurstEvent &event : events)
        dispatchBurstEvent(event);
    parserRunning = false;

    if (!receiveBuffer.isEmpty() && !traceTimer->isActive())
        traceTimer->start(QuietMs);
}

void MainWindow::dispatchBurstEvent(const wire::BurstEvent &event)
{
    switch (event.kind) {
    case wire::BurstEvent::Heartbeat:
        sendCmd(QByteArray::fromHex("cf00"));
        linkTrace(QStringLiteral("heartbeat response..."));
        break;
    case wire::BurstEvent::Product:
        emit requestMdiChildUpdateProductInfos(event.product.productStyle,
                                               event.product.productSerial, event.product.angle);
        break;
    case wire::BurstEvent::Measurement:
        emit requestMdiChildAddRecord(event.record.name, event.record.dt, event.record.angle,
                                      event.record.tempture, event.record.gloss);
        break;
    case wire::BurstEvent::StandardisationSucceeded:
        statusBar()->showMessage(tr("定标成功"), ConfirmationMs);
        Prompts::information(this, tr("信息"), tr("定标成功！"));
        break;
    case wire::BurstEvent::StandardisationFailed:
        statusBar()->showMessage(tr("定标失败"), ConfirmationMs);
        Prompts::information(this, tr("信息"), tr("定标失败！"));
        break;
    case wire::BurstEvent::CalibrationSucceeded:
        statusBar()->showMessage(tr("校准成功"), ConfirmationMs);
        break;
    case wire::BurstEvent::SaveMarker:
        statusBar()->showMessage(tr("存储成功"), ConfirmationMs);
        break;
    case wire::BurstEvent::ReadMarker:
        statusBar()->showMessage(tr("读取成功"), ConfirmationMs);
        break;
    case wire::BurstEvent::Split:
        linkTrace(QStringLiteral("split cmd: size->%1").arg(event.size));
        break;
    }
}
