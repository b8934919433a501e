#include "app/mainwindow.h"

#include "exchange/report/readingsreport.h"
#include "exchange/report/reportexport.h"
#include "measure/mdichild.h"
#include "params/singleton.h"

#include <QPointer>

namespace {

// The report of a window as it is when the inspector has answered the dialogs: its readings,
// the tolerance in force and the mode its chart is shown in.
ReportSource windowReport(MdiChild *child)
{
    return [window = QPointer<MdiChild>(child)](
               const ReportInfo &info, const QDateTime &made) -> std::optional<ReportContent> {
        if (!window)
            return std::nullopt;
        window->settle();
        return readingsReport(window->readings(), info, Singleton::instance()->tolerance, made,
                              window->measuringMode());
    };
}

} // namespace

void MainWindow::exportReport()
{
    if (MdiChild *child = activeChild())
        ::exportReport(this, windowReport(child));
}

void MainWindow::previewReport()
{
    if (MdiChild *child = activeChild())
        ::previewReport(this, windowReport(child));
}
