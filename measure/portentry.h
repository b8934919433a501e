#pragma once

#include <QString>

#include <optional>

// How a port selector lists a port: the device's serial number, then the system port name
// in parentheses, for example A1B2C3(COM3), or (COM7) for a device without serial number.
QString portEntryText(const QString &snum, const QString &com);

// The port name taken back out of an entry: the characters between the first "(" and the
// first ")". Empty when the ")" is missing or comes first; no value at all when the text
// holds no "(", which names no port.
std::optional<QString> portNameFromEntry(const QString &entry);
