/*
 * Offers the export and preview actions for the active window. Triggering either one picks the
 * window active at that moment, wraps it in a report source and hands that to the export or
 * preview code, which calls it after its dialogs. The actions are enabled only while some window
 * is active.
 */
#include "exchange/report/reportcontroller.h"

#include "exchange/report/readingsreport.h"
#include "exchange/report/reportexport.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "params/singleton.h"

#include <QAction>
#include <QPointer>

ReportSource ReportController::reportOf(MdiChild *child) const
{
    // The dialogs run before this is called and the window may be destroyed meanwhile, so it is
    // held by a guarded pointer. The calibration lookup is copied in here: setting another one
    // later does not reach sources already made.
    return [window = QPointer<MdiChild>(child), lookup = calibration](
               const ReportInfo &info, const QDateTime &made) -> std::optional<ReportContent> {
        if (!window)
            return std::nullopt;
        return readingsReport(window->session().readings(), info, Singleton::instance()->tolerance,
                              made, window->session().mode(), lookup);
    };
}

ReportController::ReportController(MeasurementArea &windows, QObject *parent)
    : QObject(parent), windows(windows)
{
    actionExport = new QAction(tr("导出报告..."), this);
    actionExport->setStatusTip(tr("将本窗口的检验报告导出为 PDF"));
    connect(actionExport, &QAction::triggered, this, [this] {
        if (MdiChild *window = this->windows.activeWindow())
            exportReport(this->windows.dialogParent(), reportOf(window));
    });

    actionPreview =
        new QAction(QIcon::fromTheme("document-print-preview"), tr("打印预览..."), this);
    actionPreview->setStatusTip(tr("预览并打印本窗口的检验报告"));
    connect(actionPreview, &QAction::triggered, this, [this] {
        if (MdiChild *window = this->windows.activeWindow())
            previewReport(this->windows.dialogParent(), reportOf(window));
    });

    connect(&windows, &MeasurementArea::activeWindowChanged, this,
            &ReportController::updateActions);
    // The signal tells of later changes only, so the starting state is set here.
    updateActions();
}

void ReportController::updateActions()
{
    const bool has = windows.activeWindow() != nullptr;
    actionExport->setEnabled(has);
    actionPreview->setEnabled(has);
}
