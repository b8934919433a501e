#pragma once

#include "exchange/report/reportcontent.h"

#include <QList>
#include <QString>

class CellTextFont;
class ReportStyle;

// Where a table's columns lie and how tall its rows are. Most rows take one line; only rows
// with a cell too wide for its column, or holding line breaks, take more.
struct TableGeometry
{
    QList<qreal> columnLeft;
    QList<qreal> columnWidth;
    qreal left = 0;
    qreal width = 0;
    qreal headerHeight = 0;
    int headerLines = 1;
    qreal lineHeight = 0;
    qreal headerLineHeight = 0;
    qreal padding = 0;
    // Lines per row; empty while every row takes one.
    QList<quint16> rowLines;

    int columnCount() const { return int(columnWidth.size()); }
    int lines(int row) const { return rowLines.isEmpty() ? 1 : rowLines.at(row); }
    qreal rowHeight(int row) const { return lines(row) * lineHeight + 2 * padding; }
    qreal textWidth(int column) const { return columnWidth.at(column) - 2 * padding; }
};

// The cell a table shows at (row, column); a row shorter than the header has empty cells.
inline QString cellText(const ReportTable &table, int row, int column)
{
    const QStringList &cells = table.rows.at(row).cells;
    return column < cells.size() ? cells.at(column) : QString();
}

// Columns share the body's width: each gets the width its widest text asks for when they all
// fit, and columns wider than an even share give way (their cells wrap) when they do not. A
// row is cut to maxRowHeight, so that every row fits on a page under the header.
TableGeometry measureTable(const ReportTable &table, const ReportStyle &style,
                           const CellTextFont &cells, qreal maxRowHeight);
