#include "app/mainwindow.h"
#include "app/prompts.h"
#include "link/portlister.h"

#include <QDebug>
#include <QSerialPort>
#include <QStatusBar>
#include <QTimer>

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

} // namespace

void MainWindow::scanComs()
{
    qDebug().noquote() << "Available serial ports:";
    const QList<PortDescription> ports = PortLister::current().availablePorts();
    for (const PortDescription &port : ports) {
        qDebug().noquote() << "Port: " + port.portName;
        qDebug().noquote() << "SerialNumber: " + port.serialNumber;
        qDebug().noquote() << "Description: " + port.description;
        qDebug().noquote() << "Manufacturer: " + port.manufacturer;
        qDebug().noquote() << "Vendor ID: " +
                                  hexIdentifier(port.hasVendorIdentifier, port.vendorIdentifier);
        qDebug().noquote() << "Product ID: " +
                                  hexIdentifier(port.hasProductIdentifier, port.productIdentifier);
        qDebug().noquote() << "-----------------------------------";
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
    statusBar()->showMessage(tr("设备连接:") + snum, 3000);
    emit requestMdiChildAction(snum, com);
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
    emit requestMdiChildRemoveComInfo(snum, com);
    if (serialPort->isOpen() && systemPortName(serialPort->portName()) == systemPortName(com))
        closePort();
}

void MainWindow::closePort()
{
    serialPort->close();
    serialPort->clear(QSerialPort::AllDirections);
    serialPort->clearError();
}

void MainWindow::OpenSerialPort(QString com)
{
    if (serialPort->isOpen())
        serialPort->close();
    serialPort->setPortName(com);
    connect(serialPort, &QSerialPort::errorOccurred, this, &MainWindow::onPortError,
            Qt::UniqueConnection);
    if (!serialPort->open(QIODevice::ReadWrite)) {
        Prompts::warning(this, tr("错误"), tr("设备通讯端口打开失败！"));
        return;
    }
    // A pseudo-terminal refuses DTR with an unsupported-operation error yet carries data
    // both ways, so the result is not a verdict on the opening; clearError() drops it.
    serialPort->setDataTerminalReady(true);
    serialPort->clear(QSerialPort::AllDirections);
    serialPort->clearError();
    connect(serialPort, &QSerialPort::readyRead, this, &MainWindow::UartRead, Qt::UniqueConnection);
    sendTimer->start(300);
    sendCmd(QByteArray::fromHex("c0c0"));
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
        emit requestMdiChildRemoveComInfo(entry.first, entry.second);
    }
}
