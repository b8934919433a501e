/*
 * Turns successive readings of the port list into notifications by comparing names. The first
 * reading is taken during construction, before the timer starts.
 */
#include "link/portpollsource.h"

#include "link/portlister.h"

PortPollSource::PortPollSource(QObject *parent) : QObject(parent), knownPorts(currentPortNames())
{
    connect(&timer, &QTimer::timeout, this, &PortPollSource::poll);
    timer.start(1000);
}

void PortPollSource::poll()
{
    // With A and B known and B and C read now, A is reported removed, then C arrived, and B causes
    // nothing.
    const QStringList ports = currentPortNames();
    // Removals first: a device swapped between two readings left before its successor came.
    for (const QString &port : std::as_const(knownPorts)) {
        if (!ports.contains(port))
            emit notified(myUSB::Event::Removal, myUSB::DeviceType::Port, port);
    }
    for (const QString &port : ports) {
        if (!knownPorts.contains(port))
            emit notified(myUSB::Event::Arrival, myUSB::DeviceType::Port, port);
    }
    knownPorts = ports;
}

QStringList PortPollSource::currentPortNames()
{
    QStringList names;
    const QList<PortDescription> ports = PortLister::current().availablePorts();
    for (const PortDescription &port : ports)
        names.append(port.portName);
    return names;
}
