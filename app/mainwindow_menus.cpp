/*
 * Fills the menu bar and keeps the Window menu in step with the windows of the MDI area. Most
 * entries come from the feature controllers as ready-made actions, which are only placed here; the
 * window commands are created here and connected straight to the QMdiArea. buildMenus() has to run
 * first, because updateMenus() and updateWindowMenu() dereference the members it sets. After that,
 * updateMenus() switches the window commands on and off, and updateWindowMenu() rebuilds the list
 * of windows each time its menu is about to open.
 */
#include "app/mainwindow.h"

#include "app/version.h"
#include "archive/archivecontroller.h"
#include "calibration/calibrationcontroller.h"
#include "common/prompts.h"
#include "exchange/documentcontroller.h"
#include "exchange/recentfiles.h"
#include "exchange/report/reportcontroller.h"
#include "exchange/workbookcontroller.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "params/setting.h"
#include "products/productscontroller.h"
#include "trends/trendscontroller.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

// Set on the menu bar, this also reaches the menus, which are its children and inherit its style
// sheet.
const char MenuBarStyle[] =
    "QMenuBar {   background-color: #595959;   color: white;}QMenuBar::item {   color: "
    "white;}QMenu {   background-color: #595959;   color: white;   border: 1px solid "
    "#ddd;}QMenu::item:selected {   color: #b6b6b6;}";

} // namespace

// The controllers and the measurement area must exist before this runs: their actions are fetched
// and their signals connected here without a null check.
void MainWindow::buildMenus()
{
    menuBar()->setStyleSheet(MenuBarStyle);
    QMenu *fileMenu = menuBar()->addMenu(tr("文件(&F)"));
    // Open, Save and Save As sit in the File menu between New and Export: an action that no
    // widget holds cannot be triggered, not even by its shortcut.
    fileMenu->addActions({documents->newAction(), documents->openAction(), documents->saveAction(),
                          documents->saveAsAction(), workbooks->exportAction(),
                          reports->exportAction(), reports->previewAction(),
                          archiveFeature->historyAction()});
    fileMenu->addSeparator();
    documents->recentFiles().addTo(fileMenu);

    fileMenu->addAction(tr("设置..."), this, &MainWindow::setParams);
    fileMenu->addAction(archiveFeature->settingsAction());
    buildLanguageMenu(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(tr("切换布局方向"), this, &MainWindow::switchLayoutDirection);
    fileMenu->addSeparator();

    // quit() first asks the open windows to close, so closeEvent() can still refuse and keep the
    // program running.
    QAction *actionExit = fileMenu->addAction(QIcon::fromTheme("application-exit"), tr("退出"),
                                              qApp, &QApplication::quit);
    actionExit->setShortcuts(QKeySequence::Quit);
    actionExit->setStatusTip(tr("退出应用程序"));

    QMenu *toolsMenu = menuBar()->addMenu(tr("工具(&T)"));
    toolsMenu->addActions({products->libraryAction(), trends->trendsAction(),
                           calibration->tilesAction(), calibration->logAction(),
                           calibration->settingsAction()});

    // Kept as a member because its contents are replaced on every opening, just before it shows,
    // so names, order and the check mark are current without following each change.
    menuWindow = menuBar()->addMenu(tr("窗口(&W)"));
    connect(menuWindow, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);

    // This action and the ones below belong to the main window, not to the menu. QMenu::clear()
    // deletes the actions a menu owns, so under menu ownership they would be gone at the first
    // rebuild.
    actionClose = new QAction(tr("关闭"), this);
    actionClose->setStatusTip(tr("关闭当前窗口"));
    connect(actionClose, &QAction::triggered, windows->area(), &QMdiArea::closeActiveSubWindow);

    actionCloseAll = new QAction(tr("关闭所有"), this);
    actionCloseAll->setStatusTip(tr("关闭所有窗口"));
    connect(actionCloseAll, &QAction::triggered, windows->area(), &QMdiArea::closeAllSubWindows);

    actionTile = new QAction(tr("&平铺"), this);
    actionTile->setStatusTip(tr("平铺窗口"));
    connect(actionTile, &QAction::triggered, windows->area(), &QMdiArea::tileSubWindows);

    actionCascade = new QAction(tr("&叠加"), this);
    actionCascade->setStatusTip(tr("叠加窗口"));
    connect(actionCascade, &QAction::triggered, windows->area(), &QMdiArea::cascadeSubWindows);

    actionNextWindow = new QAction(tr("向前"), this);
    actionNextWindow->setShortcuts(QKeySequence::NextChild);
    actionNextWindow->setStatusTip(tr("将焦点移到下一个窗口"));
    connect(actionNextWindow, &QAction::triggered, windows->area(),
            &QMdiArea::activateNextSubWindow);

    actionPreviousWindow = new QAction(tr("向后"), this);
    actionPreviousWindow->setShortcuts(QKeySequence::PreviousChild);
    actionPreviousWindow->setStatusTip(tr("将焦点移到上一个窗口"));
    connect(actionPreviousWindow, &QAction::triggered, windows->area(),
            &QMdiArea::activatePreviousSubWindow);

    // Divides the fixed commands from the window list. It is a member so that it can be hidden
    // when there is no list to divide off.
    windowListSeparator = new QAction(this);
    windowListSeparator->setSeparator(true);

    // A first fill, although the menu is rebuilt on opening: until the next and previous actions
    // sit in a menu, their shortcuts do nothing.
    updateWindowMenu();

    menuBar()->addSeparator();
    QMenu *helpMenu = menuBar()->addMenu(tr("帮助(&H)"));
    QAction *actionAbout = helpMenu->addAction(tr("&关于"), this, &MainWindow::about);
    actionAbout->setStatusTip(tr("显示本程序的“关于”框"));
}

// The about flag makes InteractivePrompts use QMessageBox::about(), which takes only the parent,
// title and text, so no icon or buttons are set here.
void MainWindow::about()
{
    MessageRequest request;
    request.about = true;
    request.parent = this;
    request.title = tr("关于 Velmora");
    request.text =
        tr("<p><b>My Velmora</b> 版本 %1</p>"
           "<p>光泽度仪的桌面客户端：经 USB 串口连接仪器，测量镜面光泽度，以标准样板的读数"
           "为参照、按容差判定样品合格或不合格，并可将表格导出为 Excel 工作簿或从中导入。"
           "</p>")
            .arg(QString::fromLatin1(VelmoraVersion));
    Prompts::current().message(request);
}

// Enables the window commands while the area has an active window. Disabling an action also
// silences its shortcut.
void MainWindow::updateMenus()
{
    // A trend window is closed, tiled and stepped through like a measurement window.
    const bool has = windows->area()->activeSubWindow() != nullptr;
    for (QAction *action : {actionClose, actionCloseAll, actionTile, actionCascade,
                            actionNextWindow, actionPreviousWindow})
        action->setEnabled(has);
    windowListSeparator->setVisible(has);
}

void MainWindow::updateWindowMenu()
{
    // Deletes the window entries of the previous opening, which the menu owns; the shared actions
    // are only taken out and are added again below.
    menuWindow->clear();
    menuWindow->addAction(actionClose);
    menuWindow->addAction(actionCloseAll);
    menuWindow->addSeparator();
    menuWindow->addAction(actionTile);
    menuWindow->addAction(actionCascade);
    menuWindow->addSeparator();
    menuWindow->addAction(actionNextWindow);
    menuWindow->addAction(actionPreviousWindow);
    menuWindow->addAction(windowListSeparator);

    // Every window of the area, the trend windows among the measurement windows.
    QMdiArea *area = windows->area();
    // Creation order keeps the numbers steady while the user moves between windows. They shift
    // only when a window closes: after the first of three goes, the second becomes 1 and the third
    // 2.
    const QList<QMdiSubWindow *> shown = area->subWindowList(QMdiArea::CreationOrder);
    // Goes by the list itself, where updateMenus() goes by the active window; as this runs just
    // before the menu shows, its answer is the one seen.
    windowListSeparator->setVisible(!shown.isEmpty());

    for (int i = 0; i < shown.size(); ++i) {
        QMdiSubWindow *subWindow = shown.at(i);
        // Null for a window that holds something other than a measurement, such as a trend window;
        // that one is listed under its window title.
        const MdiChild *child = qobject_cast<MdiChild *>(subWindow->widget());
        const QString name = child ? child->session().displayName() : subWindow->windowTitle();
        // The first nine entries take their number as keyboard accelerator.
        const QString text = (i < 9 ? tr("&%1 %2") : tr("%1 %2")).arg(QString::number(i + 1), name);
        // The subwindow is the context of the connection, so Qt drops the connection when the
        // window is destroyed and the lambda cannot run with a dangling pointer.
        QAction *entry = menuWindow->addAction(
            text, subWindow, [area, subWindow] { area->setActiveSubWindow(subWindow); });
        entry->setCheckable(true);
        entry->setChecked(subWindow == area->activeSubWindow());
    }
}

// Flips the direction for the whole application, judged by this window's present one, so a second
// call restores the first. Nothing is stored.
void MainWindow::switchLayoutDirection()
{
    if (layoutDirection() == Qt::LeftToRight)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    else
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// exec() returns only when the dialog has closed. Its result is not looked at: the marks are
// refreshed after a cancel too, which merely redraws them from the settings in force.
void MainWindow::setParams()
{
    auto *dialog = new setting(this);
    dialog->setWindowTitle(tr("设置"));
    dialog->setModal(true);
    dialog->exec();
    // The tolerance band on every chart follows the tolerance just set.
    for (MdiChild *child : windows->windows())
        child->refreshReferenceMarks();
}
