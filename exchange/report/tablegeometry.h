#pragma once

#include "exchange/report/reportcontent.h"

#include <QList>
#include <QPair>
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
    int rowCount = 0;
    // The rows that take more than one line, ascending, with their lines.
    QList<QPair<int, quint16>> tallRows;

    int columnCount() const { return int(columnWidth.size()); }
    int lines(int row) const;
    qreal rowHeight(int row) const { return lines(row) * lineHeight + 2 * padding; }
    qreal textWidth(int column) const { return columnWidth.at(column) - 2 * padding; }
    // The rows from first on that fit, one after the other, below height already used of room:
    // the end of their range, with their heights added to used. Runs of one-line rows are
    // counted, not walked, so that a page of a million-row table is placed in a few steps.
    int fit(int first, qreal room, qreal &used) const;
};

// The cell a row shows in a column; a row shorter than the header has empty cells.
inline QString cellText(const ReportRow &row, int column)
{
    return column < row.cells.size() ? row.cells.at(column) : QString();
}

// Columns share the body's width: each gets the width its widest text asks for when they all
// fit, and columns wider than an even share give way (their cells wrap) when they do not. A
// row is cut to maxRowHeight, so that every row fits on a page under the header. Cells are
// measured only where the table's cell forms do not already say how wide they are.
TableGeometry measureTable(const ReportTable &table, const ReportStyle &style,
                           const CellTextFont &cells, qreal maxRowHeight);
