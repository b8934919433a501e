#include "measure/records.h"

#include <cstdlib>

QString rowName(const QString &prefix, quint16 counter)
{
    return prefix + QString::number(counter).rightJustified(4, QLatin1Char('0'));
}

QString formatGloss(ushort gloss)
{
    // Single precision still prints every raw value from 0 to 65535 exactly, and the reference
    // is read back from this text.
    return QString::number(gloss / 10.0f, 'f', 1);
}

int referenceGloss(const QString &text)
{
    return int(text.toDouble() * 10);
}

bool judge(ushort gloss, int reference, int tolerance)
{
    return std::abs(int(gloss) - reference) <= tolerance;
}

QString pressLabelText(double x, double y)
{
    return QStringLiteral("(%1, %2)").arg(x, 0, 'f', 0).arg(y, 0, 'f', 1);
}
