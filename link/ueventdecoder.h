#pragma once

#include "link/myusb.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// One kernel or udev uevent as the hot-plug monitor received it.
struct Uevent
{
    // ACTION, SUBSYSTEM, DEVTYPE, DEVPATH, DEVNAME, PRODUCT, ... as sent.
    QHash<QString, QString> properties;
    // idVendor, idProduct and serial read from sysfs on receipt; missing once the device is gone.
    QHash<QString, QString> attributes;
};

struct DeviceNotification
{
    myUSB::Event event;
    myUSB::DeviceType type;
    QString name;
};

// The sysfs attributes a usb_device uevent needs.
inline constexpr const char *usbDeviceAttributes[] = {"idVendor", "idProduct", "serial"};

// Reads key=value lines separated by newlines or NULs, as `udevadm monitor -p` prints them or as
// the kernel sends them; a leading "action@devpath" header line is skipped.
QHash<QString, QString> parseProperties(const QByteArray &text);

// The device path Windows reports for a USB device interface, which the watcher cuts into
// hardware identifier (segment 1) and serial number (segment 2).
QString usbInterfacePath(quint16 vendorId, quint16 productId, const QString &serialNumber);

// Turns the uevents of USB devices and serial ports into watcher notifications, the way the
// monitor does.
class UeventDecoder
{
public:
    std::optional<DeviceNotification> decode(const Uevent &uevent);

private:
    std::optional<DeviceNotification> decodeUsbDevice(myUSB::Event event, const Uevent &uevent);

    // A removal's sysfs attributes are gone by the time it is read, so the serial numbers of the
    // devices seen arriving are kept until they leave.
    QHash<QString, QString> serialByDevpath;
};
