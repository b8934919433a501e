#pragma once

#include <QString>

// Qt reports a port the user may not open and a port another program holds alike, as a
// permission error. The system tells them apart.
enum class PortDenial {
    NoPermission, // the user lacks the rights to the device
    InUse,        // another program has the port
};

// Why opening portName (a system port name such as ttyUSB0, or a device path) was refused with
// a permission error.
PortDenial portDenial(const QString &portName);
