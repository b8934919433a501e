#include "exchange/report/reportexport.h"

#include "common/prompts.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportpreview.h"
#include "exchange/report/reporttext.h"
#include "exchange/report/reportwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The PDF file chosen for the report, ".pdf" added when missing; empty when the user cancelled.
QString askReportPath(QWidget *parent, const QDateTime &made)
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.parent = parent;
    request.caption = ReportText::tr("导出报告");
    request.directory = ReportLayout::title() + made.toString(QStringLiteral("-yyyyMMdd-hhmm")) +
                        QStringLiteral(".pdf");
    request.filter = ReportText::tr("PDF 文件 (*.pdf)");
    QString path = Prompts::current().fileName(request);
    if (path.isEmpty() || path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return path;
    path += QLatin1String(".pdf");
    // The save dialog asked about replacing the name it was given, not about this one.
    if (!QFileInfo::exists(path))
        return path;
    MessageRequest replace;
    replace.icon = QMessageBox::Question;
    replace.parent = parent;
    replace.title = ReportText::tr("导出报告");
    replace.text = ReportText::tr("%1 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(path));
    replace.buttons = QMessageBox::Yes | QMessageBox::No;
    replace.defaultButton = QMessageBox::No;
    replace.escapeButton = QMessageBox::No;
    return Prompts::current().message(replace) == QMessageBox::Yes ? path : QString();
}

} // namespace

void exportReport(QWidget *parent, const ReportSource &source)
{
    const std::optional<ReportInfo> info = askReportInfo(parent);
    if (!info)
        return;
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
    ReportPreview preview(std::move(*made), parent);
    preview.exec();
}
