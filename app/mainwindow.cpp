#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/linkstatus.h"
#include "archive/archivecontroller.h"
#include "calibration/calibrationcontroller.h"
#include "exchange/documentcontroller.h"
#include "exchange/report/reportcontroller.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/workbookcontroller.h"
#include "link/instrumentlink.h"
#include "link/instrumentports.h"
#include "link/portlistmodel.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "params/singleton.h"
#include "products/productscontroller.h"
#include "trends/trendscontroller.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QStatusBar>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), form(new Ui::MainWindow), windows(new MeasurementArea(this))
{
    form->setupUi(this);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(tr("My Velmora"));

    link = new InstrumentLink(this);
    ports = new InstrumentPorts(link, this);
    ports->watchDevices(winId());
    connect(link, &InstrumentLink::readingReceived, this, &MainWindow::routeReading);
    connect(link, &InstrumentLink::productInfoReceived, this, &MainWindow::routeProduct);
    connect(link, &InstrumentLink::standardisationFinished, this,
            &MainWindow::routeStandardisation);
    // Whatever was announced belongs to the port it came from: a port closed, lost or left for
    // another (opened or not) leaves the instrument unknown until the line announces one.
    const auto forgetInstrument = [this] {
        connected = InstrumentInfo();
        calibration->setInstrument(connected);
    };
    for (const auto gone : {&InstrumentLink::portClosed, &InstrumentLink::portLost})
        connect(link, gone, this, forgetInstrument);
    connect(link, &InstrumentLink::portOpened, this, forgetInstrument);
    connect(link, &InstrumentLink::portOpenFailed, this, forgetInstrument);
    // After the routing: a standardisation is logged at the time it ended, not when the box
    // that tells of it is closed.
    new LinkStatus(link, ports, statusBar(), this, this);

    setCentralWidget(windows->area());
    documents = new DocumentController(*windows, statusBar(), this);
    workbooks = new WorkbookController(*windows, statusBar(), this);
    reports = new ReportController(*windows, this);
    archiveFeature = new ArchiveController(*windows, statusBar(), this);
    calibration = new CalibrationController(*windows, statusBar(), this);
    calibration->setOperatorSource(&ReportInfoDialog::rememberedOperator);
    reports->setCalibrationLookup([this](const InstrumentInfo &instrument, qint64 before) {
        return calibration->calibrationBefore(instrument, before);
    });
    connect(calibration, &CalibrationController::measureRequested, link, &InstrumentLink::measure);
    products = new ProductsController(*windows, this);
    trends = new TrendsController(*windows, this);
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
}

void MainWindow::showReadyMessage()
{
    // Without a timeout the message stays until it is replaced or cleared.
    statusBar()->showMessage(tr("就绪"));
}

void MainWindow::wireWindow(MdiChild *window)
{
    connect(window, &MdiChild::measureRequested, link, &InstrumentLink::measure);
    connect(window, &MdiChild::standardiseRequested, link, &InstrumentLink::standardise);
    connect(window, &MdiChild::refreshRequested, ports, &InstrumentPorts::refresh);
    window->showPorts(ports->model(), ports->currentRow());
    connect(window, &MdiChild::portRowChosen, ports, &InstrumentPorts::choose);
    connect(ports, &InstrumentPorts::currentRowChanged, window, &MdiChild::showPortRow);
    // A window that takes readings from now on shows the instrument they come from.
    MeasurementSession &session = window->session();
    const auto takeConnected = [this, &session](bool receiving) {
        if (receiving && !connected.model.isEmpty())
            session.setInstrument(connected);
    };
    connect(&session, &MeasurementSession::receivingChanged, this, takeConnected);
    takeConnected(session.isReceiving());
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
    calibration->useArchive(archive);
    products->useArchive(archive);
    trends->useArchive(archive);
}
