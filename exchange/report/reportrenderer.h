#pragma once

#include "exchange/report/reportcontent.h"
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportpainter.h"

#include <QPainter>

class QPagedPaintDevice;

// Draws a report on a paged device, a PDF writer or a printer alike, one page a step, so that
// whoever drives it can let the event loop run and stop between pages. The layout is made in
// the constructor; the content must outlive the renderer.
class ReportRenderer
{
public:
    ReportRenderer(const ReportContent &content, QPagedPaintDevice *device);

    int pageCount() const { return layout.pageCount(); }
    int pagesDrawn() const { return drawn; }
    bool finished() const { return drawn == layout.pageCount(); }

    // Opens the painter on the device; false when the device refuses it.
    bool begin();
    void drawNextPage();
    // Closes the painter, which finishes the device's output; false when that fails.
    bool end();

private:
    QPagedPaintDevice *device;
    ReportLayout layout;
    ReportPainter pages;
    QPainter painter;
    int drawn = 0;
};
