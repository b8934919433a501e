#pragma once

#include <QString>

#include <optional>

// One port as a port list offers it: the device's serial number (empty when it has none) and the
// port's name as the system listed it.
struct PortEntry
{
    QString serialNumber;
    QString portName;

    friend bool operator==(const PortEntry &a, const PortEntry &b)
    {
        return a.serialNumber == b.serialNumber && a.portName == b.portName;
    }
    friend bool operator!=(const PortEntry &a, const PortEntry &b) { return !(a == b); }
};

// How a port selector lists a port: the device's serial number, then the system port name
// in parentheses, for example A1B2C3(COM3), or (COM7) for a device without serial number.
QString portEntryText(const QString &snum, const QString &com);

// The port name taken back out of an entry: the characters between the first "(" and the
// first ")". Empty when the ")" is missing or comes first; no value at all when the text
// holds no "(", which names no port.
std::optional<QString> portNameFromEntry(const QString &entry);

// QSerialPort reports a port opened by its device path under the name without "/dev/"
// ("pts/3" for /dev/pts/3), and Windows names may carry the "\\.\" prefix; a removal may
// name the port either way. This is the name without either prefix.
QString systemPortName(const QString &name);

// Both names denote the same port.
bool isSamePort(const QString &a, const QString &b);
