/*
 * Decides whether a tile may be registered, how its certificate stands and whether a check's
 * readings pass. Gloss values are held as whole tenths of a gloss unit and turned into units for
 * results and texts. Nothing is kept between calls: today's date and whether the tile is already
 * registered come from the caller.
 */
#include "calibration/checktiles.h"

#include "measure/records.h"

#include <QRegularExpression>

std::optional<CheckTile> TileRules::accept(const TileForm &form, const QDate &today,
                                           bool registered, QString *refusal)
{
    const QString serial = form.serial.trimmed();
    const std::optional<int> certified = glossTenthsFromField(form.certified);
    const std::optional<int> allowed = glossTenthsFromField(form.allowed);
    // The rules are tried in order and the first one broken gives the reason, so refusal must
    // point to a string; it is left untouched when the tile is accepted. A certificate that
    // expires today is still accepted.
    if (serial.isEmpty())
        *refusal = tr("校验板须有序列号。");
    else if (!geometryAngles().contains(form.angle))
        *refusal = tr("校验板的角度须为 20°、60° 或 85°。");
    else if (!certified)
        *refusal = tr("认证值须为 0 至 6553.5 GU 之间的数，最多一位小数。");
    else if (form.certificate.trimmed().isEmpty())
        *refusal = tr("校验板须有证书编号。");
    else if (!form.expiry.isValid() || form.expiry < today)
        *refusal = tr("证书有效期已过，不能登记为新的校验板。");
    else if (!allowed || *allowed == 0)
        *refusal = tr("允许偏差须为大于 0、至多 6553.5 GU 的数，最多一位小数。");
    else if (registered)
        *refusal = tr("已登记序列号为 %1、角度为 %2° 的校验板。").arg(serial).arg(form.angle);
    else
        return CheckTile{serial,      form.angle, *certified, form.certificate.trimmed(),
                         form.expiry, *allowed};
    return std::nullopt;
}

CertificateState TileRules::certificateState(const QDate &expiry, const QDate &today,
                                             int warningDays)
{
    if (today > expiry)
        return CertificateState::Expired;
    // With 30 warning days and an expiry on 31 March, 1 March is 30 days ahead and still valid,
    // while 2 March is 29 ahead and expires soon. With 0 warning days a certificate goes straight
    // from valid to expired.
    return today.daysTo(expiry) < warningDays ? CertificateState::ExpiresSoon
                                              : CertificateState::Valid;
}

QString TileRules::certificateText(CertificateState state)
{
    switch (state) {
    case CertificateState::Valid:
        return tr("证书有效");
    case CertificateState::ExpiresSoon:
        return tr("证书即将到期");
    case CertificateState::Expired:
        break;
    }
    return tr("证书已过期");
}

CheckOutcome TileRules::judge(const QList<int> &readings, const CheckTile &tile)
{
    CheckOutcome outcome;
    // No readings: not passed, and no division by zero below.
    if (readings.isEmpty())
        return outcome;
    qint64 sum = 0;
    for (int reading : readings)
        sum += reading;
    const qint64 count = readings.size();
    // The sum's distance from the certified value is compared with count times the allowance,
    // without dividing. Readings 601, 603 and 603 on a tile of 600 allowing 2 give 1807 - 1800 = 7
    // against 6: failed, with a mean of 60.23 and a deviation of 0.23.
    const qint64 offset = sum - count * tile.certified;
    outcome.mean = double(sum) / double(count) / 10.0;
    outcome.deviation = double(offset) / double(count) / 10.0;
    outcome.passed = std::abs(offset) <= count * tile.allowed;
    return outcome;
}

std::optional<int> TileRules::readingAngle(const QString &text)
{
    // Static, so that the pattern is compiled once. It spans the whole text: "60" and " 60 ° "
    // both give 60, "60° x" gives none.
    static const QRegularExpression degrees(QStringLiteral("^\\s*(-?\\d+)\\s*°?\\s*$"));
    const QRegularExpressionMatch match = degrees.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

QString TileRules::glossText(int tenths)
{
    return QString::number(tenths / 10.0, 'f', 1);
}
