/*
 * Joins a serial number and port name into one selector entry and extracts the port name again.
 */
#include "measure/portentry.h"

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
    // A missing ")" gives -1, which is below open too.
    if (close < open)
        return QString();
    return entry.mid(open + 1, close - open - 1);
}
