#include "measure/records.h"

#include <cmath>
#include <cstdlib>

QString rowName(const QString &prefix, quint32 counter)
{
    return prefix + QString::number(counter).rightJustified(4, QLatin1Char('0'));
}

QString formatGloss(ushort gloss)
{
    // Single precision still prints every raw value from 0 to 65535 exactly, and the reference
    // is read back from this text.
    return QString::number(gloss / 10.0f, 'f', 1);
}

QString formatTenths(qint64 tenths)
{
    const qint64 magnitude = std::abs(tenths);
    return QStringLiteral("%1%2.%3")
        .arg(tenths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(magnitude % 10);
}

std::optional<int> glossFromText(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(std::abs(value) < 1e6))
        return std::nullopt;
    return int(value * 10);
}

bool judge(ushort gloss, int reference, int tolerance)
{
    return std::abs(int(gloss) - reference) <= tolerance;
}

QString pressLabelText(double x, double y)
{
    return QStringLiteral("(%1, %2)").arg(x, 0, 'f', 0).arg(y, 0, 'f', 1);
}
