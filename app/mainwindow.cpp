#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "archive/archivecontroller.h"
#include "exchange/documentcontroller.h"
#include "exchange/report/reportcontroller.h"
#include "exchange/workbookcontroller.h"
#include "link/myusb.h"
#include "link/replyreader.h"
#include "link/wireformat.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "params/singleton.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QSerialPort>
#include <QStatusBar>
#include <QTimer>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), form(new Ui::MainWindow), windows(new MeasurementArea(this))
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

    setCentralWidget(windows->area());
    documents = new DocumentController(*windows, statusBar(), this);
    workbooks = new WorkbookController(*windows, statusBar(), this);
    reports = new ReportController(*windows, this);
    archiveFeature = new ArchiveController(*windows, statusBar(), this);
    connect(documents, &DocumentController::workbookChosen, this, [this](const QString &path) {
        MdiChild *window = windows->activeWindow();
        workbooks->importInto(window ? window : documents->newDocument(), path);
    });
    connect(windows, &MeasurementArea::windowAdded, this, &MainWindow::wireWindow);
    connect(windows, &MeasurementArea::activeWindowChanged, this, &MainWindow::updateMenus);

    buildMenus();
    // F9 measures from anywhere in the window, exactly as a press of the active window's button.
    auto *measureAction = new QAction(this);
    measureAction->setShortcut(Qt::Key_F9);
    connect(measureAction, &QAction::triggered, this, [this] {
        if (MdiChild *child = windows->activeWindow())
            child->pressMeasure();
    });
    addAction(measureAction);
    showReadyMessage();
    updateMenus();
    restoreWindowGeometry();
    documents->newDocument();

    scanTimer = new QTimer(this);
    connect(scanTimer, SIGNAL(timeout()), this, SLOT(scanComs()));
    scanTimer->start(1000);

    connect(windows, &MeasurementArea::activeWindowChanged, this,
            [this] { setWindowTitle(tr("My Velmora")); });
}

MainWindow::~MainWindow()
{
    // The base class destroys the area, whose last sub-windows then report an activation
    // change; by that time this object is no longer a MainWindow.
    disconnect(windows, nullptr, this, nullptr);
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

void MainWindow::showReadyMessage()
{
    statusBar()->showMessage(tr("就绪"));
}

void MainWindow::wireWindow(MdiChild *window)
{
    connect(window, &MdiChild::portChosen, this, &MainWindow::OpenSerialPort);
    connect(window, &MdiChild::measureRequested, this, &MainWindow::cmd_measure);
    connect(window, &MdiChild::refreshRequested, this, &MainWindow::scanComs);
    connect(window, &MdiChild::standardiseRequested, this, &MainWindow::standard);
    for (const QPair<QString, QString> &port : std::as_const(announcedPorts))
        window->updateComInfo(port.first, port.second);
}

// The one place that decides where the instrument's readings go: to every window that takes
// them, and to no other.
void MainWindow::routeReading(const wire::BurstEvent &event)
{
    const IncomingReading reading{event.record.dt, event.record.angle, event.record.tempture,
                                  event.record.gloss, ReadingSource::Instrument};
    for (MdiChild *window : windows->windows()) {
        if (window->session().isReceiving())
            window->session().file(reading);
    }
}

void MainWindow::openAtStart(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0) {
        documents->openPath(path);
        return;
    }
    MdiChild *window = windows->activeWindow();
    workbooks->importInto(window ? window : documents->newDocument(), path);
}

void MainWindow::useArchive(ReadingArchive *archive)
{
    archiveFeature->useArchive(archive);
}
