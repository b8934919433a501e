#include "app/mainwindow.h"

#include "exchange/report/plotchart.h"
#include "exchange/report/readingsreport.h"
#include "exchange/report/reportexport.h"
#include "exchange/report/reportstyle.h"
#include "measure/mdichild.h"
#include "params/singleton.h"

#include <QPointer>

namespace {

// The report of a window as it is when the inspector has answered the dialogs: its readings,
// the tolerance in force and its chart as it is drawn then.
ReportSource windowReport(MdiChild *child)
{
    return [window = QPointer<MdiChild>(child)](
               const ReportInfo &info, const QDateTime &made) -> std::optional<ReportContent> {
        if (!window)
            return std::nullopt;
        window->settle();
        ReportContent content =
            readingsReport(window->readings(), info, Singleton::instance()->tolerance, made);
        content.chart = plotChart(*window->chart(), ReportStyle::chartSizeMm());
        return content;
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
