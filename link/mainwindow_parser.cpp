#include "app/mainwindow.h"
#include "common/logcategories.h"
#include "common/prompts.h"
#include "link/replyreader.h"
#include "link/wireformat.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QSerialPort>
#include <QStatusBar>
#include <QTimer>

namespace {

// How long an instrument confirmation stays in the status bar.
constexpr int ConfirmationMs = 600;

} // namespace

void MainWindow::UartRead()
{
    replyReader->read(serialPort);
    // The step runs from the event loop rather than inside this signal: a result box spins a
    // nested loop, and the port emits readyRead there only once this emission has ended. A step
    // that is running when the timer fires leaves the rest to its own end.
    if (!traceTimer->isActive())
        traceTimer->start(0);
}

// One bounded step: a read, at most a few dozen frames, then the event loop runs again.
// traceTimer, at 0 ms, brings the next step while anything is left.
void MainWindow::UartDataTrace()
{
    traceTimer->stop();
    if (parserRunning)
        return;
    replyReader->read(serialPort);
    qCDebug(lcLink).noquote()
        << QStringLiteral("UartDataTrace...size: %1").arg(replyReader->pendingBytes());
    const wire::ReplyStream::Step step = replyReader->parse();
    if (step.skipped > 0)
        qCDebug(lcLink).noquote() << QStringLiteral(
                                         "skipped %1 bytes that begin no frame, %2 in all")
                                         .arg(step.skipped)
                                         .arg(replyReader->skippedBytes());
    if (step.dropped > 0)
        qCDebug(lcLink).noquote()
            << QStringLiteral("dropped %1 bytes behind a discard frame").arg(step.dropped);

    parserRunning = true;
    for (const wire::BurstEvent &event : step.events)
        dispatchBurstEvent(event);
    parserRunning = false;

    if (replyReader->hasWork(serialPort))
        traceTimer->start(0);
}

void MainWindow::dispatchBurstEvent(const wire::BurstEvent &event)
{
    switch (event.kind) {
    case wire::BurstEvent::Heartbeat:
        sendCmd(wire::HeartbeatAnswer.toByteArray());
        qCDebug(lcLink) << "heartbeat response...";
        break;
    case wire::BurstEvent::Product:
        for (MdiChild *window : measurementArea().windows()) {
            if (window->session().isReceiving())
                window->session().setInstrument(InstrumentInfo::announced(
                    event.product.productStyle, event.product.productSerial, event.product.angle));
        }
        break;
    case wire::BurstEvent::Measurement:
        routeReading(event);
        break;
    case wire::BurstEvent::StandardisationSucceeded:
        noteStandardisation(true);
        statusBar()->showMessage(tr("定标成功"), ConfirmationMs);
        Prompts::information(this, tr("信息"), tr("定标成功！"));
        break;
    case wire::BurstEvent::StandardisationFailed:
        noteStandardisation(false);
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
    }
}

// The windows that take the instrument's readings keep its last result, for their reports.
void MainWindow::noteStandardisation(bool succeeded)
{
    const StandardisationResult result{succeeded, QDateTime::currentDateTime()};
    for (MdiChild *child : measurementArea().windows()) {
        if (child->session().isReceiving())
            child->session().noteStandardisation(result);
    }
}
