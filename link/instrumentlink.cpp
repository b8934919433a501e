#include "link/instrumentlink.h"

#include "common/logcategories.h"
#include "link/portaccess.h"
#include "link/portentry.h"
#include "link/replyreader.h"

#include <QTimer>

namespace {

// Which port failed and why, and what the user can do about it.
QString openFailureText(const QString &com, QSerialPort::SerialPortError error,
                        const QString &reason)
{
    if (error == QSerialPort::PermissionError) {
        if (portDenial(com) == PortDenial::NoPermission)
            return InstrumentLink::tr("没有打开通讯端口 %1 的权限（%2）。\n"
                                      "请在终端运行 sudo usermod -aG dialout $USER，"
                                      "然后注销并重新登录，再点击“刷新”。")
                .arg(com, reason);
        return InstrumentLink::tr("通讯端口 %1 正被其他程序占用（%2）。\n"
                                  "请关闭该程序，然后点击“刷新”。")
            .arg(com, reason);
    }
    return InstrumentLink::tr("通讯端口 %1：%2").arg(com, reason);
}

} // namespace

InstrumentLink::InstrumentLink(QObject *parent)
    : QObject(parent), port(new QSerialPort(this)), reader(new ReplyReader(this)),
      parseTimer(new QTimer(this)), deliverTimer(new QTimer(this)), sendTimer(new QTimer(this))
{
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setBaudRate(BaudRate, QSerialPort::AllDirections);
    connect(port, &QSerialPort::errorOccurred, this, &InstrumentLink::onPortError);
    connect(port, &QSerialPort::readyRead, this, &InstrumentLink::onReadyRead);

    // Each runs from the event loop, whichever loop that is: a step, then the next pass.
    parseTimer->setSingleShot(true);
    parseTimer->setInterval(0);
    connect(parseTimer, &QTimer::timeout, this, &InstrumentLink::parseStep);
    deliverTimer->setSingleShot(true);
    deliverTimer->setInterval(0);
    connect(deliverTimer, &QTimer::timeout, this, &InstrumentLink::deliver);
    // A coarse timer may fire up to a twentieth of its interval early.
    sendTimer->setSingleShot(true);
    sendTimer->setTimerType(Qt::PreciseTimer);
    connect(sendTimer, &QTimer::timeout, this, &InstrumentLink::sendNext);
}

bool InstrumentLink::isOpen() const
{
    return port->isOpen();
}

QString InstrumentLink::portName() const
{
    return port->portName();
}

void InstrumentLink::openPort(const QString &name)
{
    if (port->isOpen()) {
        if (isSamePort(name, port->portName()))
            return;
        port->close();
    }
    port->setPortName(name);
    // Past this the rest waits in the system's line buffer, so a sender faster than the
    // parser fills no memory here.
    port->setReadBufferSize(ReplyReader::PortBufferSize);
    if (!port->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = port->error();
        const QString reason = openFailureText(name, error, port->errorString());
        qCDebug(lcLink).noquote()
            << QStringLiteral("opening %1 failed: %2").arg(name, port->errorString());
        port->clearError();
        emit portOpenFailed(name, error, reason);
        return;
    }
    // A pseudo-terminal refuses DTR with an unsupported-operation error yet carries data
    // both ways, so the result is not a verdict on the opening; clearError() drops it.
    port->setDataTerminalReady(true);
    port->clear(QSerialPort::AllDirections);
    port->clearError();
    // A connect frame still waiting was meant for the port closed just now; this opening sends
    // its own.
    sendQueue.removeAll(wire::encodeCommandFrame(wire::ConnectCommand.toByteArray()));
    queueCommand(wire::ConnectCommand);
    emit portOpened(name);
}

void InstrumentLink::closePort()
{
    if (!port->isOpen())
        return;
    const QString name = port->portName();
    port->close();
    port->clearError();
    sendTimer->stop();
    qCDebug(lcLink).noquote() << QStringLiteral("port %1 closed").arg(name);
    emit portClosed(name);
}

void InstrumentLink::onPortError(QSerialPort::SerialPortError error)
{
    // An unplugged adapter or a hung-up line: reads find nothing although the port said
    // there was data (ReadError, reported again on every turn of the event loop) and
    // writes fail (ResourceError). Without a removal event the port would otherwise count
    // as open while frames go nowhere.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!port->isOpen())
        return;
    const QString name = port->portName();
    port->close();
    port->clearError();
    sendTimer->stop();
    qCDebug(lcLink).noquote() << QStringLiteral("port %1 lost").arg(name);
    // Told behind whatever the line said before it went.
    post([this, name] { emit portLost(name); });
}

void InstrumentLink::onReadyRead()
{
    reader->read(port);
    if (!parseTimer->isActive())
        parseTimer->start();
}

// One bounded step: a read, at most a few dozen frames, then the event loop runs again.
// The parse timer brings the next step while anything is left.
void InstrumentLink::parseStep()
{
    reader->read(port);
    qCDebug(lcLink).noquote()
        << QStringLiteral("UartDataTrace...size: %1").arg(reader->pendingBytes());
    const wire::ReplyStream::Step step = reader->parse();
    if (step.skipped > 0)
        qCDebug(lcLink).noquote() << QStringLiteral(
                                         "skipped %1 bytes that begin no frame, %2 in all")
                                         .arg(step.skipped)
                                         .arg(reader->skippedBytes());
    if (step.dropped > 0)
        qCDebug(lcLink).noquote()
            << QStringLiteral("dropped %1 bytes behind a discard frame").arg(step.dropped);

    for (const wire::BurstEvent &event : step.events)
        handle(event);
    if (reader->hasWork(port))
        parseTimer->start();
}

void InstrumentLink::handle(const wire::BurstEvent &event)
{
    switch (event.kind) {
    case wire::BurstEvent::Heartbeat:
        // The instrument counts unanswered heartbeats; its answer waits for no receiver.
        queueCommand(wire::HeartbeatAnswer);
        qCDebug(lcLink) << "heartbeat response...";
        break;
    case wire::BurstEvent::Product:
        post([this, product = event.product] { emit productInfoReceived(product); });
        break;
    case wire::BurstEvent::Measurement:
        post([this, record = event.record] { emit readingReceived(record); });
        break;
    case wire::BurstEvent::StandardisationSucceeded:
        post([this] { emit standardisationFinished(true); });
        break;
    case wire::BurstEvent::StandardisationFailed:
        post([this] { emit standardisationFinished(false); });
        break;
    case wire::BurstEvent::CalibrationSucceeded:
        post([this] { emit calibrationSucceeded(); });
        break;
    case wire::BurstEvent::SaveMarker:
        post([this] { emit saveConfirmed(); });
        break;
    case wire::BurstEvent::ReadMarker:
        post([this] { emit readConfirmed(); });
        break;
    }
}

void InstrumentLink::post(std::function<void()> notice)
{
    notices.append(std::move(notice));
    if (!deliverTimer->isActive())
        deliverTimer->start();
}

// A receiver may open a box here. Its event loop runs the parse steps and this again, which
// goes on with the next notice: the order holds, and nothing waits for the box.
void InstrumentLink::deliver()
{
    while (!notices.isEmpty()) {
        const std::function<void()> notice = notices.takeFirst();
        notice();
    }
}
