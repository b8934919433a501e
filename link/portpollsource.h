#pragma once

#include "link/myusb.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

// Port notifications for a machine where no uevent monitor can be had: the port list is read
// once a second and compared with the previous reading. Devices go unnoticed, only ports.
class PortPollSource : public QObject
{
    Q_OBJECT

public:
    // Takes the ports present now as known, so that only later changes are reported.
    explicit PortPollSource(QObject *parent);

    void poll();

signals:
    void notified(myUSB::Event event, myUSB::DeviceType type, const QString &name);

private:
    static QStringList currentPortNames();

    QTimer timer;
    QStringList knownPorts;
};
