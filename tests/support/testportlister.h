#pragma once

#include "link/portlister.h"

// A port list of the test's choosing, installed as the program's lister for the lifetime of
// the object.
class TestPortLister : public PortLister
{
public:
    TestPortLister() { PortLister::install(this); }
    ~TestPortLister() override { PortLister::install(nullptr); }
    TestPortLister(const TestPortLister &) = delete;
    TestPortLister &operator=(const TestPortLister &) = delete;

    QList<PortDescription> availablePorts() const override { return ports; }

    // A USB serial port as a scan reports it.
    void addUsbPort(const QString &portName, const QString &serialNumber, quint16 vendor = 0x0483,
                    quint16 product = 0x5740)
    {
        PortDescription port;
        port.portName = portName;
        port.serialNumber = serialNumber;
        port.description = QStringLiteral("USB serial");
        port.manufacturer = QStringLiteral("Test");
        port.hasVendorIdentifier = true;
        port.vendorIdentifier = vendor;
        port.hasProductIdentifier = true;
        port.productIdentifier = product;
        ports.append(port);
    }

    QList<PortDescription> ports;
};
