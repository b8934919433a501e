#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

class QPaintDevice;
class QPainter;

// Text that may take several lines: broken between words where it can, anywhere where a word
// is wider than the room, and at the line breaks it holds. Lines are lineHeight apart.
class WrappedText
{
public:
    WrappedText(const QString &text, const QFont &font, const QPaintDevice *device, qreal width,
                qreal lineHeight, Qt::Alignment alignment = Qt::AlignLeft);

    int lineCount() const { return layout.lineCount(); }
    qreal widestLine() const;
    // Draws lines [first, last) with the top of line first at topLeft.
    void draw(QPainter &painter, QPointF topLeft, int first, int last) const;
    void draw(QPainter &painter, QPointF topLeft) const { draw(painter, topLeft, 0, lineCount()); }

private:
    QTextLayout layout;
    qreal lineHeight;
};
