/*
 * Loads and stores the calibration settings and tells whether a set of them can be taken. Loading
 * replaces bad values by defaults, while storing writes what it is given, so refusal() has to be
 * asked before store().
 */
#include "calibration/calibrationsettings.h"

#include <QSettings>

namespace {

const char StandardisationKey[] = "calibration/standardisationHours";
const char CheckKey[] = "calibration/checkHours";
const char WarningKey[] = "calibration/certificateWarningDays";
const char BlockKey[] = "calibration/blockWhenOverdue";

// The organisation and application names have to be set before this is called, as they choose
// where the settings are kept. QSettings cannot be copied; it is built directly in the caller's
// variable.
QSettings userSettings()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

// A missing key or a text that is no number leaves ok false. A number out of range is not clamped:
// 0 hours with a minimum of 1 gives the fallback, not 1.
int storedNumber(const QSettings &settings, const char *key, int fallback, int minimum, int maximum)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toInt(&ok);
    return ok && value >= minimum && value <= maximum ? value : fallback;
}

} // namespace

CalibrationSettings CalibrationSettings::load()
{
    const QSettings settings = userSettings();
    // The member initialisers are the defaults, passed below as the fallbacks, so a default is
    // changed in the struct alone.
    CalibrationSettings loaded;
    loaded.standardisationHours =
        storedNumber(settings, StandardisationKey, loaded.standardisationHours, 1, MaximumHours);
    loaded.checkHours = storedNumber(settings, CheckKey, loaded.checkHours, 1, MaximumHours);
    loaded.certificateWarningDays =
        storedNumber(settings, WarningKey, loaded.certificateWarningDays, 0, MaximumWarningDays);
    loaded.blockWhenOverdue = settings.value(QLatin1String(BlockKey), false).toBool();
    return loaded;
}

void CalibrationSettings::store() const
{
    QSettings settings = userSettings();
    settings.setValue(QLatin1String(StandardisationKey), standardisationHours);
    settings.setValue(QLatin1String(CheckKey), checkHours);
    settings.setValue(QLatin1String(WarningKey), certificateWarningDays);
    settings.setValue(QLatin1String(BlockKey), blockWhenOverdue);
}

QString CalibrationSettings::refusal() const
{
    // The first value out of range gives the reason; a second one shows up once the first is put
    // right. The ranges have to match those in load(), or a stored value would come back as its
    // default.
    if (standardisationHours < 1 || standardisationHours > MaximumHours)
        return tr("定标间隔须为 1 至 %1 小时。").arg(MaximumHours);
    if (checkHours < 1 || checkHours > MaximumHours)
        return tr("校验间隔须为 1 至 %1 小时。").arg(MaximumHours);
    if (certificateWarningDays < 0 || certificateWarningDays > MaximumWarningDays)
        return tr("证书到期提醒须为 0 至 %1 天。").arg(MaximumWarningDays);
    return QString();
}
