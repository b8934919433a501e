#include "app/mainwindow.h"

#include "common/prompts.h"
#include "exchange/sheetrecords.h"
#include "measure/mdichild.h"

#include <QDir>
#include <QPointer>
#include <QStatusBar>

namespace {

constexpr int ImportCancelledMs = 3000;

} // namespace

void MainWindow::importExcelWithQXlsx(QTableWidget *table)
{
    Q_UNUSED(table);
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = tr("选择Excel文件");
    request.filter = tr("Excel 文件 (*.xlsx)");
    const QString path = Prompts::current().fileName(request);
    if (!path.isEmpty())
        importWorkbook(path);
}

void MainWindow::importWorkbook(const QString &path)
{

    // Everything is read and checked before the windows are asked to drop their data: a file
    // that cannot be imported never costs the user a table.
    const WorkbookImport imported = importWorkbookReadings(path);
    const QString problem = imported.error;
    if (!problem.isEmpty()) {
        Prompts::warning(nullptr, tr("导入失败"),
                         tr("无法导入文件 %1。\n%2").arg(QDir::toNativeSeparators(path), problem));
        return;
    }

    // Every window that holds readings is asked before any is cleared: one refusal keeps them
    // all as they are, and an empty window has nothing to lose.
    // A question runs an event loop, in which a window may be closed.
    QList<QPointer<MdiChild>> windows;
    for (MdiChild *window : measurementWindows())
        windows.append(window);
    for (const QPointer<MdiChild> &window : std::as_const(windows)) {
        if (window && !window->consentToClear()) {
            statusBar()->showMessage(tr("导入已取消"), ImportCancelledMs);
            return;
        }
    }
    windows.removeAll(nullptr);
    for (MdiChild *window : std::as_const(windows))
        window->resetTables();
    // The readings reach every window as the instrument's do, marked as coming from a workbook.
    for (MdiChild *window : std::as_const(windows))
        window->setIncomingSource(ReadingSource::Import);
    const SheetReadings &readings = imported.readings;
    for (qsizetype i = 0; i < readings.size(); ++i)
        emit requestMdiChildAddRecord(QString(), readings.dateTime(i), readings.angle(i),
                                      readings.temperature(i), readings.gloss(i));
    for (MdiChild *window : std::as_const(windows))
        window->setIncomingSource(ReadingSource::Instrument);
}
