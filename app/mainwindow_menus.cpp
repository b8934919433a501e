#include "app/mainwindow.h"

#include "common/prompts.h"
#include "app/version.h"
#include "measure/mdichild.h"
#include "params/setting.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

const char MenuBarStyle[] =
    "QMenuBar {   background-color: #595959;   color: white;}QMenuBar::item {   color: "
    "white;}QMenu {   background-color: #595959;   color: white;   border: 1px solid "
    "#ddd;}QMenu::item:selected {   color: #b6b6b6;}";

const int MessageTimeout = 2000;

} // namespace

void MainWindow::buildMenus()
{
    menuBar()->setStyleSheet(MenuBarStyle);
    QMenu *fileMenu = menuBar()->addMenu(tr("文件(&F)"));

    actionNew = new QAction(QIcon::fromTheme("document-new", QIcon(":/images/new.png")),
                            tr("&新建"), this);
    actionNew->setShortcuts(QKeySequence::New);
    actionNew->setStatusTip(tr("新建一个文档"));
    connect(actionNew, &QAction::triggered, this, &MainWindow::newFile);
    fileMenu->addAction(actionNew);

    // Open, Save and Save As sit in the File menu between New and Export: an action that no
    // widget holds cannot be triggered, not even by its shortcut.
    auto *actionOpen = new QAction(QIcon::fromTheme("document-open", QIcon(":/images/open.png")),
                                   tr("&打开..."), this);
    actionOpen->setShortcuts(QKeySequence::Open);
    actionOpen->setStatusTip(tr("打开已有的文档"));
    connect(actionOpen, &QAction::triggered, this, &MainWindow::open);
    fileMenu->addAction(actionOpen);

    actionSave = new QAction(QIcon::fromTheme("document-save", QIcon(":/images/save.png")),
                             tr("&保存"), this);
    actionSave->setShortcuts(QKeySequence::Save);
    actionSave->setStatusTip(tr("将文档保存到磁盘"));
    connect(actionSave, &QAction::triggered, this, &MainWindow::save);
    fileMenu->addAction(actionSave);

    actionSaveAs = new QAction(QIcon::fromTheme("document-save-as"), tr("&另存为..."), this);
    actionSaveAs->setShortcuts(QKeySequence::SaveAs);
    actionSaveAs->setStatusTip(tr("以新的名称保存文档"));
    connect(actionSaveAs, &QAction::triggered, this, &MainWindow::saveAs);
    fileMenu->addAction(actionSaveAs);

    actionExport = new QAction(tr("导出..."), this);
    actionExport->setStatusTip(tr("将表格内容导出为 Excel 工作簿"));
    connect(actionExport, &QAction::triggered, this, &MainWindow::export2excel$);
    fileMenu->addAction(actionExport);

    actionExportReport = new QAction(tr("导出报告..."), this);
    actionExportReport->setStatusTip(tr("将本窗口的检验报告导出为 PDF"));
    connect(actionExportReport, &QAction::triggered, this, &MainWindow::exportReport);
    fileMenu->addAction(actionExportReport);

    actionPrintPreview =
        new QAction(QIcon::fromTheme("document-print-preview"), tr("打印预览..."), this);
    actionPrintPreview->setStatusTip(tr("预览并打印本窗口的检验报告"));
    connect(actionPrintPreview, &QAction::triggered, this, &MainWindow::previewReport);
    fileMenu->addAction(actionPrintPreview);

    // Enabled once an archive is in use.
    actionHistory = new QAction(tr("历史记录..."), this);
    actionHistory->setStatusTip(tr("浏览存档中保存的检验记录"));
    actionHistory->setEnabled(false);
    connect(actionHistory, &QAction::triggered, this, &MainWindow::showHistory);
    fileMenu->addAction(actionHistory);
    fileMenu->addSeparator();

    QMenu *recentMenu = fileMenu->addMenu(tr("&最近的文件"));
    connect(recentMenu, &QMenu::aboutToShow, this, &MainWindow::updateRecentFileActions);
    recentMenuAction = recentMenu->menuAction();
    for (QAction *&entry : recentActions) {
        entry = recentMenu->addAction(QString(), this, &MainWindow::openRecentFile);
        entry->setVisible(false);
    }
    recentSeparator = fileMenu->addSeparator();
    setRecentVisible(hasRecentList());

    fileMenu->addAction(tr("设置..."), this, &MainWindow::setParams);
    fileMenu->addAction(tr("存档设置..."), this, &MainWindow::editArchiveSettings);
    buildLanguageMenu(fileMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(tr("切换布局方向"), this, &MainWindow::switchLayoutDirection);
    fileMenu->addSeparator();

    QAction *actionExit = fileMenu->addAction(QIcon::fromTheme("application-exit"), tr("退出"),
                                              qApp, &QApplication::quit);
    actionExit->setShortcuts(QKeySequence::Quit);
    actionExit->setStatusTip(tr("退出应用程序"));

    menuWindow = menuBar()->addMenu(tr("窗口(&W)"));
    connect(menuWindow, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);

    actionClose = new QAction(tr("关闭"), this);
    actionClose->setStatusTip(tr("关闭当前窗口"));
    connect(actionClose, &QAction::triggered, childArea, &QMdiArea::closeActiveSubWindow);

    actionCloseAll = new QAction(tr("关闭所有"), this);
    actionCloseAll->setStatusTip(tr("关闭所有窗口"));
    connect(actionCloseAll, &QAction::triggered, childArea, &QMdiArea::closeAllSubWindows);

    actionTile = new QAction(tr("&平铺"), this);
    actionTile->setStatusTip(tr("平铺窗口"));
    connect(actionTile, &QAction::triggered, childArea, &QMdiArea::tileSubWindows);

    actionCascade = new QAction(tr("&叠加"), this);
    actionCascade->setStatusTip(tr("叠加窗口"));
    connect(actionCascade, &QAction::triggered, childArea, &QMdiArea::cascadeSubWindows);

    actionNextWindow = new QAction(tr("向前"), this);
    actionNextWindow->setShortcuts(QKeySequence::NextChild);
    actionNextWindow->setStatusTip(tr("将焦点移到下一个窗口"));
    connect(actionNextWindow, &QAction::triggered, childArea, &QMdiArea::activateNextSubWindow);

    actionPreviousWindow = new QAction(tr("向后"), this);
    actionPreviousWindow->setShortcuts(QKeySequence::PreviousChild);
    actionPreviousWindow->setStatusTip(tr("将焦点移到上一个窗口"));
    connect(actionPreviousWindow, &QAction::triggered, childArea,
            &QMdiArea::activatePreviousSubWindow);

    windowListSeparator = new QAction(this);
    windowListSeparator->setSeparator(true);

    updateWindowMenu();

    menuBar()->addSeparator();
    QMenu *helpMenu = menuBar()->addMenu(tr("帮助(&H)"));
    QAction *actionAbout = helpMenu->addAction(tr("&关于"), this, &MainWindow::about);
    actionAbout->setStatusTip(tr("显示本程序的“关于”框"));
}

void MainWindow::open()
{
    const QString path = Prompts::current().fileName(
        FileRequest{FileRequest::Open, this, QString(), QString(), QString()});
    if (!path.isEmpty())
        openPath(path);
}

void MainWindow::save()
{
    MdiChild *child = activeChild();
    if (child && child->saveDocument())
        statusBar()->showMessage(tr("文件已保存"), MessageTimeout);
}

void MainWindow::saveAs()
{
    MdiChild *child = activeChild();
    if (child && child->saveDocumentAs()) {
        statusBar()->showMessage(tr("文件已保存"), MessageTimeout);
        rememberRecentFile(child->currentFile());
    }
}

void MainWindow::export2excel$()
{
    emit requestMdiChildExport();
}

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

void MainWindow::updateMenus()
{
    const bool has = activeChild() != nullptr;
    for (QAction *action :
         {actionSave, actionSaveAs, actionExportReport, actionPrintPreview, actionClose,
          actionCloseAll, actionTile, actionCascade, actionNextWindow, actionPreviousWindow})
        action->setEnabled(has);
    windowListSeparator->setVisible(has);
}

void MainWindow::updateWindowMenu()
{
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

    const QList<QMdiSubWindow *> windows = childArea->subWindowList();
    windowListSeparator->setVisible(!windows.isEmpty());

    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *subWindow = windows.at(i);
        auto *child = qobject_cast<MdiChild *>(subWindow->widget());
        const QString name = child ? child->displayName() : QString();
        // The first nine entries take their number as keyboard accelerator.
        const QString text = (i < 9 ? tr("&%1 %2") : tr("%1 %2")).arg(QString::number(i + 1), name);
        QAction *entry = menuWindow->addAction(
            text, subWindow, [this, subWindow] { childArea->setActiveSubWindow(subWindow); });
        entry->setCheckable(true);
        entry->setChecked(child && child == activeChild());
    }
}

void MainWindow::switchLayoutDirection()
{
    if (layoutDirection() == Qt::LeftToRight)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    else
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

void MainWindow::setParams()
{
    auto *dialog = new setting(this);
    dialog->setWindowTitle(tr("设置"));
    dialog->setModal(true);
    dialog->exec();
    // The tolerance band on every chart follows the tolerance just set.
    for (MdiChild *child : measurementWindows())
        child->refreshReferenceMarks();
}

MdiChild *MainWindow::activeChild() const
{
    if (QMdiSubWindow *subWindow = childArea->activeSubWindow())
        return qobject_cast<MdiChild *>(subWindow->widget());
    return nullptr;
}

QMdiSubWindow *MainWindow::findChildWindow(const QString &path) const
{
    // A file that does not exist is open in no window, not in one whose path is still empty.
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalPath.isEmpty())
        return nullptr;
    const QList<QMdiSubWindow *> windows = childArea->subWindowList();
    for (QMdiSubWindow *subWindow : windows) {
        auto *child = qobject_cast<MdiChild *>(subWindow->widget());
        if (child && child->currentFile() == canonicalPath)
            return subWindow;
    }
    return nullptr;
}

bool MainWindow::openPath(const QString &path)
{
    if (QMdiSubWindow *existing = findChildWindow(path)) {
        childArea->setActiveSubWindow(existing);
        return true;
    }
    const bool loaded = loadIntoNewWindow(path);
    if (loaded)
        statusBar()->showMessage(tr("文件已打开"), MessageTimeout);
    return loaded;
}

bool MainWindow::loadIntoNewWindow(const QString &path)
{
    MdiChild *child = createMdiChild();
    if (!child->loadDocument(path)) {
        // Closing only the measurement window would leave its empty frame in the area. A file
        // that did not open is not offered again as a recent one.
        if (auto *subWindow = qobject_cast<QMdiSubWindow *>(child->parentWidget()))
            subWindow->close();
        else
            child->close();
        return false;
    }
    child->show();
    rememberRecentFile(path);
    return true;
}
