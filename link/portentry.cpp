/*
 * Builds and takes apart the text that identifies a port to the user, and compares port names
 * after stripping their system prefix.
 */
#include "link/portentry.h"

QString portEntryText(const QString &snum, const QString &com)
{
    return snum + QLatin1Char('(') + com + QLatin1Char(')');
}

std::optional<QString> portNameFromEntry(const QString &entry)
{
    const qsizetype open = entry.indexOf(QLatin1Char('('));
    if (open < 0)
        return std::nullopt;
    const qsizetype close = entry.indexOf(QLatin1Char(')'));
    if (close < open)
        return QString();
    // For A1B2C3(COM3) open is 6 and close is 11, so four characters from 7 give COM3.
    return entry.mid(open + 1, close - open - 1);
}

QString systemPortName(const QString &name)
{
    for (const QLatin1String prefix : {QLatin1String("/dev/"), QLatin1String("\\\\.\\")}) {
        if (name.startsWith(prefix))
            return name.mid(prefix.size());
    }
    return name;
}

bool isSamePort(const QString &a, const QString &b)
{
    return systemPortName(a) == systemPortName(b);
}
