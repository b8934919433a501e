/*
 * Lays equally sized pages in one column and paints those that cross the viewport, asking the
 * PageDrawer for an image when none is cached. Every zoom change goes through setZoom, which sizes
 * the scroll bars before it moves them, because both page positions and ranges derive from scale.
 * The current page is set either by showPage or, after scrolling, by followScroll from the middle
 * of the view. The flag moving lets scrollContentsBy tell the view's own scrolling from the
 * user's, and placed holds a requested page until the user scrolls vertically.
 */
#include "exchange/report/reportpageview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Zooming in and out undo each other except at a bound: from 3.5, in stops at 4 and out then gives
// 3.2.
const qreal ZoomStep = 1.25;
const qreal MinZoom = 0.25;
const qreal MaxZoom = 4;
// Pages kept drawn beyond those in view, for going back and forth, and the memory they may
// take: at the largest zoom a page alone takes tens of megabytes.
const int SparePages = 2;
const qsizetype SpareBytes = 48 * 1024 * 1024;
const QColor PageShadow(0, 0, 0, 60);

} // namespace

ReportPageView::ReportPageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Always there, so that fitting the width never makes it appear and take the width away.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

// The images are dropped because they came from the earlier drawer. The current page is clamped
// without a signal, so a caller that shows it has to read currentPage afterwards. setZoom must
// precede showPage, as it sets the scroll range in which the page is placed.
void ReportPageView::setPages(int pages, const QSizeF &paperMm, PageDrawer drawer)
{
    count = pages;
    paper = paperMm;
    draw = std::move(drawer);
    drawn.clear();
    current = qBound(0, current, qMax(0, count - 1));
    setZoom(scale, fitting);
    showPage(current);
}

QSize ReportPageView::pageSize() const
{
    // A4 at 96 dots per inch and scale 1 gives 210 / 25.4 * 96, rounded to 794, by 1123 pixels.
    return QSize(qRound(paper.width() / 25.4 * logicalDpiX() * scale),
                 qRound(paper.height() / 25.4 * logicalDpiY() * scale));
}

QRect ReportPageView::pageRect(int page) const
{
    const QSize size = pageSize();
    // A page narrower than the view is centred; a wider one starts one Gap in and is shifted by
    // the horizontal scroll bar.
    const int left =
        qMax(Gap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const int top = Gap + page * pageStep() - verticalScrollBar()->value();
    return QRect(QPoint(left, top), size);
}

void ReportPageView::showPage(int page)
{
    if (count == 0)
        return;
    page = qBound(0, page, count - 1);
    moving = true;
    // This puts the gap above the page at the top of the view. Setting the value calls
    // scrollContentsBy at once, where moving keeps it from clearing placed.
    verticalScrollBar()->setValue(page * pageStep());
    moving = false;
    // At the end of the document the page asked for may not reach the middle of the view; it
    // stays the current page until the view moves.
    placed = true;
    if (page != current) {
        current = page;
        emit currentPageChanged(current);
    }
    viewport()->update();
}

void ReportPageView::setFit(Fit fit)
{
    setZoom(scale, fit);
}

void ReportPageView::zoomIn()
{
    setZoom(scale * ZoomStep, Fit::None);
}

void ReportPageView::zoomOut()
{
    setZoom(scale / ZoomStep, Fit::None);
}

// The zoom passed in counts for Fit::None; the other fits compute their own from the viewport.
void ReportPageView::setZoom(qreal zoom, Fit fit)
{
    const bool refitted = fit != fitting;
    fitting = fit;
    // Before setPages gives a paper size the fit is just remembered, since there is nothing to
    // divide by.
    if (paper.isEmpty())
        return;
    const qreal paperWidth = paper.width() / 25.4 * logicalDpiX();
    const qreal paperHeight = paper.height() / 25.4 * logicalDpiY();
    const qreal roomWidth = viewport()->width() - 2 * Gap;
    const qreal roomHeight = viewport()->height() - 2 * Gap;
    if (fit == Fit::Width)
        zoom = roomWidth / paperWidth;
    else if (fit == Fit::Page)
        zoom = qMin(roomWidth / paperWidth, roomHeight / paperHeight);
    // A fitted zoom is bounded too, so in a very small view the page may still be larger than the
    // room.
    zoom = qBound(MinZoom, zoom, MaxZoom);

    // What lies in the middle of the view stays there.
    const qreal middle =
        (verticalScrollBar()->value() + viewport()->height() / 2.0 - Gap) / pageStep();
    // The middle was measured in page steps at the old scale, so scale may change only after it.
    // An unchanged zoom keeps the drawn images.
    const bool rescaled = !qFuzzyCompare(zoom, scale);
    scale = zoom;
    if (rescaled)
        drawn.clear();
    // The new range has to be set first, or the new value would be cut to the old one. Setting the
    // range can itself scroll, so moving covers both steps.
    moving = true;
    updateScrollBars();
    verticalScrollBar()->setValue(
        placed ? current * pageStep()
               : qRound(middle * pageStep() + Gap - viewport()->height() / 2.0));
    moving = false;
    // scrollContentsBy skipped this while moving was set.
    if (!placed)
        followScroll();
    viewport()->update();
    if (rescaled || refitted)
        emit zoomChanged(scale);
}

void ReportPageView::updateScrollBars()
{
    const QSize size = pageSize();
    // One gap lies above each page and one below the last: three pages 1123 high take 3 * 1139 +
    // 16 = 3433 pixels.
    const int height = count * pageStep() + Gap;
    const int width = size.width() + 2 * Gap;
    verticalScrollBar()->setRange(0, qMax(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(qMax(1, size.height() / 20));
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(qMax(1, size.width() / 20));
}

void ReportPageView::scrollContentsBy(int, int dy)
{
    // Sideways scrolling leaves the current page as it was.
    if (dy != 0 && !moving) {
        placed = false;
        followScroll();
    }
    viewport()->update();
}

void ReportPageView::followScroll()
{
    if (count == 0)
        return;
    // Measured from the top of page 0, so the division gives the page; the gap below a page counts
    // as part of it.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - Gap;
    const int page = qBound(0, middle / pageStep(), count - 1);
    if (page != current) {
        current = page;
        emit currentPageChanged(current);
    }
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A fitted zoom is worked out again for the new size; with Fit::None the scale stays and the
    // ranges are renewed.
    setZoom(scale, fitting);
}

void ReportPageView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home)
        showPage(0);
    else if (event->key() == Qt::Key_End)
        showPage(count - 1);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void ReportPageView::wheelEvent(QWheelEvent *event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One event is one zoom step, however large its delta.
    if (event->angleDelta().y() > 0)
        zoomIn();
    else if (event->angleDelta().y() < 0)
        zoomOut();
    event->accept();
}

const QImage &ReportPageView::pageImage(int page)
{
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        if (drawn.at(i).page == page) {
            // Moving a hit to the front keeps the list in order of use, which the trimming in
            // paintEvent relies on.
            drawn.move(i, 0);
            return drawn.first().image;
        }
    }
    const qreal ratio = devicePixelRatioF();
    // Drawn in device pixels: at a ratio of 2, a page of 794 by 1123 becomes 1588 by 2246. The
    // ratio is set on the image afterwards, so the drawer works in plain pixels.
    QImage image = draw(page, pageSize() * ratio);
    image.setDevicePixelRatio(ratio);
    drawn.prepend({page, std::move(image)});
    return drawn.first().image;
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    if (count == 0 || !draw)
        return;
    QPainter painter(viewport());
    const int top = verticalScrollBar()->value();
    const int first = qBound(0, (top - Gap) / pageStep(), count - 1);
    const int last = qBound(first, (top + viewport()->height() - Gap) / pageStep(), count - 1);
    int shown = 0;
    for (int page = first; page <= last; ++page) {
        const QRect rect = pageRect(page);
        // The range can include a page of which just the gap below is in view; skipping it avoids
        // drawing its image.
        if (!rect.intersects(viewport()->rect()))
            continue;
        painter.fillRect(rect.translated(3, 3), PageShadow);
        painter.drawImage(rect, pageImage(page));
        ++shown;
    }
    // The pages just drawn lead the list; of the others only a few stay.
    qsizetype spareBytes = 0;
    // With two pages shown, entries 2 and 3 may stay and the list is cut at 4, or sooner where the
    // running total passes SpareBytes.
    for (qsizetype i = shown; i < drawn.size(); ++i) {
        spareBytes += drawn.at(i).image.sizeInBytes();
        if (i >= shown + SparePages || spareBytes > SpareBytes) {
            drawn.resize(i);
            break;
        }
    }
}
