/*
 * Turns the placed pieces of a ReportLayout into drawing calls, one page at a time. drawPage hands
 * each piece to the method for its kind and adds the footer last, so positions and page breaks
 * come from the layout and nothing is measured for placement between pieces. Table cells take one
 * of two ways: text that fits on one line is gathered in a GlyphBatch by colour, and the rest is
 * wrapped and drawn at once. The drawing methods set the pen and font they need, because the
 * painter's state carries over from piece to piece.
 */
#include "exchange/report/reportpainter.h"

#include "exchange/report/reporttext.h"

#include <QFontMetricsF>
#include <QPainter>

// The layout and its style are kept by reference, so the layout must outlive the painter.
ReportPainter::ReportPainter(const ReportLayout &layout)
    : layout(layout), style(layout.style()), passed(layout.cellFont()), failed(layout.cellFont()),
      warned(layout.cellFont())
{
    // Every page of a table shows its header again; it is set once.
    for (int part = 0; part < ReportLayout::TableCount; ++part) {
        // The headers are wrapped to the column widths of the geometry, so each table needs a
        // header text for each of its columns.
        const TableGeometry &geometry = layout.geometry(part);
        const QStringList &texts = layout.table(part).headers;
        for (int column = 0; column < geometry.columnCount(); ++column)
            headers[part].push_back(std::make_unique<WrappedText>(
                texts.at(column), style.tableHeaderFont, style.device, geometry.textWidth(column),
                geometry.headerLineHeight, Qt::AlignHCenter));
    }
}

// The page counts from 0. Pieces carry their own top on the page, so drawing one does not depend
// on those before it.
void ReportPainter::drawPage(QPainter &painter, int page)
{
    for (const PagePiece &piece : layout.pieces(page)) {
        switch (piece.kind) {
        case PagePiece::Heading:
            drawHeading(painter, piece);
            break;
        case PagePiece::Fields:
            drawFields(painter, piece);
            break;
        case PagePiece::Caption:
            drawCaption(painter, piece);
            break;
        case PagePiece::Table:
            drawTable(painter, piece);
            break;
        case PagePiece::EmptyTable:
            drawEmptyTable(painter, piece);
            break;
        case PagePiece::Chart:
            drawChart(painter, piece);
            break;
        case PagePiece::Notes:
            drawNotes(painter, piece);
            break;
        case PagePiece::Signatures:
            drawSignatures(painter, piece);
            break;
        }
    }
    drawFooter(painter, page);
}

void ReportPainter::drawHeading(QPainter &painter, const PagePiece &piece)
{
    painter.setPen(Qt::black);
    painter.setFont(style.titleFont);
    const QRectF line(style.body.left(), piece.top, style.body.width(),
                      style.lineHeight(style.titleFont));
    painter.drawText(line, Qt::AlignCenter, ReportLayout::title(layout.content()));
}

void ReportPainter::drawFields(QPainter &painter, const PagePiece &piece)
{
    // Measured for the style's device, so that the label widths are in the same units as the field
    // rectangles.
    const QFontMetricsF labels(style.labelFont, style.device);
    const qreal lineHeight = style.lineHeight(style.textFont);
    painter.setPen(Qt::black);
    for (const ReportField &field : layout.grid(piece.part).fields) {
        // The field's rectangle is relative to its grid; the piece says where the grid lies on
        // this page.
        const QRectF rect = field.rect.translated(0, piece.top);
        // Stays 0 for a field without a label, whose value then takes the full width.
        qreal labelWidth = 0;
        if (!field.label.isEmpty()) {
            const QString label = ReportLayout::labelText(field.label);
            labelWidth = labels.horizontalAdvance(label);
            painter.setFont(style.labelFont);
            painter.drawText(QRectF(rect.left(), rect.top(), labelWidth, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, label);
        }
        // The value wraps in what the label leaves: with a field 400 wide and a label of 90, it
        // gets 310 and is drawn from 90 in, so later lines do not run under the label.
        const WrappedText value(field.value, style.textFont, style.device,
                                rect.width() - labelWidth, lineHeight);
        value.draw(painter, QPointF(rect.left() + labelWidth, rect.top()));
    }
}

void ReportPainter::drawCaption(QPainter &painter, const PagePiece &piece)
{
    QString text = ReportLayout::caption(piece.part, layout.content());
    // Here first tells whether the section began on an earlier page, and the suffix marks the
    // continuation.
    if (piece.first > 0)
        text += ReportText::tr("（续）");
    painter.setPen(Qt::black);
    painter.setFont(style.headingFont);
    const qreal height = style.lineHeight(style.headingFont);
    painter.drawText(QRectF(style.body.left(), piece.top, style.body.width(), height),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    // The rule lies directly under the text line; any further height of the piece stays blank
    // below it.
    painter.setPen(QPen(style.ruleColour, style.mm(0.3)));
    painter.drawLine(QPointF(style.body.left(), piece.top + height),
                     QPointF(style.body.right(), piece.top + height));
}

void ReportPainter::drawTableHeader(QPainter &painter, int part, qreal top)
{
    const TableGeometry &geometry = layout.geometry(part);
    painter.fillRect(QRectF(geometry.left, top, geometry.width, geometry.headerHeight),
                     style.headerFill);
    painter.setPen(Qt::black);
    for (int column = 0; column < geometry.columnCount(); ++column) {
        const WrappedText &header = *headers[part][size_t(column)];
        // Centres the lines in the header: two lines of 20 in a header 60 high start 10 below its
        // top.
        const qreal textTop =
            top + (geometry.headerHeight - header.lineCount() * geometry.headerLineHeight) / 2;
        header.draw(painter, QPointF(geometry.columnLeft.at(column) + geometry.padding, textTop));
    }
}

// Draws the top edge, the given rules, the left edge of each column and the right edge. The bottom
// edge is not added here, so the caller's last rule has to lie at bottom.
void ReportPainter::drawGrid(QPainter &painter, const TableGeometry &geometry, qreal top,
                             qreal bottom, const QList<qreal> &rules)
{
    QList<QLineF> lines;
    lines.reserve(rules.size() + geometry.columnCount() + 3);
    lines.append(QLineF(geometry.left, top, geometry.left + geometry.width, top));
    for (qreal rule : rules)
        lines.append(QLineF(geometry.left, rule, geometry.left + geometry.width, rule));
    for (qreal left : geometry.columnLeft)
        lines.append(QLineF(left, top, left, bottom));
    lines.append(
        QLineF(geometry.left + geometry.width, top, geometry.left + geometry.width, bottom));
    painter.setPen(QPen(style.ruleColour, style.mm(0.15)));
    painter.drawLines(lines);
}

// Draws the rows [first, last) under a header of their own, so a table split over pages shows its
// header on each. Row tops are summed from the geometry's row heights, starting at the first row
// of this piece.
void ReportPainter::drawTable(QPainter &painter, const PagePiece &piece)
{
    const ReportTable &table = layout.table(piece.part);
    const TableGeometry &geometry = layout.geometry(piece.part);
    const CellTextFont &cells = layout.cellFont();
    const QFontMetricsF metrics(style.tableFont, style.device);
    // The distance from the top of a text line to its baseline. With a line of 24, a font height
    // of 20 and an ascent of 16 it is 2 + 16 = 18.
    const qreal baseline = (geometry.lineHeight - metrics.height()) / 2 + metrics.ascent();

    drawTableHeader(painter, piece.part, piece.top);
    // Begins with the line under the header; each row then adds the line below itself, the last of
    // which closes the grid.
    QList<qreal> rules{piece.top + geometry.headerHeight};
    qreal rowTop = piece.top + geometry.headerHeight;
    painter.setFont(style.tableFont);
    for (int row = piece.first; row < piece.last; ++row) {
        const qreal height = geometry.rowHeight(row);
        const ReportRow line = table.row(row);
        for (int column = 0; column < geometry.columnCount(); ++column) {
            // Colour marks the verdict cell alone, not the whole row. A row both failed and warned
            // shows as failed.
            const bool verdict = column == table.verdictColumn;
            const bool fail = line.failed && verdict;
            const bool warning = line.warned && verdict;
            GlyphBatch &batch = fail ? failed : warning ? warned : passed;
            const QString text = cellText(line, column);
            const qreal left = geometry.columnLeft.at(column) + geometry.padding;
            const qreal room = geometry.textWidth(column);
            // A batch takes a cell when plainWidth yields a width and that width fits the column.
            // Other text goes through WrappedText, which is built anew for each such cell.
            const std::optional<qreal> plain = cells.plainWidth(text);
            if (plain && *plain <= room) {
                // Centred in the row, which may be taller because of another cell: a line of 20 in
                // a row of 60 starts 20 down.
                const qreal lineTop = rowTop + (height - geometry.lineHeight) / 2;
                // Centred in the column as well: text 40 wide in a room of 100 starts 30 in. The
                // point is on the baseline, not at the top of the text.
                batch.add(text, QPointF(left + (room - *plain) / 2, lineTop + baseline));
                continue;
            }
            const WrappedText wrapped(text, style.tableFont, style.device, room,
                                      geometry.lineHeight, Qt::AlignHCenter);
            // This cell is drawn now, between cells that wait in the batches, so its pen and clip
            // must not reach the next one.
            painter.save();
            painter.setPen(fail      ? style.failColour
                           : warning ? style.warningColour
                                     : QColor(Qt::black));
            // The clip keeps text inside the cell's width and the row's height, whatever the
            // wrapped lines measure.
            painter.setClipRect(QRectF(left, rowTop, room, height));
            // The geometry decides how many lines the row has room for; drawing stops there even
            // if the text has more.
            wrapped.draw(painter, QPointF(left, rowTop + geometry.padding), 0, geometry.lines(row));
            painter.restore();
        }
        rowTop += height;
        rules.append(rowTop);
    }
    // The batches hold text without a colour, so each is flushed under its own pen. They belong to
    // the painter object and not to this call, so they are flushed before the table is finished.
    painter.setPen(Qt::black);
    passed.flush(painter);
    painter.setPen(style.failColour);
    failed.flush(painter);
    painter.setPen(style.warningColour);
    warned.flush(painter);
    // Drawn last, so that the header's fill does not cover the lines; rowTop is by now the bottom
    // of the last row.
    drawGrid(painter, geometry, piece.top, rowTop, rules);
}

// Shows the header and one row across all columns, so the body has no column lines. That row takes
// what the piece's height leaves below the header: 40 for a piece of 100 with a header of 60.
void ReportPainter::drawEmptyTable(QPainter &painter, const PagePiece &piece)
{
    const TableGeometry &geometry = layout.geometry(piece.part);
    drawTableHeader(painter, piece.part, piece.top);
    const qreal rowTop = piece.top + geometry.headerHeight;
    const qreal bottom = piece.top + piece.height;
    painter.setPen(Qt::black);
    painter.setFont(style.tableFont);
    painter.drawText(QRectF(geometry.left, rowTop, geometry.width, bottom - rowTop),
                     Qt::AlignCenter, ReportText::tr("无记录"));
    const QList<QLineF> lines{
        QLineF(geometry.left, piece.top, geometry.left + geometry.width, piece.top),
        QLineF(geometry.left, rowTop, geometry.left + geometry.width, rowTop),
        QLineF(geometry.left, bottom, geometry.left + geometry.width, bottom),
        QLineF(geometry.left, piece.top, geometry.left, bottom),
        QLineF(geometry.left + geometry.width, piece.top, geometry.left + geometry.width, bottom)};
    painter.setPen(QPen(style.ruleColour, style.mm(0.15)));
    painter.drawLines(lines);
}

void ReportPainter::drawChart(QPainter &painter, const PagePiece &piece)
{
    // The chart sits at the bottom of its piece, and height beyond chartHeight becomes space above
    // it: a piece of 320 with a chart of 300 leaves 20.
    const QRectF rect(style.body.left(), piece.top + piece.height - style.chartHeight,
                      style.body.width(), style.chartHeight);
    // The chart is drawn by a function from the content. The clip holds it to its rectangle, and
    // restoring undoes the pen, font or transform it sets before the next piece is drawn.
    painter.save();
    painter.setClipRect(rect);
    layout.content().chart(painter, rect);
    painter.restore();
}

void ReportPainter::drawNotes(QPainter &painter, const PagePiece &piece)
{
    painter.setPen(Qt::black);
    // Draws the lines [first, last) with the first of them at the piece's top, so long notes can
    // run on over several pages.
    layout.notes().draw(painter, QPointF(style.body.left(), piece.top), piece.first, piece.last);
}

// Two rows, one for each role, with the role's label in the left half of the body and the date's
// in the right.
void ReportPainter::drawSignatures(QPainter &painter, const PagePiece &piece)
{
    const QFontMetricsF labels(style.labelFont, style.device);
    const qreal half = style.body.width() / 2;
    const qreal rowHeight = style.signatureRowHeight;
    const QString date = ReportLayout::labelText(ReportText::tr("日期"));
    const QString roles[] = {ReportLayout::labelText(ReportText::tr("检验员")),
                             ReportLayout::labelText(ReportText::tr("审核"))};
    painter.setFont(style.labelFont);
    for (int row = 0; row < 2; ++row) {
        // The baseline lies 2 mm above the bottom of the row, which leaves the height above it for
        // writing.
        const qreal baseline = piece.top + (row + 1) * rowHeight - style.mm(2);
        for (const auto &[text, left] : {std::pair{roles[row], style.body.left()},
                                         std::pair{date, style.body.left() + half}}) {
            const qreal labelWidth = labels.horizontalAdvance(text);
            // Set again for each label, because the line after it changes the pen.
            painter.setPen(Qt::black);
            painter.drawText(QPointF(left, baseline), text);
            painter.setPen(QPen(Qt::black, style.mm(0.2)));
            // The line to sign on starts where the label ends and stops 10 mm before the end of
            // its half, which keeps it apart from the date beside it.
            painter.drawLine(QPointF(left + labelWidth, baseline + style.mm(0.8)),
                             QPointF(left + half - style.mm(10), baseline + style.mm(0.8)));
        }
    }
}

void ReportPainter::drawFooter(QPainter &painter, int page)
{
    // The footer takes the strip between the bottom of the body and the bottom of the page, over
    // the full page width.
    const QRectF footer(style.page.left(), style.body.bottom(), style.page.width(),
                        style.page.bottom() - style.body.bottom());
    painter.setPen(QPen(style.ruleColour, style.mm(0.15)));
    painter.drawLine(QPointF(footer.left(), footer.top() + style.mm(2)),
                     QPointF(footer.right(), footer.top() + style.mm(2)));
    painter.setPen(Qt::black);
    painter.setFont(style.footerFont);
    // The text is centred in what is left below the rule. Page 0 of 12 reads as page 1 of 12; the
    // total is known because the layout is complete before drawing starts.
    painter.drawText(footer.adjusted(0, style.mm(2), 0, 0), Qt::AlignCenter,
                     ReportText::tr("第 %1 页，共 %2 页")
                         .arg(QString::number(page + 1), QString::number(layout.pageCount())));
}
