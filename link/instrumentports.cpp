#include "link/instrumentports.h"

#include "common/logcategories.h"
#include "link/instrumentlink.h"
#include "link/myusb.h"
#include "link/portlister.h"
#include "link/portlistmodel.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace {

QString hexIdentifier(bool present, quint16 value)
{
    return present ? QString::number(value, 16) : QString();
}

void logPort(const PortDescription &port)
{
    qCDebug(lcLink).noquote() << "Port: " + port.portName;
    qCDebug(lcLink).noquote() << "SerialNumber: " + port.serialNumber;
    qCDebug(lcLink).noquote() << "Description: " + port.description;
    qCDebug(lcLink).noquote() << "Manufacturer: " + port.manufacturer;
    qCDebug(lcLink).noquote() << "Vendor ID: " +
                                     hexIdentifier(port.hasVendorIdentifier, port.vendorIdentifier);
    qCDebug(lcLink).noquote() << "Product ID: " + hexIdentifier(port.hasProductIdentifier,
                                                                port.productIdentifier);
    qCDebug(lcLink) << "-----------------------------------";
}

} // namespace

InstrumentPorts::InstrumentPorts(InstrumentLink *link, QObject *parent)
    : QObject(parent), link(link), ports(new PortListModel(this)), usb(new myUSB(this)),
      firstScan(new QTimer(this))
{
    connect(usb, &myUSB::deviceIn, this, &InstrumentPorts::onDeviceIn);
    connect(usb, &myUSB::deviceOut, this,
            [this](const QString &, const QString &portName) { onDeviceOut(portName); });
    connect(link, &InstrumentLink::portLost, this, &InstrumentPorts::withdraw);
    firstScan->setSingleShot(true);
    connect(firstScan, &QTimer::timeout, this, &InstrumentPorts::refresh);
    firstScan->start(FirstScanDelayMs);
}

InstrumentPorts::~InstrumentPorts()
{
    // A filter left installed would outlive the watcher it points to.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(usb);
}

void InstrumentPorts::watchDevices(WId window)
{
    usb->registerDeviceNotifications(window);
    QCoreApplication::instance()->installNativeEventFilter(usb);
}

int InstrumentPorts::currentRow() const
{
    return chosen ? ports->rowOf(*chosen) : -1;
}

int InstrumentPorts::openRow() const
{
    if (!chosen || !link->isOpen() || !isSamePort(chosen->portName, link->portName()))
        return -1;
    return currentRow();
}

void InstrumentPorts::refresh()
{
    firstScan->stop();
    const QList<PortDescription> scanned = PortLister::current().availablePorts();
    // A refresh retries the port chosen last if it failed to open and is still listed. Its entry
    // is there already, so listing it again opens nothing; opening it first lets the listing
    // say that it is connected.
    bool opening = false;
    if (chosen && !link->isOpen() && ports->rowOf(*chosen) >= 0 &&
        std::any_of(scanned.cbegin(), scanned.cend(), [&](const PortDescription &port) {
            return port.hasProductIdentifier && isSamePort(port.portName, chosen->portName);
        })) {
        opening = true;
        link->openPort(chosen->portName);
    }

    qCDebug(lcLink) << "Available serial ports:";
    for (const PortDescription &port : scanned) {
        logPort(port);
        // Only USB devices have a product identifier; other ports are not the instrument.
        if (port.hasProductIdentifier)
            list({port.serialNumber, port.portName}, opening);
    }
}

void InstrumentPorts::choose(int row)
{
    if (row < 0 || row >= ports->rowCount())
        return;
    const PortEntry entry = ports->entry(row);
    if (chosen != entry) {
        chosen = entry;
        emit currentRowChanged(row);
    }
    link->openPort(entry.portName);
}

void InstrumentPorts::onDeviceIn(const QString &serialNumber, const QString &portName)
{
    bool opening = false;
    list({serialNumber, portName}, opening);
}

// The removal may name the port otherwise than its entries do, and on Windows it may carry
// another device's serial number; the port is gone all the same.
void InstrumentPorts::onDeviceOut(const QString &portName)
{
    if (link->isOpen() && isSamePort(link->portName(), portName))
        link->closePort();
    withdraw(portName);
}

void InstrumentPorts::withdraw(const QString &portName)
{
    const int row = currentRow();
    const QList<PortEntry> withdrawn = ports->removePort(portName);
    if (chosen && withdrawn.contains(*chosen))
        chooseSuccessor(row - int(withdrawn.indexOf(*chosen)));
}

void InstrumentPorts::list(const PortEntry &entry, bool &opening)
{
    if (ports->add(entry) && !opening && !link->isOpen()) {
        opening = true;
        choose(ports->rowOf(entry));
    }
    emit portListed(entry.serialNumber, entry.portName);
}

void InstrumentPorts::chooseSuccessor(int row)
{
    if (ports->rowCount() == 0) {
        chosen.reset();
        emit currentRowChanged(-1);
        return;
    }
    choose(std::min(row, ports->rowCount() - 1));
}
