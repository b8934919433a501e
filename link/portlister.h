#pragma once

#include <QList>
#include <QString>

// What a port scan needs to know of one serial port.
struct PortDescription
{
    QString portName;
    QString serialNumber;
    QString description;
    QString manufacturer;
    bool hasVendorIdentifier = false;
    quint16 vendorIdentifier = 0;
    bool hasProductIdentifier = false;
    quint16 productIdentifier = 0;
};

class PortLister
{
public:
    virtual ~PortLister() = default;
    virtual QList<PortDescription> availablePorts() const = 0;

    static const PortLister &current();
    // Replaces the lister in use; nullptr restores the system's.
    static void install(const PortLister *lister);
};

class SystemPortLister : public PortLister
{
public:
    QList<PortDescription> availablePorts() const override;
};

// Lists some fixed paths as USB serial ports with no serial number ahead of the ports of
// another lister, so that a simulated instrument on a pseudo-terminal is offered and opened.
class ExtraPortLister : public PortLister
{
public:
    ExtraPortLister(QStringList paths, const PortLister &next);
    QList<PortDescription> availablePorts() const override;

private:
    QStringList paths;
    const PortLister &next;
};
