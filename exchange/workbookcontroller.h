#pragma once

#include <QObject>

class MdiChild;
class MeasurementArea;
class QAction;
class QStatusBar;

// The readings of a window to and from Excel workbooks: "导出..." in the File menu and a window's
// "导出" export that window's standard or sample table; a window's "打开" imports a workbook into
// that window alone.
class WorkbookController : public QObject
{
    Q_OBJECT

public:
    WorkbookController(MeasurementArea &windows, QStatusBar *statusBar, QObject *parent = nullptr);

    QAction *exportAction() const { return actionExport; }

    // Asks which table, then where, and writes it.
    void exportFrom(MdiChild *window);
    // Asks for a workbook and imports it into the window.
    void chooseAndImport(MdiChild *window);
    // Reads the workbook whole and checks it before the window is asked whether its readings
    // may go; only then are they replaced.
    void importInto(MdiChild *window, const QString &path);

private:
    MeasurementArea &windows;
    QStatusBar *statusBar;
    QAction *actionExport;
};
