/*
 * Gives the application its names and version, and collects its icon from the embedded icon theme
 * folders. The names must be set before any settings are opened, since userSettings and
 * carryOverLegacySettings build their stores from them.
 */
#include "app/identity.h"

#include "app/version.h"

#include <QDirIterator>
#include <QGuiApplication>

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(VelmoraVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(VelmoraDesktopId));
}

QIcon applicationIcon()
{
    // The sizes are those of the icon theme folders the build fills, one image each.
    QIcon icon;
    const QString fileName = QString::fromLatin1(VelmoraDesktopId) + QStringLiteral(".png");
    QDirIterator sizes(QStringLiteral(":/images/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString path = sizes.next() + QStringLiteral("/apps/") + fileName;
        // A folder without this image is passed over; if none has it, the icon stays null.
        if (QFile::exists(path))
            icon.addFile(path);
    }
    return icon;
}
