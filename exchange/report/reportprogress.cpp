#include "exchange/report/reportprogress.h"

#include "exchange/report/heapretention.h"
#include "exchange/report/reportrenderer.h"
#include "exchange/report/reporttext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

// How long drawing runs between two passes of the event loop, and how long a report may take
// before the progress dialog shows.
const qint64 SliceMs = 30;
const int ShowAfterMs = 400;

} // namespace

bool drawAllPages(ReportRenderer &renderer, QWidget *parent)
{
    QProgressDialog progress(ReportText::tr("正在生成报告……"), ReportText::tr("取消"), 0,
                             renderer.pagesToDraw(), parent);
    progress.setWindowTitle(ReportText::tr("报告"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(ShowAfterMs);
    progress.setAutoReset(false);
    progress.setAutoClose(false);

    const HeapRetention heap;
    QElapsedTimer slice;
    slice.start();
    while (!renderer.finished()) {
        renderer.drawNextPage();
        if (slice.elapsed() < SliceMs && !renderer.finished())
            continue;
        // setValue shows the dialog once the report is seen to take long enough.
        progress.setValue(renderer.pagesDrawn());
        // Until the dialog shows, its modality does not keep the user from starting something
        // else meanwhile: input waits for the next pass instead.
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        if (progress.wasCanceled())
            return false;
        slice.restart();
    }
    return true;
}
