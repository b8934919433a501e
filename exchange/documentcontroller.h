#pragma once

#include <QObject>
#include <QString>

class MdiChild;
class MeasurementArea;
class QAction;
class QStatusBar;
class RecentFiles;

// The measurement windows as documents: "新建", "打开...", "保存", "另存为..." and the recent
// files. A document opens in a window of its own, which shows it without taking the
// instrument's readings until the user checks "接收读数".
class DocumentController : public QObject
{
    Q_OBJECT

public:
    DocumentController(MeasurementArea &windows, QStatusBar *statusBar, QObject *parent = nullptr);

    QAction *newAction() const { return actionNew; }
    QAction *openAction() const { return actionOpen; }
    QAction *saveAction() const { return actionSave; }
    QAction *saveAsAction() const { return actionSaveAs; }
    RecentFiles &recentFiles() const { return *recent; }

    // A new window, numbered as an untitled document, taking the instrument's readings.
    MdiChild *newDocument();
    // Shows the window that has the file, or opens it in a new one; an .xlsx workbook is
    // imported instead.
    bool openPath(const QString &path);
    bool save(MdiChild *window);
    bool saveAs(MdiChild *window);
    bool store(MdiChild *window, const QString &path);
    // Loads a document into a window; false, after saying why, when the file is not one.
    bool load(MdiChild *window, const QString &path);

signals:
    // A workbook was chosen to be opened: its readings are imported into the active window.
    void workbookChosen(const QString &path);

private:
    void updateActions();
    bool storeUnderChosenName(MdiChild *window);

    MeasurementArea &windows;
    QStatusBar *statusBar;
    RecentFiles *recent;
    QAction *actionNew;
    QAction *actionOpen;
    QAction *actionSave;
    QAction *actionSaveAs;
};
