#include "app/mainwindow.h"
#include "common/logcategories.h"
#include "common/prompts.h"
#include "link/portaccess.h"
#include "link/portlister.h"
#include "link/replyreader.h"
#include "link/wireformat.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QSerialPort>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

QString hexIdentifier(bool present, quint16 value)
{
    return present ? QString::number(value, 16) : QString();
}

// QSerialPort reports a port opened by its device path under the name without "/dev/"
// ("pts/3" for /dev/pts/3), and Windows names may carry the "\\.\" prefix; a removal may
// name the port either way.
QString systemPortName(const QString &name)
{
    for (const QLatin1String prefix : {QLatin1String("/dev/"), QLatin1String("\\\\.\\")}) {
        if (name.startsWith(prefix))
            return name.mid(prefix.size());
    }
    return name;
}

// The name to open again: the port chosen last, while its entry is listed and a scan still
// finds it.
QString portToRetry(const QString &chosen, const QList<QPair<QString, QString>> &announced,
                    const QList<PortDescription> &ports)
{
    if (chosen.isEmpty())
        return {};
    const QString name = systemPortName(chosen);
    const bool found = std::any_of(ports.cbegin(), ports.cend(), [&](const PortDescription &port) {
        return port.hasProductIdentifier && systemPortName(port.portName) == name;
    });
    if (!found)
        return {};
    for (const QPair<QString, QString> &entry : announced) {
        if (systemPortName(entry.second) == name)
            return entry.second;
    }
    return {};
}

// Which port failed and why, and what the user can do about it.
QString openFailureText(const QString &com, QSerialPort::SerialPortError error,
                        const QString &reason)
{
    if (error == QSerialPort::PermissionError) {
        if (portDenial(com) == PortDenial::NoPermission)
            return MainWindow::tr("没有打开通讯端口 %1 的权限（%2）。\n"
                                  "请在终端运行 sudo usermod -aG dialout $USER，"
                                  "然后注销并重新登录，再点击“刷新”。")
                .arg(com, reason);
        return MainWindow::tr("通讯端口 %1 正被其他程序占用（%2）。\n"
                              "请关闭该程序，然后点击“刷新”。")
            .arg(com, reason);
    }
    return MainWindow::tr("通讯端口 %1：%2").arg(com, reason);
}

} // namespace

void MainWindow::scanComs()
{
    const QList<PortDescription> ports = PortLister::current().availablePorts();
    // A refresh retries the port chosen last if it failed to open and is still listed. Its entry
    // is there already, so announcing it again opens nothing; opening it first lets the
    // announcement say that it is connected.
    if (!serialPort->isOpen()) {
        const QString retry = portToRetry(serialPort->portName(), announcedPorts, ports);
        if (!retry.isEmpty())
            OpenSerialPort(retry);
    }

    qCDebug(lcLink) << "Available serial ports:";
    for (const PortDescription &port : ports) {
        qCDebug(lcLink).noquote() << "Port: " + port.portName;
        qCDebug(lcLink).noquote() << "SerialNumber: " + port.serialNumber;
        qCDebug(lcLink).noquote() << "Description: " + port.description;
        qCDebug(lcLink).noquote() << "Manufacturer: " + port.manufacturer;
        qCDebug(lcLink).noquote() << "Vendor ID: " + hexIdentifier(port.hasVendorIdentifier,
                                                                   port.vendorIdentifier);
        qCDebug(lcLink).noquote() << "Product ID: " + hexIdentifier(port.hasProductIdentifier,
                                                                    port.productIdentifier);
        qCDebug(lcLink) << "-----------------------------------";
        // Only USB devices have a product identifier; other ports are not the instrument.
        if (port.hasProductIdentifier)
            announceDevice(port.serialNumber, port.portName);
    }
    scanTimer->stop();
}

void MainWindow::announceDevice(QString snum, QString com)
{
    const QPair<QString, QString> entry(snum, com);
    if (!announcedPorts.contains(entry))
        announcedPorts.append(entry);
    for (MdiChild *window : measurementArea().windows())
        window->updateComInfo(snum, com);
    // The selectors may have opened the port just now. While none is open, "connected" would
    // tell the user the opposite of what the status line and the failure box say.
    if (serialPort->isOpen())
        statusBar()->showMessage(tr("设备连接:") + snum, 3000);
}

void MainWindow::onDeviceIn(QString, QString snum, QString com)
{
    announceDevice(snum, com);
}

void MainWindow::onDeviceOut(QString, QString snum, QString com)
{
    announcedPorts.removeAll(QPair<QString, QString>(snum, com));
    // The selectors may switch to another listed port and open it right here, in which case
    // the port set below is no longer the one removed.
    for (MdiChild *window : measurementArea().windows())
        window->removeComInfo(snum, com);
    if (serialPort->isOpen() && systemPortName(serialPort->portName()) == systemPortName(com))
        closePort();
}

// The port is gone under the user's feet; the status line says so until a port is open again.
void MainWindow::closePort()
{
    serialPort->close();
    serialPort->clear(QSerialPort::AllDirections);
    serialPort->clearError();
    qCDebug(lcLink).noquote() << QStringLiteral("port %1 lost").arg(serialPort->portName());
    statusLabel.setText(tr("设备已断开：") + serialPort->portName());
    statusBar()->clearMessage();
}

void MainWindow::OpenSerialPort(QString com)
{
    if (serialPort->isOpen())
        serialPort->close();
    serialPort->setPortName(com);
    connect(serialPort, &QSerialPort::errorOccurred, this, &MainWindow::onPortError,
            Qt::UniqueConnection);
    // Past this the rest waits in the system's line buffer, so a sender faster than the
    // parser fills no memory here.
    serialPort->setReadBufferSize(ReplyReader::PortBufferSize);
    if (!serialPort->open(QIODevice::ReadWrite)) {
        const QString reason = openFailureText(com, serialPort->error(), serialPort->errorString());
        qCDebug(lcLink).noquote()
            << QStringLiteral("opening %1 failed: %2").arg(com, serialPort->errorString());
        statusLabel.setText(tr("通讯端口未打开：") + com);
        statusBar()->clearMessage();
        Prompts::warning(this, tr("错误"),
                         tr("设备通讯端口打开失败！") + QLatin1Char('\n') + reason);
        return;
    }
    statusLabel.clear();
    // A pseudo-terminal refuses DTR with an unsupported-operation error yet carries data
    // both ways, so the result is not a verdict on the opening; clearError() drops it.
    serialPort->setDataTerminalReady(true);
    serialPort->clear(QSerialPort::AllDirections);
    serialPort->clearError();
    connect(serialPort, &QSerialPort::readyRead, this, &MainWindow::UartRead, Qt::UniqueConnection);
    sendTimer->start(300);
    sendCmd(wire::ConnectCommand.toByteArray());
}

void MainWindow::onPortError(int error)
{
    // An unplugged adapter or a hung-up line: reads find nothing although the port said
    // there was data (ReadError, reported again on every turn of the event loop) and
    // writes fail (ResourceError). Without a removal event the port would otherwise count
    // as open while frames go nowhere.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!serialPort->isOpen())
        return;
    const QString gone = systemPortName(serialPort->portName());
    closePort();
    // Withdraw the port under every entry it was announced with, as its removal would.
    const QList<QPair<QString, QString>> announced = announcedPorts;
    for (const QPair<QString, QString> &entry : announced) {
        if (systemPortName(entry.second) != gone)
            continue;
        announcedPorts.removeAll(entry);
        for (MdiChild *window : measurementArea().windows())
            window->removeComInfo(entry.first, entry.second);
    }
}
