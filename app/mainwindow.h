#pragma once

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QMainWindow>

class ArchiveController;
class DocumentController;
class MdiChild;
class MeasurementArea;
class ReadingArchive;
class ReportController;
class WorkbookController;
class QAction;
class QMenu;
class QSerialPort;
class QTimer;
class ReplyReader;
class myUSB;

namespace wire {
struct BurstEvent;
}

namespace Ui {
class MainWindow;
}

// The frame of the program: its menus, assembled from the features that own their actions, and
// the area of measurement windows. It decides which windows receive the instrument's readings.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    MeasurementArea &measurementArea() const { return *windows; }
    // The file named on the command line: a document is opened, an .xlsx workbook imported into
    // the window that is open.
    void openAtStart(const QString &path);
    // Journals every window's readings into the archive from now on; see ArchiveController.
    void useArchive(ReadingArchive *archive);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onDeviceIn(QString, QString, QString);
    void onDeviceOut(QString, QString, QString);
    void UartRead();
    void UartSend();
    void UartDataTrace();
    void OpenSerialPort(QString com);
    void scanComs();
    void cmd_measure();
    void standard();

private:
    // Shell (app/mainwindow.cpp)
    void showReadyMessage();
    void wireWindow(MdiChild *window);
    void routeReading(const wire::BurstEvent &event);

    // Menus (app/mainwindow_menus.cpp)
    void buildMenus();
    void updateMenus();
    void updateWindowMenu();
    void about();
    void switchLayoutDirection();
    void setParams();

    // Language menu (app/mainwindow_language.cpp)
    void buildLanguageMenu(QMenu *fileMenu);
    void chooseLanguage(const QString &code);

    // Geometry (app/mainwindow_geometry.cpp)
    void restoreWindowGeometry();
    void storeWindowGeometry();

    // Port discovery and connection (link/mainwindow_port.cpp)
    void announceDevice(QString snum, QString com);
    void onPortError(int error);
    void closePort();

    // Command channel (link/mainwindow_command.cpp)
    void sendCmd(QByteArray cmd);

    // Reply parser (link/mainwindow_parser.cpp)
    void dispatchBurstEvent(const wire::BurstEvent &event);
    void noteStandardisation(bool succeeded);

    Ui::MainWindow *form;
    MeasurementArea *windows;
    DocumentController *documents = nullptr;
    WorkbookController *workbooks = nullptr;
    ReportController *reports = nullptr;
    ArchiveController *archiveFeature = nullptr;
    QMenu *menuWindow = nullptr;
    QAction *actionClose = nullptr;
    QAction *actionCloseAll = nullptr;
    QAction *actionTile = nullptr;
    QAction *actionCascade = nullptr;
    QAction *actionNextWindow = nullptr;
    QAction *actionPreviousWindow = nullptr;
    QAction *windowListSeparator = nullptr;

    QSerialPort *serialPort = nullptr;
    myUSB *usbWatcher = nullptr;
    QLabel statusLabel;
    ReplyReader *replyReader = nullptr;
    QTimer *sendTimer = nullptr;
    QTimer *traceTimer = nullptr;
    QTimer *scanTimer = nullptr;
    QList<QByteArray> sendQueue;
    bool parserRunning = false;
    // (snum, com) of every port announced and not withdrawn, so that a port which fails can
    // be withdrawn under the entries it is listed with.
    QList<QPair<QString, QString>> announcedPorts;
};
