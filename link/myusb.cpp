#include "link/myusb.h"

myUSB::myUSB(QObject *parent) : QObject(parent) {}

void myUSB::handleNotification(Event event, DeviceType type, const QString &name)
{
    if (type == DeviceType::Port) {
        lastPortName = name;
        if (event == Event::Arrival)
            emit deviceIn(lastSerialNumber, lastPortName);
        else
            emit deviceOut(lastSerialNumber, lastPortName);
        return;
    }

    // A device path reads prefix#hardware id#instance id (the serial number)#class; a path
    // without those parts says nothing about the device, so the remembered values stay.
    if (name.isEmpty())
        return;
    const QStringList segments = name.split(QLatin1Char('#'), Qt::KeepEmptyParts);
    if (segments.size() > 2) {
        lastDeviceId = segments.at(1);
        lastSerialNumber = segments.at(2);
    }
}
