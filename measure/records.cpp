#include "measure/records.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The digits of a number, lowest first, into the end of a buffer; returns where they begin.
QChar *writeDigits(QChar *end, quint64 value, int minimumDigits)
{
    QChar *at = end;
    do {
        *--at = QChar(char16_t(u'0' + value % 10));
        value /= 10;
        --minimumDigits;
    } while (value > 0 || minimumDigits > 0);
    return at;
}

} // namespace

// Tables draw these texts for every cell they show, so they are written straight into their
// characters rather than through the general formatting functions.
QString rowName(const QString &prefix, quint32 counter)
{
    QChar digits[10];
    QChar *const end = digits + 10;
    const QChar *begin = writeDigits(end, counter, 4);
    QString name;
    name.reserve(prefix.size() + (end - begin));
    name.append(prefix);
    name.append(begin, end - begin);
    return name;
}

QString formatGloss(ushort gloss)
{
    // Single precision still prints every raw value from 0 to 65535 exactly, and the reference
    // is read back from this text.
    return QString::number(gloss / 10.0f, 'f', 1);
}

QString formatTenths(qint64 tenths)
{
    const quint64 magnitude = tenths < 0 ? 0 - quint64(tenths) : quint64(tenths);
    QChar text[24];
    QChar *const end = text + 24;
    *(end - 1) = QChar(char16_t(u'0' + magnitude % 10));
    *(end - 2) = u'.';
    QChar *begin = writeDigits(end - 2, magnitude / 10, 1);
    if (tenths < 0)
        *--begin = u'-';
    return QString(begin, end - begin);
}

std::optional<int> glossFromText(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Negated so that NaN fails too; the bound keeps ten times the value within int.
    if (!ok || !(std::abs(value) < 1e6))
        return std::nullopt;
    return int(value * 10);
}

std::optional<int> glossTenthsFromField(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^(\\d{1,5})(?:\\.(\\d))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int whole = match.captured(1).toInt();
    const int tenth = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    const int tenths = whole * 10 + tenth;
    if (tenths > std::numeric_limits<ushort>::max())
        return std::nullopt;
    return tenths;
}

bool judge(ushort gloss, int reference, int tolerance)
{
    // With reference 862 and tolerance 12, 850 passes and 849 fails.
    return std::abs(int(gloss) - reference) <= tolerance;
}

QString pressLabelText(double x, double y)
{
    return QStringLiteral("(%1, %2)").arg(x, 0, 'f', 0).arg(y, 0, 'f', 1);
}
