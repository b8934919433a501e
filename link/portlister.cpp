/*
 * Gives callers the serial port list through one replaceable lister. With none installed, the list
 * is copied field by field from QSerialPortInfo. The pointer in use is shared by the whole program
 * and not owned, so an installed lister must outlive its use.
 */
#include "link/portlister.h"

#include <QSerialPortInfo>

namespace {
const PortLister *installed = nullptr;
}

const PortLister &PortLister::current()
{
    static SystemPortLister system;
    return installed ? *installed : system;
}

void PortLister::install(const PortLister *lister)
{
    installed = lister;
}

QList<PortDescription> SystemPortLister::availablePorts() const
{
    QList<PortDescription> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        PortDescription port;
        port.portName = info.portName();
        port.serialNumber = info.serialNumber();
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.hasVendorIdentifier = info.hasVendorIdentifier();
        port.vendorIdentifier = info.vendorIdentifier();
        port.hasProductIdentifier = info.hasProductIdentifier();
        port.productIdentifier = info.productIdentifier();
        ports.append(port);
    }
    return ports;
}

// Keeps next by reference: it must live at least as long as this lister.
ExtraPortLister::ExtraPortLister(QStringList paths, const PortLister &next)
    : paths(std::move(paths)), next(next)
{
}

QList<PortDescription> ExtraPortLister::availablePorts() const
{
    QList<PortDescription> ports;
    for (const QString &path : paths) {
        PortDescription port;
        port.portName = path;
        port.description = QStringLiteral("simulated instrument");
        // Flagged as present while the identifier itself stays 0; the vendor identifier stays
        // flagged as absent.
        port.hasProductIdentifier = true;
        ports.append(port);
    }
    ports.append(next.availablePorts());
    return ports;
}
