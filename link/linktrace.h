#pragma once

#include <QDateTime>
#include <QDebug>
#include <QString>

// Instrument-link diagnostics are stamped with the local time to the millisecond, so that a
// log shows how frames, heartbeats and parser runs interleave.
inline void linkTrace(const QString &text)
{
    qDebug().noquote() << QLatin1Char('[') +
                              QDateTime::currentDateTime().toString(
                                  QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                              QLatin1String("] ") + text;
}
