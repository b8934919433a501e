#pragma once

#include "measure/windowreadings.h"

#include <QMainWindow>

class ArchiveController;
class CalibrationController;
class DocumentController;
class InstrumentLink;
class InstrumentPorts;
class MdiChild;
class MeasurementArea;
class ProductsController;
class TrendsController;
class ReadingArchive;
class ReportController;
class WorkbookController;
class QAction;
class QMenu;

namespace wire {
struct MeasurementRecord;
struct ProductInfo;
} // namespace wire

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

private:
    // Shell (app/mainwindow.cpp)
    void showReadyMessage();
    void wireWindow(MdiChild *window);

    // The instrument's readings and what it says of itself, to the windows that take them
    // (app/mainwindow_routing.cpp)
    void routeReading(const wire::MeasurementRecord &record);
    void routeProduct(const wire::ProductInfo &product);
    void routeStandardisation(bool succeeded);
    QList<MdiChild *> receivingWindows() const;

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

    Ui::MainWindow *form;
    MeasurementArea *windows;
    DocumentController *documents = nullptr;
    WorkbookController *workbooks = nullptr;
    ReportController *reports = nullptr;
    ArchiveController *archiveFeature = nullptr;
    CalibrationController *calibration = nullptr;
    ProductsController *products = nullptr;
    TrendsController *trends = nullptr;
    QMenu *menuWindow = nullptr;
    QAction *actionClose = nullptr;
    QAction *actionCloseAll = nullptr;
    QAction *actionTile = nullptr;
    QAction *actionCascade = nullptr;
    QAction *actionNextWindow = nullptr;
    QAction *actionPreviousWindow = nullptr;
    QAction *windowListSeparator = nullptr;

    InstrumentLink *link = nullptr;
    InstrumentPorts *ports = nullptr;
    // The instrument on the open port, for the windows that begin to take its readings.
    InstrumentInfo connected;
};
