/*
 * Puts the selected pages on the device one call at a time, between begin, which opens the
 * painter, and end, which closes it.
 */
#include "exchange/report/reportrenderer.h"

#include <QPagedPaintDevice>

ReportRenderer::ReportRenderer(const ReportContent &content, QPagedPaintDevice *device)
    : device(device), layout(content, device), pages(layout), lastPage(layout.pageCount() - 1)
{}

void ReportRenderer::selectPages(int first, int last)
{
    firstPage = qBound(0, first, pageCount() - 1);
    lastPage = qBound(firstPage, last, pageCount() - 1);
}

bool ReportRenderer::begin()
{
    drawn = 0;
    if (!painter.begin(device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    return true;
}

void ReportRenderer::drawNextPage()
{
    // An opened device already stands on its first page; a break here would print a blank one.
    if (drawn > 0)
        device->newPage();
    pages.drawPage(painter, firstPage + drawn++);
}

bool ReportRenderer::end()
{
    return painter.end();
}
