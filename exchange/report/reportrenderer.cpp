/*
 * Steps one QPainter through the pages of a report: begin() first, then drawNextPage() until
 * finished(), then end().
 */
#include "exchange/report/reportrenderer.h"

#include <QPagedPaintDevice>

ReportRenderer::ReportRenderer(const ReportContent &content, QPagedPaintDevice *device)
    : device(device), layout(content, device), pages(layout)
{}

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
    // Opening the painter already starts page one, so asking for a page here would leave a blank
    // sheet in front.
    if (drawn > 0)
        device->newPage();
    pages.drawPage(painter, drawn++);
}

bool ReportRenderer::end()
{
    return painter.end();
}
