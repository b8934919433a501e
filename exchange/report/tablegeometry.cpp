/*
 * Measures a table before it is drawn: column widths first, then the header, then the lines of
 * each row. The order matters, because wrapping depends on the final column widths and the room
 * for a row depends on the header's height. Widths include the padding on both sides until
 * textWidth() takes it off again.
 */
#include "exchange/report/tablegeometry.h"

#include "exchange/report/celltext.h"
#include "exchange/report/reportstyle.h"
#include "exchange/report/wrappedtext.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Measures each line by itself, since a break in the text starts a new line and adds nothing to
// the width.
qreal widestLine(const QString &text, const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line.toString()));
    return widest;
}

// The headers decide how many columns there are: cells beyond them are ignored, and a short row
// adds nothing to the columns it lacks.
QList<qreal> naturalWidths(const ReportTable &table, const ReportStyle &style,
                           const CellTextFont &cells)
{
    const QFontMetricsF headerMetrics(style.tableHeaderFont, style.device);
    const QFontMetricsF cellMetrics(style.tableFont, style.device);
    QList<qreal> widths;
    for (const QString &header : table.headers)
        widths.append(widestLine(header, headerMetrics));
    for (const ReportRow &row : table.rows) {
        for (int column = 0; column < widths.size() && column < row.cells.size(); ++column) {
            const QString &text = row.cells.at(column);
            // The quick width is used where there is one; QFontMetricsF measures the remaining
            // texts.
            const std::optional<qreal> plain = cells.plainWidth(text);
            widths[column] = qMax(widths[column], plain ? *plain : widestLine(text, cellMetrics));
        }
    }
    for (qreal &width : widths)
        width += 2 * style.cellPadding;
    return widths;
}

// Fits the widths to the available room, either by widening all columns or by shrinking the wide
// ones. With natural widths 10, 30, 80 and 120 in a room of 100, the first two keep 10 and 30 and
// the others get 24 and 36.
QList<qreal> shareWidth(const QList<qreal> &natural, qreal available)
{
    QList<qreal> widths = natural;
    qreal total = 0;
    for (qreal width : natural)
        total += width;
    if (total <= available) {
        // Spare room is split evenly: 20 and 40 in a room of 100 become 40 and 60. The qMax avoids
        // dividing by zero for a table without columns.
        const qreal extra = (available - total) / qMax<qsizetype>(1, natural.size());
        for (qreal &width : widths)
            width += extra;
        return widths;
    }
    // Columns narrower than an even share of what is left keep their width; the others share
    // the rest in proportion to what they ask for.
    QList<bool> flexible(natural.size(), true);
    qreal remaining = available;
    // Settling a narrow column can raise the share of the rest, so the test repeats until a pass
    // settles nothing. In the example above the share is 25 at first, which settles 10; the
    // remaining 90 over three columns give 30, which settles 30; 60 over two columns give 30 again
    // and settle neither 80 nor 120.
    for (bool settled = false; !settled;) {
        settled = true;
        const qsizetype open = std::count(flexible.cbegin(), flexible.cend(), true);
        const qreal share = remaining / qMax<qsizetype>(1, open);
        for (qsizetype i = 0; i < natural.size(); ++i) {
            if (flexible[i] && natural[i] <= share) {
                flexible[i] = false;
                remaining -= natural[i];
                settled = false;
            }
        }
    }
    // Not zero here: had every column settled, their total would have fitted and the function
    // returned earlier. In the example 80 and 120 ask for 200, so 80 gets 60 * 80 / 200 = 24.
    qreal asked = 0;
    for (qsizetype i = 0; i < natural.size(); ++i)
        asked += flexible[i] ? natural[i] : 0;
    for (qsizetype i = 0; i < natural.size(); ++i) {
        if (flexible[i])
            widths[i] = remaining * natural[i] / asked;
    }
    return widths;
}

} // namespace

TableGeometry measureTable(const ReportTable &table, const ReportStyle &style,
                           const CellTextFont &cells, qreal maxRowHeight)
{
    TableGeometry geometry;
    geometry.left = style.body.left();
    geometry.width = style.body.width();
    geometry.padding = style.cellPadding;
    geometry.lineHeight = style.lineHeight(style.tableFont);
    geometry.headerLineHeight = style.lineHeight(style.tableHeaderFont);
    geometry.columnWidth = shareWidth(naturalWidths(table, style, cells), geometry.width);
    qreal x = geometry.left;
    for (qreal width : geometry.columnWidth) {
        geometry.columnLeft.append(x);
        x += width;
    }

    // The tallest header cell sets the height for the whole header row.
    for (int column = 0; column < geometry.columnCount(); ++column) {
        const WrappedText header(table.headers.at(column), style.tableHeaderFont, style.device,
                                 geometry.textWidth(column), geometry.headerLineHeight);
        geometry.headerLines = qMax(geometry.headerLines, header.lineCount());
    }
    geometry.headerHeight = geometry.headerLines * geometry.headerLineHeight + 2 * geometry.padding;

    // A row shares its page with the header, so the header and the row's own padding come off
    // first. With 500 available, a header of 40, padding of 5 and lines of 20, 22 lines fit. At
    // least one line is kept even when the room is smaller.
    const int maxLines =
        qMax(1, int(std::floor((maxRowHeight - geometry.headerHeight - 2 * geometry.padding) /
                               geometry.lineHeight)));
    for (int row = 0; row < table.rows.size(); ++row) {
        int lines = 1;
        for (int column = 0; column < geometry.columnCount(); ++column) {
            const QString text = cellText(table, row, column);
            const std::optional<qreal> plain = cells.plainWidth(text);
            // A cell that fits skips the costly text layout, which counts in a table with many
            // rows.
            if (plain && *plain <= geometry.textWidth(column))
                continue;
            const WrappedText wrapped(text, style.tableFont, style.device,
                                      geometry.textWidth(column), geometry.lineHeight);
            lines = qMax(lines, qMin(maxLines, wrapped.lineCount()));
        }
        // The list is made at the first row that needs more than one line. Filling it with ones
        // keeps the earlier rows right, and from then on every row stores its own count.
        if (lines > 1 && geometry.rowLines.isEmpty())
            geometry.rowLines = QList<quint16>(table.rows.size(), 1);
        if (!geometry.rowLines.isEmpty())
            geometry.rowLines[row] = quint16(lines);
    }
    return geometry;
}
