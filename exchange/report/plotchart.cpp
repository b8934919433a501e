#include "exchange/report/plotchart.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPicture>
#include <qcustomplot.h>

#include <memory>

ChartPainter plotChart(QCustomPlot &plot, const QSizeF &sizeMm)
{
    auto picture = std::make_shared<QPicture>();
    const int width = qRound(sizeMm.width() / 25.4 * picture->logicalDpiX());
    const int height = qRound(sizeMm.height() / 25.4 * picture->logicalDpiY());
    {
        QCPPainter painter(picture.get());
        // Drawn for a vector device: coordinates are not snapped to the recorded pixels.
        painter.setMode(QCPPainter::pmVectorized);
        plot.toPainter(&painter, width, height);
    }
    return [picture, width, height](QPainter &painter, const QRectF &rect) {
        // A picture played on a device of another resolution is scaled by the ratio of the
        // two resolutions; the scale here maps the recorded size onto the rectangle on top.
        const qreal dpiX = painter.device()->logicalDpiX();
        const qreal dpiY = painter.device()->logicalDpiY();
        painter.save();
        painter.translate(rect.topLeft());
        painter.scale(rect.width() / width * picture->logicalDpiX() / dpiX,
                      rect.height() / height * picture->logicalDpiY() / dpiY);
        painter.drawPicture(0, 0, *picture);
        painter.restore();
    };
}
