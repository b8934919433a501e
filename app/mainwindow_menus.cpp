#include "app/mainwindow.h"

#include "measure/mdichild.h"
#include "params/setting.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void MainWindow::buildMenus() {}

void MainWindow::open() {}

void MainWindow::save() {}

void MainWindow::saveAs() {}

void MainWindow::export2excel$() {}

void MainWindow::about() {}

void MainWindow::updateMenus() {}

void MainWindow::updateWindowMenu() {}

void MainWindow::switchLayoutDirection() {}

void MainWindow::setParams()
{
    auto *dialog = new setting(this);
    dialog->setWindowTitle(tr("设置"));
    dialog->setModal(true);
    dialog->exec();
}

MdiChild *MainWindow::activeChild() const
{
    if (QMdiSubWindow *subWindow = childArea->activeSubWindow())
        return qobject_cast<MdiChild *>(subWindow->widget());
    return nullptr;
}

QMdiSubWindow *MainWindow::findChildWindow(const QString &path) const
{
    Q_UNUSED(path);
    return nullptr;
}

bool MainWindow::openPath(const QString &path)
{
    Q_UNUSED(path);
    return false;
}

bool MainWindow::loadIntoNewWindow(const QString &path)
{
    Q_UNUSED(path);
    return false;
}
