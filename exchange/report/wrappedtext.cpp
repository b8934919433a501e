/*
 * Breaks a text into lines once, in the constructor, and afterwards only measures or draws them.
 * The lines sit on a fixed grid of lineHeight, so a range of them can be drawn on its own and a
 * long text continued elsewhere.
 */
#include "exchange/report/wrappedtext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace {

// QTextLayout breaks at a line separator, not at a newline. The pair \r\n goes first, or it would
// turn into two breaks.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

WrappedText::WrappedText(const QString &text, const QFont &font, const QPaintDevice *device,
                         qreal width, qreal lineHeight, Qt::Alignment alignment)
    : layout(withLineSeparators(text), font, device), lineHeight(lineHeight)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = lineHeight - QFontMetricsF(font, device).height();
    layout.beginLayout();
    for (int row = 0;; ++row) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Has to precede the next createLine(), which starts where this width ends the line.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, row * lineHeight + leading / 2));
    }
    layout.endLayout();
}

qreal WrappedText::widestLine() const
{
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
    return widest;
}

void WrappedText::draw(QPainter &painter, QPointF topLeft, int first, int last) const
{
    // Lines keep their place in the whole text, so the origin moves up by the lines left out: for
    // first = 3 and a height of 20, by 60.
    const QPointF origin = topLeft - QPointF(0, first * lineHeight);
    for (int i = first; i < last && i < layout.lineCount(); ++i)
        layout.lineAt(i).draw(&painter, origin);
}
