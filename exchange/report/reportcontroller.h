#pragma once

#include <QObject>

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

private:
    void updateActions();

    MeasurementArea &windows;
    QAction *actionExport;
    QAction *actionPreview;
};
