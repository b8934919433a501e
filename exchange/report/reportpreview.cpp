/*
 * Shows a report as it will print and sends it to the printer, using one ReportRenderer for the
 * page count and the drawing. The view asks pageImage for the pages it needs, and its signals keep
 * the tool bar in step, while the tool bar's actions go back to the view. Signals of the page
 * number box are blocked whenever the code sets it, which keeps the two from driving each other.
 * Printing builds a new renderer for the settings chosen in the dialog, and that one then replaces
 * the renderer on show.
 */
#include "exchange/report/reportpreview.h"

#include "common/prompts.h"
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportpageview.h"
#include "exchange/report/reportprogress.h"
#include "exchange/report/reportrenderer.h"
#include "exchange/report/reportstyle.h"
#include "exchange/report/reporttext.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreview::ReportPreview(ReportContent report, QWidget *parent)
    : QDialog(parent), content(std::move(report)), printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(ReportText::tr("打印预览"));
    // Set before the renderer is made, since the report is laid out for the printer's page.
    printer.setPageLayout(ReportStyle::pageLayout());
    printer.setDocName(ReportLayout::title(content));
    printer.setCreator(content.program);

    view = new ReportPageView(this);
    view->setObjectName(QStringLiteral("pageView"));
    view->setAccessibleName(tr("报告页面"));
    // The layout must exist before setUpToolBar, which adds the bar through layout(). The view is
    // added after the bar and so lies below it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QToolBar *bar = setUpToolBar();
    layout->addWidget(view);
    // Connected once the tool bar exists, as both slots write to its widgets, and before
    // showRenderer gives the view its pages.
    connect(view, &ReportPageView::currentPageChanged, this, &ReportPreview::pageChanged);
    connect(view, &ReportPageView::zoomChanged, this, &ReportPreview::zoomChanged);

    showRenderer(std::make_unique<ReportRenderer>(content, &printer));

    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With 1920 by 1040 available and a tool bar 700 wide, the dialog becomes 1040 by 936.
    const QRect room = screen->availableGeometry();
    // Taller than wide, as a page is, but wide enough for the tool bar with its page count.
    resize(qMin(room.width() * 4 / 5, qMax(room.height(), bar->sizeHint().width())),
           room.height() * 9 / 10);
}

// Defined here, where ReportRenderer is a complete type, as destroying the owned renderer
// requires.
ReportPreview::~ReportPreview() = default;

// Needs the view and the dialog's layout to be there already: it connects to the one and adds the
// bar to the other.
QToolBar *ReportPreview::setUpToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout()->addWidget(bar);
    const auto add = [this, bar](const char *name, const char *icon, const QString &text) {
        QAction *action = bar->addAction(QIcon::fromTheme(QLatin1String(icon)), text);
        action->setObjectName(QLatin1String(name));
        return action;
    };

    previousAction = add("previousPageAction", "go-previous", tr("上一页"));
    connect(previousAction, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    pageNumber = new QSpinBox(bar);
    pageNumber->setObjectName(QStringLiteral("pageNumber"));
    pageNumber->setAccessibleName(tr("页码"));
    // The page is shown once the number is complete, not at each digit typed.
    pageNumber->setKeyboardTracking(false);
    // The box counts from 1, the view from 0.
    connect(pageNumber, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    bar->addWidget(pageNumber);
    pageTotal = new QLabel(bar);
    pageTotal->setObjectName(QStringLiteral("pageTotal"));
    pageTotal->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(pageTotal);
    nextAction = add("nextPageAction", "go-next", tr("下一页"));
    connect(nextAction, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    bar->addSeparator();

    // Checked while the view keeps the page fitted, whatever changed the zoom.
    QAction *fitWidth = add("fitWidthAction", "zoom-fit-width", tr("适合宽度"));
    QAction *fitPage = add("fitPageAction", "zoom-fit-best", tr("适合页面"));
    const auto showFit = [this, fitWidth, fitPage] {
        fitWidth->setChecked(view->fit() == ReportPageView::Fit::Width);
        fitPage->setChecked(view->fit() == ReportPageView::Fit::Page);
    };
    for (const auto &[action, fit] : {std::pair{fitWidth, ReportPageView::Fit::Width},
                                      std::pair{fitPage, ReportPageView::Fit::Page}}) {
        // The handler below is on triggered, which setChecked does not emit, so showFit can set
        // the marks without choosing a fit again.
        action->setCheckable(true);
        // Pressing a checked one leaves it checked: the page stays fitted.
        connect(action, &QAction::triggered, this, [this, fit = fit, showFit] {
            view->setFit(fit);
            // Pressing a checked action has just unchecked it, and the view sends no zoomChanged
            // when neither zoom nor fit changes, so the marks are set here as well.
            showFit();
        });
    }
    // Zooming by step ends the fit, and this clears both marks then.
    connect(view, &ReportPageView::zoomChanged, this, showFit);
    showFit();
    QAction *zoomOut = add("zoomOutAction", "zoom-out", tr("缩小"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, view, &ReportPageView::zoomOut);
    zoomText = new QLabel(bar);
    zoomText->setObjectName(QStringLiteral("zoomText"));
    zoomText->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(zoomText);
    QAction *zoomIn = add("zoomInAction", "zoom-in", tr("放大"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, view, &ReportPageView::zoomIn);
    bar->addSeparator();

    QAction *printAction = add("printAction", "document-print", tr("打印..."));
    printAction->setShortcut(QKeySequence::Print);
    connect(printAction, &QAction::triggered, this, &ReportPreview::print);
    return bar;
}

int ReportPreview::pageCount() const
{
    return view->pageCount();
}

int ReportPreview::currentPage() const
{
    return view->currentPage();
}

void ReportPreview::showPage(int page)
{
    view->showPage(page);
}

// Replaces the pages on show: the renderer first, since the view's drawer uses whichever is
// current, then the number box, then the view, which forgets its old images.
void ReportPreview::showRenderer(std::unique_ptr<ReportRenderer> laidOut)
{
    renderer = std::move(laidOut);
    const int count = renderer->pageCount();
    {
        // A smaller range can change the value, and that would send the view to a page while it
        // still holds the old count.
        const QSignalBlocker quiet(pageNumber);
        pageNumber->setRange(1, count);
    }
    pageTotal->setText(tr("共 %1 页").arg(count));
    // The view gets the whole sheet, margins included, not just the printable area.
    view->setPages(count, printer.pageLayout().fullRect(QPageLayout::Millimeter).size(),
                   [this](int page, const QSize &size) { return pageImage(page, size); });
    // The view may keep its page and zoom without a signal, yet the page total may differ, so the
    // tool bar is brought up to date directly.
    pageChanged(view->currentPage());
    zoomChanged(view->zoom());
}

// Draws a page in printer coordinates on an image of the size asked for, so line breaks and
// positions are those of the printed page at any zoom.
QImage ReportPreview::pageImage(int page, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fonts take their size in pixels from the device's resolution: the printer's, as on paper,
    // scaled down with the rest of the page.
    const int resolution = printer.resolution();
    // Images state their resolution per metre: 1200 dots per inch become 47244.
    const int dotsPerMetre = qRound(resolution / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    const QPageLayout paper = printer.pageLayout();
    const QRect full = paper.fullRectPixels(resolution);
    const QRect printable = paper.paintRectPixels(resolution);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Maps the full sheet in printer pixels to the image: a sheet 9921 wide on an image of 794 is
    // scaled by about 0.08.
    painter.scale(qreal(size.width()) / full.width(), qreal(size.height()) / full.height());
    // The renderer's origin is the corner of the printable area, so the margins are added here.
    // Coming after the scale, the shift counts in printer pixels.
    painter.translate(printable.topLeft() - full.topLeft());
    renderer->drawPage(painter, page);
    return image;
}

void ReportPreview::pageChanged(int page)
{
    // Without this, scrolling on to another page would call showPage through the number box and
    // pull the view to that page's top.
    const QSignalBlocker quiet(pageNumber);
    pageNumber->setValue(page + 1);
    previousAction->setEnabled(page > 0);
    // Pages count from 0: with five pages, page 4 is the last and the action is disabled.
    nextAction->setEnabled(page + 1 < pageCount());
}

void ReportPreview::zoomChanged(qreal zoom)
{
    // A zoom of 0.853 shows as 85%; the second percent sign is plain text.
    zoomText->setText(QStringLiteral("%1%").arg(qRound(zoom * 100)));
}

void ReportPreview::print()
{
    // If the dialog is not accepted, nothing is printed and the pages on show stay.
    if (!Prompts::current().printDialog({this, &printer, pageCount()}))
        return;
    // Laid out afresh for the printer as the dialog left it: another printer or paper gives
    // other pages, and the preview shows those from now on.
    auto job = std::make_unique<ReportRenderer>(content, &printer);
    // The printer counts pages from 1 and the renderer from 0, so 3 to 5 become 2 to 4. A first
    // page of 0 means that no range was set, and no pages are selected then.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        job->selectPages(printer.fromPage() - 1, printer.toPage() - 1);
    else if (printer.printRange() == QPrinter::CurrentPage)
        job->selectPages(currentPage(), currentPage());
    if (!job->begin()) {
        Prompts::warning(this, tr("打印失败"), tr("打印机未能开始打印。"));
    } else if (!drawAllPages(*job, this)) {
        // A spooler takes what was drawn when the painter ends unless the printer can abort the
        // job; a file printed to would keep the pages drawn and pass for the whole report.
        printer.abort();
        // Comes after the abort, which has to reach the printer while the job is still being
        // painted.
        job->end();
        // The file is removed after the job has ended and so is no longer being written. This
        // applies to PDF output with a file name; other output leaves no file known here.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
    } else if (!job->end()) {
        // Drawing every page is not yet success: ending the job can still fail, and that is
        // reported separately from a failed start.
        Prompts::warning(this, tr("打印失败"), tr("打印未能完成。"));
    }
    // Reached after a failed or stopped job too, because the dialog has already changed the
    // printer that pageImage reads its resolution and paper from.
    showRenderer(std::move(job));
}
