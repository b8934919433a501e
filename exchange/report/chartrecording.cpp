#include "exchange/report/chartrecording.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPicture>
#include <qcustomplot.h>

#include <memory>

QSize chartRecordingSize(const QSizeF &sizeMm)
{
    const QPicture picture;
    return QSize(qRound(sizeMm.width() / 25.4 * picture.logicalDpiX()),
                 qRound(sizeMm.height() / 25.4 * picture.logicalDpiY()));
}

ChartPainter recordChart(QCustomPlot &plot, const QSizeF &sizeMm)
{
    auto picture = std::make_shared<QPicture>();
    const QSize size = chartRecordingSize(sizeMm);
    {
        QCPPainter painter(picture.get());
        // Drawn for a vector device: coordinates are not snapped to the recorded pixels.
        painter.setMode(QCPPainter::pmVectorized);
        plot.toPainter(&painter, size.width(), size.height());
    }
    return [picture, size](QPainter &painter, const QRectF &rect) {
        // A picture played on a device of another resolution is scaled by the ratio of the
        // two resolutions; the scale here maps the recorded size onto the rectangle on top.
        const qreal dpiX = painter.device()->logicalDpiX();
        const qreal dpiY = painter.device()->logicalDpiY();
        painter.save();
        painter.translate(rect.topLeft());
        painter.scale(rect.width() / size.width() * picture->logicalDpiX() / dpiX,
                      rect.height() / size.height() * picture->logicalDpiY() / dpiY);
        painter.drawPicture(0, 0, *picture);
        painter.restore();
    };
}
