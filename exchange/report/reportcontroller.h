#pragma once

#include "exchange/report/readingsreport.h"
#include "exchange/report/reportexport.h"

#include <QObject>

class MdiChild;
class MeasurementArea;
class QAction;

// The inspection report of the active window: "导出报告..." writes it as a PDF, "打印预览..."
// shows it to be printed.
class ReportController : public QObject
{
    Q_OBJECT

public:
    explicit ReportController(MeasurementArea &windows, QObject *parent = nullptr);

    QAction *exportAction() const { return actionExport; }
    QAction *previewAction() const { return actionPreview; }
    // Where a window that did not note its calibration as it measured has it looked up.
    void setCalibrationLookup(CalibrationLookup lookup) { calibration = std::move(lookup); }
    // The report of the window as it is when the inspector has answered the dialogs: its
    // readings, the tolerance in force and the mode its chart is shown in.
    ReportSource reportOf(MdiChild *window) const;

private:
    void updateActions();

    MeasurementArea &windows;
    QAction *actionExport;
    QAction *actionPreview;
    CalibrationLookup calibration;
};
