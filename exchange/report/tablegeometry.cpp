/*
 * Works out where a table's columns stand and how many lines its rows take, while measuring as few
 * cells as it can. naturalWidths finds what each column asks for, from its forms and the cells
 * that have to be read, and shareWidth fits that to the page. Headers and cells are then wrapped
 * at the final widths, and only rows of more than one line are recorded in tallRows. lines and fit
 * search that list by row number, so rows must be noted in ascending order.
 */
#include "exchange/report/tablegeometry.h"

#include "exchange/report/celltext.h"
#include "exchange/report/reportstyle.h"
#include "exchange/report/wrappedtext.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

qreal widestLine(const QString &text, const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (const QStringView line : QStringView(text).split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line.toString()));
    return widest;
}

// How a cell's text is set: on one line by the fast path, or by the text engine.
qreal cellWidth(const QString &text, const CellTextFont &cells, const QFontMetricsF &metrics,
                bool *plain = nullptr)
{
    const std::optional<qreal> width = cells.plainWidth(text);
    if (plain)
        *plain = width.has_value();
    return width ? *width : widestLine(text, metrics);
}

// The widest of a column's forms, every digit in them as wide as the font's widest digit.
qreal formWidth(const QStringList &forms, const CellTextFont &cells, const QFontMetricsF &metrics)
{
    QChar widestDigit = u'0';
    qreal digitWidth = 0;
    // Digits may differ in width. If 4 is the widest, "-000000.0" is measured as "-444444.4", so
    // that the form leaves room for whichever digits a cell holds.
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const qreal width = cellWidth(QString(QChar(digit)), cells, metrics);
        if (width > digitWidth) {
            digitWidth = width;
            widestDigit = QChar(digit);
        }
    }
    qreal widest = 0;
    for (QString form : forms) {
        for (QChar &c : form) {
            if (c >= u'0' && c <= u'9')
                c = widestDigit;
        }
        widest = qMax(widest, cellWidth(form, cells, metrics));
    }
    return widest;
}

struct NaturalWidths
{
    // Text widths with the padding.
    QList<qreal> widths;
    // The width of the widest form of each column, without the padding; nothing for a column
    // without forms.
    QList<std::optional<qreal>> forms;
    // Rows with a measured cell the fast path cannot set (a line break, say), ascending.
    QList<int> unusual;
};

NaturalWidths naturalWidths(const ReportTable &table, const ReportStyle &style,
                            const CellTextFont &cells)
{
    const QFontMetricsF headerMetrics(style.tableHeaderFont, style.device);
    const QFontMetricsF cellMetrics(style.tableFont, style.device);
    const int columns = int(table.headers.size());
    NaturalWidths natural;
    QList<int> every;
    QList<int> formless;
    for (int column = 0; column < columns; ++column) {
        qreal width = widestLine(table.headers.at(column), headerMetrics);
        // A table may give fewer form lists than it has columns: value returns an empty list past
        // the end, and the column counts as formless.
        const QStringList forms = table.cellForms.value(column);
        if (forms.isEmpty()) {
            formless.append(column);
            natural.forms.append(std::nullopt);
        } else {
            natural.forms.append(formWidth(forms, cells, cellMetrics));
            width = qMax(width, *natural.forms.constLast());
        }
        natural.widths.append(width);
        every.append(column);
    }

    // Widens the given columns to hold the row's cells. Cells outside those columns are not looked
    // at, so the row's place in the unusual list depends on the measured ones alone.
    const auto measure = [&](int row, const QList<int> &which) {
        const ReportRow line = table.row(row);
        bool usual = true;
        for (int column : which) {
            bool plain = true;
            const qreal width = cellWidth(cellText(line, column), cells, cellMetrics, &plain);
            natural.widths[column] = qMax(natural.widths[column], width);
            usual = usual && plain;
        }
        if (!usual)
            natural.unusual.append(row);
    };
    // With forms for every column, only the free rows are made at all. Otherwise each row is made,
    // but an ordinary one has just its formless cells measured.
    if (formless.isEmpty()) {
        for (int row : table.freeRows)
            measure(row, every);
    } else {
        // Walks freeRows in step with the rows, so it must be ascending and without repeats: the
        // second of two equal entries would never match, and would hold back those after it.
        auto free = table.freeRows.cbegin();
        for (int row = 0; row < table.rowCount; ++row) {
            const bool isFree = free != table.freeRows.cend() && *free == row;
            if (isFree)
                ++free;
            measure(row, isFree ? every : formless);
        }
    }
    for (qreal &width : natural.widths)
        width += 2 * style.cellPadding;
    return natural;
}

QList<qreal> shareWidth(const QList<qreal> &natural, qreal available)
{
    QList<qreal> widths = natural;
    qreal total = 0;
    for (qreal width : natural)
        total += width;
    if (total <= available) {
        // Spare width is split evenly: columns of 50 and 30 in 100 gain 10 each.
        const qreal extra = (available - total) / qMax<qsizetype>(1, natural.size());
        for (qreal &width : widths)
            width += extra;
        return widths;
    }
    // Columns narrower than an even share of what is left keep their width; the others share
    // the rest in proportion to what they ask for.
    QList<bool> flexible(natural.size(), true);
    qreal remaining = available;
    // Settling a narrow column raises the share of the others, so the passes repeat until none
    // settles. For 20, 80 and 300 in a width of 200, the first share of 66.7 settles 20, the next
    // of 90 settles 80, and the last column gets the remaining 100.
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
    // While there is width to share, a flexible column asks for more than a positive share, so
    // asked is not zero where it divides.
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

// Binary search for the row's entry; a row without one takes a single line.
int TableGeometry::lines(int row) const
{
    const auto tall = std::lower_bound(
        tallRows.cbegin(), tallRows.cend(), row,
        [](const QPair<int, quint16> &entry, int key) { return entry.first < key; });
    return tall != tallRows.cend() && tall->first == row ? tall->second : 1;
}

// Returns the first row from first on that no longer fits in room, or rowCount, and adds the
// heights of those that do to used. When not even the first fits, it returns first and leaves used
// as it was, so a caller that loops has to offer more room.
int TableGeometry::fit(int first, qreal room, qreal &used) const
{
    const qreal oneLine = lineHeight + 2 * padding;
    auto tall = std::lower_bound(
        tallRows.cbegin(), tallRows.cend(), first,
        [](const QPair<int, quint16> &entry, int key) { return entry.first < key; });
    int row = first;
    while (row < rowCount) {
        const int nextTall = tall == tallRows.cend() ? rowCount : tall->first;
        if (row < nextTall) {
            // A run of one-line rows is taken in one step. With room 100, used 10 and rows 12
            // high, floor(90 / 12) takes 7 rows, or fewer if a tall row or the end comes sooner.
            // The lower bound of 0 covers used already being past room.
            const qreal fitting = std::floor((room - used) / oneLine);
            const int taken = int(qBound(0.0, fitting, qreal(nextTall - row)));
            used += taken * oneLine;
            row += taken;
            if (row < nextTall)
                return row;
            continue;
        }
        const qreal height = tall->second * lineHeight + 2 * padding;
        if (used + height > room)
            return row;
        used += height;
        ++row;
        ++tall;
    }
    return row;
}

TableGeometry measureTable(const ReportTable &table, const ReportStyle &style,
                           const CellTextFont &cells, qreal maxRowHeight)
{
    TableGeometry geometry;
    geometry.left = style.body.left();
    geometry.width = style.body.width();
    geometry.padding = style.cellPadding;
    geometry.lineHeight = style.lineHeight(style.tableFont);
    geometry.headerLineHeight = style.lineHeight(style.tableHeaderFont);
    geometry.rowCount = table.rowCount;
    const NaturalWidths natural = naturalWidths(table, style, cells);
    geometry.columnWidth = shareWidth(natural.widths, geometry.width);
    qreal x = geometry.left;
    for (qreal width : geometry.columnWidth) {
        geometry.columnLeft.append(x);
        x += width;
    }

    for (int column = 0; column < geometry.columnCount(); ++column) {
        const WrappedText header(table.headers.at(column), style.tableHeaderFont, style.device,
                                 geometry.textWidth(column), geometry.headerLineHeight);
        geometry.headerLines = qMax(geometry.headerLines, header.lineCount());
    }
    geometry.headerHeight = geometry.headerLines * geometry.headerLineHeight + 2 * geometry.padding;

    // Caps a row at what fits below the header within maxRowHeight, but at least one line. With
    // 500 for the row, a header of 24, padding of 2 and lines of 12, (500 - 24 - 4) / 12 gives 39
    // lines.
    const int maxLines =
        qMax(1, int(std::floor((maxRowHeight - geometry.headerHeight - 2 * geometry.padding) /
                               geometry.lineHeight)));
    const auto note = [&](int row) {
        const ReportRow line = table.row(row);
        int lines = 1;
        for (int column = 0; column < geometry.columnCount(); ++column) {
            const QString text = cellText(line, column);
            const std::optional<qreal> plain = cells.plainWidth(text);
            // A plain cell that fits its column takes one line, so the costlier wrapping is left
            // to the others.
            if (plain && *plain <= geometry.textWidth(column))
                continue;
            const WrappedText wrapped(text, style.tableFont, style.device,
                                      geometry.textWidth(column), geometry.lineHeight);
            lines = qMax(lines, qMin(maxLines, wrapped.lineCount()));
        }
        if (lines > 1)
            geometry.tallRows.append({row, quint16(lines)});
    };
    // A cell takes more than one line only where it is not one plain line, or where its
    // column had to give way to others. A column of forms that gave way less than its forms
    // ask still holds every cell but the free rows'.
    bool everyRow = false;
    for (int column = 0; column < geometry.columnCount(); ++column) {
        const std::optional<qreal> &forms = natural.forms.at(column);
        // Each comparison has like on both sides: forms and text width are without padding,
        // natural and column widths include it. A form column squeezed only below its header's
        // width does not force every row to be read.
        everyRow =
            everyRow || (forms ? *forms > geometry.textWidth(column)
                               : geometry.columnWidth.at(column) < natural.widths.at(column));
    }
    if (everyRow) {
        for (int row = 0; row < table.rowCount; ++row)
            note(row);
        return geometry;
    }
    QList<int> rows;
    // Both lists must be ascending. A row in both comes out once, so tallRows gets no second entry
    // for it and stays in order.
    std::set_union(table.freeRows.cbegin(), table.freeRows.cend(), natural.unusual.cbegin(),
                   natural.unusual.cend(), std::back_inserter(rows));
    for (int row : rows)
        note(row);
    return geometry;
}
