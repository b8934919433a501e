#include "exchange/recentfiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const char ListKey[] = "recentFileList";
const char FileKey[] = "file";
// The menu shows the first MenuSize; the store keeps this many. A damaged store may claim any
// count, so no more elements than this are ever looked at.
const int MaxRecentFiles = 50;
// The longest path any platform takes, in UTF-16 code units.
const qsizetype MaxPathUnits = 32767;

// A path as the program stores it: a non-empty absolute path of a sensible length, with no
// NUL a file system would cut it at.
bool isRecentPath(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString path = value.toString();
    return !path.isEmpty() && path.size() <= MaxPathUnits && !path.contains(QChar(u'\0')) &&
           QDir::isAbsolutePath(path);
}

// A settings object of its own for every operation, under the names the application
// reports at that moment.
QSettings userSettings()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

} // namespace

RecentFiles::RecentFiles(QObject *parent) : QObject(parent) {}

void RecentFiles::addTo(QMenu *menu)
{
    QMenu *recentMenu = menu->addMenu(tr("&最近的文件"));
    connect(recentMenu, &QMenu::aboutToShow, this, &RecentFiles::updateEntries);
    menuAction = recentMenu->menuAction();
    for (QAction *&entry : entries) {
        entry = recentMenu->addAction(QString(), this,
                                      [this, &entry] { emit chosen(entry->data().toString()); });
        entry->setVisible(false);
    }
    separator = menu->addSeparator();
    setVisible(!stored().isEmpty());
}

QStringList RecentFiles::readList(QSettings &settings)
{
    QStringList list;
    const int count = qBound(0, settings.beginReadArray(ListKey), MaxRecentFiles);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QVariant value = settings.value(FileKey);
        if (isRecentPath(value) && !list.contains(value.toString()))
            list.append(value.toString());
    }
    settings.endArray();
    return list;
}

QStringList RecentFiles::stored()
{
    QSettings settings = userSettings();
    return readList(settings);
}

void RecentFiles::setVisible(bool visible)
{
    if (!menuAction)
        return;
    menuAction->setVisible(visible);
    separator->setVisible(visible);
}

void RecentFiles::remember(const QString &path)
{
    // What would be skipped on reading is not written either.
    if (!isRecentPath(path))
        return;
    QSettings settings = userSettings();
    const QStringList old = readList(settings);
    QStringList list = old;
    list.removeAll(path);
    list.prepend(path);
    if (list.size() > MaxRecentFiles)
        list.resize(MaxRecentFiles);
    if (list == old)
        return;

    // Whatever else a damaged store held under the list goes with the rewrite.
    settings.remove(ListKey);
    settings.beginWriteArray(ListKey);
    for (int i = 0; i < list.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(FileKey, list.at(i));
    }
    settings.endArray();
    setVisible(!list.isEmpty());
}

void RecentFiles::updateEntries()
{
    const QStringList list = stored();
    const int shown = int(qMin<qsizetype>(list.size(), MenuSize));
    for (int i = 0; i < shown; ++i) {
        const QString &path = list.at(i);
        entries[i]->setText(tr("&%1 %2").arg(QString::number(i + 1), QFileInfo(path).fileName()));
        entries[i]->setData(path);
        entries[i]->setVisible(true);
    }
    for (int i = shown; i < MenuSize; ++i)
        entries[i]->setVisible(false);
}
