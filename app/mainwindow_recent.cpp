#include "app/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QScreen>
#include <QSettings>

namespace {

const char FileKey[] = "file";
const char GeometryKey[] = "geometry";
// The menu shows the first RecentMenuSize; the store keeps this many. A damaged store may claim
// any count, so no more elements than this are ever looked at.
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

QString MainWindow::recentListKey()
{
    return QStringLiteral("recentFileList");
}

QStringList MainWindow::readRecentList(QSettings &settings)
{
    QStringList list;
    const int count = qBound(0, settings.beginReadArray(recentListKey()), MaxRecentFiles);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QVariant value = settings.value(FileKey);
        if (isRecentPath(value) && !list.contains(value.toString()))
            list.append(value.toString());
    }
    settings.endArray();
    return list;
}

bool MainWindow::hasRecentList()
{
    QSettings settings = userSettings();
    return !readRecentList(settings).isEmpty();
}

void MainWindow::setRecentVisible(bool visible)
{
    recentMenuAction->setVisible(visible);
    recentSeparator->setVisible(visible);
}

void MainWindow::rememberRecentFile(const QString &path)
{
    // What would be skipped on reading is not written either.
    if (!isRecentPath(path))
        return;
    QSettings settings = userSettings();
    const QStringList old = readRecentList(settings);
    QStringList list = old;
    list.removeAll(path);
    list.prepend(path);
    if (list.size() > MaxRecentFiles)
        list.resize(MaxRecentFiles);
    if (list == old)
        return;

    // Whatever else a damaged store held under the list goes with the rewrite.
    settings.remove(recentListKey());
    settings.beginWriteArray(recentListKey());
    for (int i = 0; i < list.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(FileKey, list.at(i));
    }
    settings.endArray();
    setRecentVisible(!list.isEmpty());
}

void MainWindow::updateRecentFileActions()
{
    QSettings settings = userSettings();
    const QStringList list = readRecentList(settings);
    const int shown = int(qMin<qsizetype>(list.size(), RecentMenuSize));
    for (int i = 0; i < shown; ++i) {
        const QString &path = list.at(i);
        recentActions[i]->setText(
            tr("&%1 %2").arg(QString::number(i + 1), QFileInfo(path).fileName()));
        recentActions[i]->setData(path);
        recentActions[i]->setVisible(true);
    }
    for (int i = shown; i < RecentMenuSize; ++i)
        recentActions[i]->setVisible(false);
}

void MainWindow::openRecentFile()
{
    if (const auto *action = qobject_cast<const QAction *>(sender()))
        openPath(action->data().toString());
}

void MainWindow::restoreWindowGeometry()
{
    QSettings settings = userSettings();
    // Anything but a saved-geometry block that the window takes gives the first-run geometry.
    const QVariant geometry = settings.value(GeometryKey);
    if (geometry.typeId() == QMetaType::QByteArray && restoreGeometry(geometry.toByteArray()))
        return;
    // Centred from the available size alone, not offset by where the available area starts.
    const QRect available = screen()->availableGeometry();
    const Qt::WindowStates state = windowState();
    resize(available.width() / 3, available.height() / 2);
    move((available.width() - width()) / 2, (available.height() - height()) / 2);
    // Resizing a window that already has its native window drops the maximized state; the
    // first start still opens maximized, and this becomes its normal geometry.
    setWindowState(state);
}

void MainWindow::storeWindowGeometry()
{
    QSettings settings = userSettings();
    settings.setValue(GeometryKey, saveGeometry());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    childArea->closeAllSubWindows();
    if (childArea->currentSubWindow()) {
        event->ignore();
        return;
    }
    storeWindowGeometry();
    event->accept();
}
