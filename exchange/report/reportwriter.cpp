/*
 * Draws a report into a PDF through a QSaveFile, which replaces the target only on commit, so each
 * early return leaves the old file in place.
 */
#include "exchange/report/reportwriter.h"

#include "common/logcategories.h"
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportprogress.h"
#include "exchange/report/reportrenderer.h"
#include "exchange/report/reportstyle.h"
#include "exchange/report/reporttext.h"

#include <QPdfWriter>
#include <QSaveFile>

ReportOutcome writeReportPdf(const ReportContent &content, const QString &path, QWidget *parent)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {ReportOutcome::Failed, file.errorString()};

    // The page layout must be set before the renderer is built, since its constructor lays the
    // report out for the device. File, writer and renderer are declared so that each is destroyed
    // before the one it writes to.
    QPdfWriter writer(&file);
    writer.setPageLayout(ReportStyle::pageLayout());
    writer.setTitle(ReportLayout::title(content));
    writer.setCreator(content.program);

    ReportRenderer renderer(content, &writer);
    if (!renderer.begin())
        return {ReportOutcome::Failed, file.error() != QFileDevice::NoError
                                           ? file.errorString()
                                           : ReportText::tr("无法开始绘制 PDF")};
    if (!drawAllPages(renderer, parent)) {
        renderer.end();
        file.cancelWriting();
        qCInfo(lcReport) << "report cancelled after" << renderer.pagesDrawn() << "pages:" << path;
        return {ReportOutcome::Cancelled, QString()};
    }
    // Closing the painter writes the end of the PDF, so it has to come before the commit.
    renderer.end();
    if (!file.commit())
        return {ReportOutcome::Failed, file.errorString()};
    qCInfo(lcReport) << "report written," << renderer.pageCount() << "pages:" << path;
    return {ReportOutcome::Written, QString()};
}
