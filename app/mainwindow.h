#pragma once

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QProgressBar>

class MdiChild;
class ReadingArchive;
class WindowJournal;
struct Reading;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QAction;
class QSerialPort;
class QSettings;
class QTableWidget;
class QTimer;
class ReplyReader;
class myUSB;

namespace wire {
struct BurstEvent;
}

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    MdiChild *activeChild() const;
    // Every measurement window, in the order they were created.
    QList<MdiChild *> measurementWindows() const;
    QMdiSubWindow *findChildWindow(const QString &path) const;
    bool openPath(const QString &path);
    bool loadIntoNewWindow(const QString &path);
    // The file named on the command line: a document is opened, an .xlsx workbook imported.
    void openAtStart(const QString &path);
    // Journals every window's readings into the archive from now on, says once what is wrong
    // with it, and offers back the windows a crash left open. The archive outlives the window.
    void useArchive(ReadingArchive *archive);

signals:
    void requestMdiChildAction(QString snum, QString com);
    void requestMdiChildRemoveComInfo(QString snum, QString com);
    void requestMdiChildAddRecord(QString name, QString dt, QString angle, uchar tempture,
                                  ushort gloss);
    void requestMdiChildClearChart();
    void requestMdiChildNewTable(bool &);
    void requestMdiChildUpdateProductInfos(QString productStyle, QString productSerial,
                                           uchar angle);
    void requestMdiChildExport();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void newFile();
    void open();
    void save();
    void saveAs();
    void export2excel(uchar);
    void updateRecentFileActions();
    void openRecentFile();
    void onDeviceIn(QString, QString, QString);
    void onDeviceOut(QString, QString, QString);
    void UartRead();
    void UartSend();
    void UartDataTrace();
    void OpenSerialPort(QString com);
    void scanComs();
    void cmd_measure();
    void importExcelWithQXlsx(QTableWidget *table);
    void standard();
    void export2excel$();
    // Inspection report (exchange/report/mainwindow_report.cpp)
    void exportReport();
    void previewReport();
    void about();
    void updateMenus();
    void updateWindowMenu();
    MdiChild *createMdiChild();
    void switchLayoutDirection();
    void setParams();

private:
    enum { RecentMenuSize = 5 };

    // Shell (app/mainwindow.cpp)
    void showReadyMessage();

    // Menus and sub-windows (app/mainwindow_menus.cpp)
    void buildMenus();

    // Language menu (app/mainwindow_language.cpp)
    void buildLanguageMenu(QMenu *fileMenu);
    void chooseLanguage(const QString &code);

    // Recent files and geometry (app/mainwindow_recent.cpp)
    static QString recentListKey();
    static QStringList readRecentList(QSettings &settings);
    static bool hasRecentList();
    void setRecentVisible(bool visible);
    void rememberRecentFile(const QString &path);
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

    // Excel export and import (exchange/mainwindow_export.cpp, exchange/mainwindow_import.cpp)
    // Reads a workbook and files its readings into every window, once every window that holds
    // readings has agreed to be cleared.
    void importWorkbook(const QString &path);
    void exportTable(const QStringList &labels, QList<Reading> rows);

    // Reading archive (archive/mainwindow_archive.cpp)
    WindowJournal *attachJournal(MdiChild *window);
    void showArchiveState();
    void tellAboutArchive();
    void offerRecovery();
    // Sessions shown in new windows; carried on where a dead instance left them, or shown as
    // the history keeps them.
    void openArchivedSessions(const QList<qint64> &ids, bool carryOn);
    void showHistory();

    Ui::MainWindow *form;
    QMdiArea *childArea;
    QMenu *menuWindow = nullptr;
    QAction *actionNew = nullptr;
    QAction *actionSave = nullptr;
    QAction *actionSaveAs = nullptr;
    QAction *actionExport = nullptr;
    QAction *actionExportReport = nullptr;
    QAction *actionPrintPreview = nullptr;
    QAction *actionHistory = nullptr;
    QAction *recentActions[RecentMenuSize] = {};
    QAction *recentSeparator = nullptr;
    QAction *recentMenuAction = nullptr;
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
    QProgressBar progressBar;
    ReplyReader *replyReader = nullptr;
    QTimer *sendTimer = nullptr;
    QTimer *traceTimer = nullptr;
    QTimer *scanTimer = nullptr;
    QList<QByteArray> sendQueue;

    // Link state beyond the specified members (link/)
    bool parserRunning = false;
    // (snum, com) of every port announced and not withdrawn, so that a port which fails can
    // be withdrawn under the entries it is listed with.
    QList<QPair<QString, QString>> announcedPorts;

    ReadingArchive *archive = nullptr;
    QLabel *archiveStatus = nullptr;
};
