#include "app/mainwindow.h"

#include <QCloseEvent>
#include <QSettings>

QString MainWindow::recentListKey()
{
    return QStringLiteral("recentFileList");
}

QStringList MainWindow::readRecentList(QSettings &settings)
{
    Q_UNUSED(settings);
    return {};
}

bool MainWindow::hasRecentList()
{
    return false;
}

void MainWindow::setRecentVisible(bool visible)
{
    Q_UNUSED(visible);
}

void MainWindow::rememberRecentFile(const QString &path)
{
    Q_UNUSED(path);
}

void MainWindow::updateRecentFileActions() {}

void MainWindow::openRecentFile() {}

void MainWindow::restoreWindowGeometry() {}

void MainWindow::storeWindowGeometry() {}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
}
