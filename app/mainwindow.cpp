#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "link/myusb.h"
#include "link/replyreader.h"
#include "measure/mdichild.h"
#include "params/singleton.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QSerialPort>
#include <QStatusBar>
#include <QTimer>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), form(new Ui::MainWindow), childArea(new QMdiArea)
{
    form->setupUi(this);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(tr("My Velmora"));

    serialPort = new QSerialPort;
    serialPort->setDataBits(QSerialPort::Data8);
    serialPort->setParity(QSerialPort::NoParity);
    serialPort->setStopBits(QSerialPort::OneStop);
    serialPort->setBaudRate(57600, QSerialPort::AllDirections);

    statusBar()->addWidget(&statusLabel);
    statusBar()->addWidget(&progressBar);
    progressBar.setRange(0, 100);
    progressBar.hide();

    usbWatcher = new myUSB(this);
    usbWatcher->registerDeviceNotifications(winId());
    QCoreApplication::instance()->installNativeEventFilter(usbWatcher);
    connect(usbWatcher, &myUSB::deviceIn, this,
            [this](QString snum, QString com) { onDeviceIn(QString(), snum, com); });
    connect(usbWatcher, &myUSB::deviceOut, this,
            [this](QString snum, QString com) { onDeviceOut(QString(), snum, com); });

    sendTimer = new QTimer(this);
    connect(sendTimer, SIGNAL(timeout()), this, SLOT(UartSend()));
    traceTimer = new QTimer(this);
    connect(traceTimer, SIGNAL(timeout()), this, SLOT(UartDataTrace()));
    replyReader = new ReplyReader(this);

    childArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    childArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(childArea);
    connect(childArea, &QMdiArea::subWindowActivated, this, &MainWindow::updateMenus);

    buildMenus();
    // F9 measures from anywhere in the window, exactly as a press of the active window's button.
    auto *measureAction = new QAction(this);
    measureAction->setShortcut(Qt::Key_F9);
    connect(measureAction, &QAction::triggered, this, [this] {
        if (MdiChild *child = activeChild())
            child->pressMeasure();
    });
    addAction(measureAction);
    showReadyMessage();
    updateMenus();
    restoreWindowGeometry();
    newFile();

    scanTimer = new QTimer(this);
    connect(scanTimer, SIGNAL(timeout()), this, SLOT(scanComs()));
    scanTimer->start(1000);

    connect(childArea, &QMdiArea::subWindowActivated, this,
            [this] { setWindowTitle(tr("My Velmora")); });
}

MainWindow::~MainWindow()
{
    // The base class destroys the area, whose last sub-windows then report an activation
    // change; by that time this object is no longer a MainWindow.
    disconnect(childArea, nullptr, this, nullptr);
    delete form;
    form = nullptr;
    Singleton::release();
    sendQueue.clear();
    // The port has no parent; it lives exactly as long as the window.
    delete serialPort;
    serialPort = nullptr;
    // Once the window is gone nothing listens to the watcher, and a filter left installed
    // would outlive the object it points to.
    QCoreApplication::instance()->removeNativeEventFilter(usbWatcher);
    delete usbWatcher;
    usbWatcher = nullptr;
}

QList<MdiChild *> MainWindow::measurementWindows() const
{
    QList<MdiChild *> windows;
    for (QMdiSubWindow *subWindow : childArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *child = qobject_cast<MdiChild *>(subWindow->widget()))
            windows.append(child);
    }
    return windows;
}

void MainWindow::showReadyMessage()
{
    statusBar()->showMessage(tr("就绪"));
}

void MainWindow::newFile()
{
    MdiChild *child = createMdiChild();
    child->newDocument();
    child->showMaximized();
}

MdiChild *MainWindow::createMdiChild()
{
    auto *child = new MdiChild(this);
    child->setWindowTitle(QString());

    connect(child, &MdiChild::requestMainWindowAction, this, &MainWindow::OpenSerialPort);
    connect(child, &MdiChild::requestMainWindowMeasure, this, &MainWindow::cmd_measure);
    connect(child, &MdiChild::requestMainWindowRefresh, this, &MainWindow::scanComs);
    connect(child, &MdiChild::requestMainWindowExport2Excel, this, &MainWindow::export2excel);
    connect(child, &MdiChild::requestMainWindowImportExcel2Table, this,
            &MainWindow::importExcelWithQXlsx);
    connect(child, &MdiChild::requestMainWindowStandard, this, &MainWindow::standard);
    connect(this, &MainWindow::requestMdiChildAction, child, &MdiChild::updateComInfo);
    connect(this, &MainWindow::requestMdiChildRemoveComInfo, child, &MdiChild::removeComInfo);
    connect(this, &MainWindow::requestMdiChildAddRecord, child, &MdiChild::addRecord);
    connect(this, &MainWindow::requestMdiChildClearChart, child, &MdiChild::clearChart);
    connect(this, &MainWindow::requestMdiChildNewTable, child, &MdiChild::newTable);
    connect(this, &MainWindow::requestMdiChildUpdateProductInfos, child,
            &MdiChild::updateProductInfos);
    connect(this, &MainWindow::requestMdiChildExport, child, &MdiChild::on_pushButton_6_clicked);

    QMdiSubWindow *subWindow = childArea->addSubWindow(child);
    // A blank one-pixel icon keeps the application icon out of the sub-window's title bar.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    subWindow->setWindowIcon(QIcon(QPixmap::fromImage(pixel)));
    subWindow->showMaximized();
    attachJournal(child);
    return child;
}
