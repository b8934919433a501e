#include "app/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QScreen>
#include <QSettings>

namespace {

const char FileKey[] = "file";
const char GeometryKey[] = "geometry";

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
    const int count = settings.beginReadArray(recentListKey());
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        list.append(settings.value(FileKey).toString());
    }
    settings.endArray();
    return list;
}

bool MainWindow::hasRecentList()
{
    QSettings settings = userSettings();
    const int count = settings.beginReadArray(recentListKey());
    settings.endArray();
    return count > 0;
}

void MainWindow::setRecentVisible(bool visible)
{
    recentMenuAction->setVisible(visible);
    recentSeparator->setVisible(visible);
}

void MainWindow::rememberRecentFile(const QString &path)
{
    QSettings settings = userSettings();
    const QStringList old = readRecentList(settings);
    QStringList list = old;
    list.removeAll(path);
    list.prepend(path);
    if (list == old)
        return;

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
    const QByteArray geometry = settings.value(GeometryKey, QByteArray()).toByteArray();
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
        return;
    }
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
