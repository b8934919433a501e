/*
 * Runs the two user commands of a report, from the information dialog to the finished PDF or
 * preview. Both ask the inspector first and call the report source only afterwards, so the
 * readings are those held once the dialogs have closed. An empty answer at any step ends the
 * command quietly.
 */
#include "exchange/report/reportexport.h"

#include "common/prompts.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportpreview.h"
#include "exchange/report/reporttext.h"
#include "exchange/report/reportwriter.h"

#include <QDateTime>
#include <QDir>

namespace {

// The PDF file chosen for the report, ".pdf" added when missing; empty when the user cancelled.
QString askReportPath(QWidget *parent, const QDateTime &made)
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.parent = parent;
    request.caption = ReportText::tr("导出报告");
    // The request's directory also carries the suggested file name, the usual title plus the time:
    // a report made on 2024-05-17 at 10:12 ends in "-20240517-1012.pdf".
    request.directory = ReportLayout::title() + made.toString(QStringLiteral("-yyyyMMdd-hhmm")) +
                        QStringLiteral(".pdf");
    request.filter = ReportText::tr("PDF 文件 (*.pdf)");
    return Prompts::savePath(request, QStringLiteral(".pdf"));
}

} // namespace

void exportReport(QWidget *parent, const ReportSource &source)
{
    const std::optional<ReportInfo> info = askReportInfo(parent);
    if (!info)
        return;
    // Taken once, before the file dialog, so that the suggested name and the report state the same
    // time however long the choice takes.
    const QDateTime made = QDateTime::currentDateTime();
    const QString path = askReportPath(parent, made);
    if (path.isEmpty())
        return;

    const std::optional<ReportContent> content = source(*info, made);
    if (!content)
        return;
    const ReportOutcome outcome = writeReportPdf(*content, path, parent);
    switch (outcome.status) {
    case ReportOutcome::Written:
        Prompts::information(parent, ReportText::tr("信息"),
                             ReportText::tr("报告已导出：") + QDir::toNativeSeparators(path));
        break;
    case ReportOutcome::Failed:
        Prompts::warning(parent, ReportText::tr("导出报告失败"),
                         ReportText::tr("无法写入报告 %1：\n%2")
                             .arg(QDir::toNativeSeparators(path), outcome.error));
        break;
    // The user stopped it, so there is nothing to tell.
    case ReportOutcome::Cancelled:
        break;
    }
}

void previewReport(QWidget *parent, const ReportSource &source)
{
    const std::optional<ReportInfo> info = askReportInfo(parent);
    if (!info)
        return;
    std::optional<ReportContent> made = source(*info, QDateTime::currentDateTime());
    if (!made)
        return;
    // The content is moved into the preview; made must not be read after this.
    ReportPreview preview(std::move(*made), parent);
    preview.exec();
}
