#include "app/legacysettings.h"

#include "common/logcategories.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// The keys of the recent-file array ("recentFileList/size", "recentFileList/1/file", ...) are
// copied as they are stored; nothing is read through the array's count.
bool isCarriedOver(const QString &key)
{
    return key == QLatin1String("geometry") || key.startsWith(QLatin1String("recentFileList/"));
}

} // namespace

bool carryOverLegacySettings(const QSettings &legacy, QSettings &current)
{
    if (!current.allKeys().isEmpty())
        return false;
    bool copied = false;
    const QStringList keys = legacy.allKeys();
    for (const QString &key : keys) {
        if (!isCarriedOver(key))
            continue;
        current.setValue(key, legacy.value(key));
        copied = true;
    }
    if (copied)
        qCInfo(lcApp) << "settings carried over from" << legacy.fileName() << "to"
                      << current.fileName();
    return copied;
}

bool carryOverLegacySettings()
{
    // An empty organisation name is what earlier versions had; QSettings files it under
    // "Unknown Organization".
    const QSettings legacy(QString(), QCoreApplication::applicationName());
    QSettings current(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    return carryOverLegacySettings(legacy, current);
}
