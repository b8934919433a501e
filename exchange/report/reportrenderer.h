#pragma once

#include "exchange/report/reportcontent.h"
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportpainter.h"

#include <QPainter>

class QPagedPaintDevice;

// Draws a report laid out for a paged device, a PDF writer or a printer alike: onto the device
// one page a step, so that whoever drives it can let the event loop run and stop between pages,
// or any one page onto any painter, as a preview shows it. The layout is made in the
// constructor; the content must outlive the renderer.
class ReportRenderer
{
public:
    ReportRenderer(const ReportContent &content, QPagedPaintDevice *device);

    int pageCount() const { return layout.pageCount(); }
    // Puts only pages [first, last] on the device, as a printed page range does; all of them
    // unless told.
    void selectPages(int first, int last);
    int pagesToDraw() const { return lastPage - firstPage + 1; }
    int pagesDrawn() const { return drawn; }
    bool finished() const { return drawn == pagesToDraw(); }

    // Opens the painter on the device; false when the device refuses it.
    bool begin();
    void drawNextPage();
    // Closes the painter, which finishes the device's output; false when that fails.
    bool end();

    // Draws a page on a painter whose coordinates are the device's printable area, in the
    // device's pixels.
    void drawPage(QPainter &painter, int page) { pages.drawPage(painter, page); }

private:
    QPagedPaintDevice *device;
    ReportLayout layout;
    ReportPainter pages;
    QPainter painter;
    int firstPage = 0;
    int lastPage = 0;
    int drawn = 0;
};
