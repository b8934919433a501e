/*
 * Writes a window's trend to a file in one of three formats. Each export asks for a path first and
 * ends silently when it gets none, then takes the window's present analysis or charts, writes them
 * and tells the result in a message.
 */
#include "trends/trendsexport.h"

#include "common/prompts.h"
#include "exchange/report/reportwriter.h"
#include "trends/controlchartview.h"
#include "trends/trendsreport.h"
#include "trends/trendswindow.h"
#include "trends/trendsworkbook.h"

#include <QDateTime>
#include <QDir>
#include <QPixmap>

namespace {

QString askPath(TrendsWindow &window, const QString &caption, const QString &filter,
                const QString &suffix)
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.parent = &window;
    request.caption = caption;
    // The suggested name ends in the current date, hour and minute, so exports made in different
    // minutes do not propose the same file.
    request.directory = TrendsExport::tr("趋势分析") +
                        QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-hhmm")) +
                        suffix;
    request.filter = filter;
    return Prompts::savePath(request, suffix);
}

void tell(TrendsWindow &window, const QString &path, bool written, const QString &error)
{
    if (written)
        Prompts::information(&window, TrendsExport::tr("信息"),
                             TrendsExport::tr("已导出：%1").arg(QDir::toNativeSeparators(path)));
    else
        Prompts::warning(
            &window, TrendsExport::tr("导出失败"),
            TrendsExport::tr("无法写入 %1：\n%2").arg(QDir::toNativeSeparators(path), error));
}

} // namespace

void TrendsExport::pdf(TrendsWindow &window)
{
    const QString path =
        askPath(window, tr("导出 PDF"), tr("PDF 文件 (*.pdf)"), QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    const ReportContent content =
        trendsReport(window.analysis(), window.reportInfo(), window.charts()->valuePlot(),
                     QDateTime::currentDateTime());
    const ReportOutcome outcome = writeReportPdf(content, path, &window);
    // A cancelled write gets no message. Of the other outcomes only Written counts as success.
    if (outcome.status != ReportOutcome::Cancelled)
        tell(window, path, outcome.status == ReportOutcome::Written, outcome.error);
}

void TrendsExport::png(TrendsWindow &window)
{
    const QString path =
        askPath(window, tr("导出 PNG"), tr("PNG 图像 (*.png)"), QStringLiteral(".png"));
    if (path.isEmpty())
        return;
    // Grabbing renders the widget at its present size, so the image is as large as the charts are
    // in the window.
    const QPixmap image = window.charts()->grab();
    // QPixmap::save returns just true or false, so the reason given is a fixed text.
    tell(window, path, image.save(path, "PNG"), tr("无法保存图像。"));
}

void TrendsExport::workbook(TrendsWindow &window)
{
    const QString path =
        askPath(window, tr("导出 Excel"), tr("Excel 工作簿 (*.xlsx)"), QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    QString error;
    // The writer and its error text are arguments of one call. This works because tell takes the
    // text by reference and reads it only after the writer has returned.
    tell(window, path, writeTrendWorkbook(path, window.analysis(), &error), error);
}
