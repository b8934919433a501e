/*
 * Places cells, selections and scroll targets by multiplying a row number by the shared row
 * height. The three overrides ask uniformRowHeight() first, and a 0 sends the request to
 * QTableView. uniformRect() turns a block of rows and columns into viewport pixels for
 * visualRect() and the selection region, while scrollTo() uses visualRect() to check the
 * horizontal position before it sets the vertical scroll bar.
 */
#include "measure/readingtableview.h"

#include "measure/rownumberheader.h"

#include <QScrollBar>

ReadingTableView::ReadingTableView(QWidget *parent)
    : QTableView(parent), rowNumbers(new RowNumberHeader(this))
{
    setVerticalHeader(rowNumbers);
    setVerticalScrollMode(ScrollPerPixel);
}

int ReadingTableView::uniformRowHeight() const
{
    // Another header may have been set since.
    return verticalHeader() == rowNumbers ? rowNumbers->uniformSectionSize() : 0;
}

QRect ReadingTableView::uniformRect(int top, int bottom, int left, int right,
                                    int rowHeight) const
{
    // The width is right only if the columns from left to right lie in that order on screen, so
    // callers pass several columns only while none is moved or hidden.
    const int x = columnViewportPosition(left);
    const int width = columnViewportPosition(right) + columnWidth(right) - x;
    // With rows 20 pixels high and an offset of 19900, row 1000 lies at 20000 - 19900 = 100.
    const int y = top * rowHeight - verticalOffset();
    return QRect(x, y, width, (bottom - top + 1) * rowHeight);
}

QRect ReadingTableView::visualRect(const QModelIndex &index) const
{
    const int rowHeight = uniformRowHeight();
    if (!rowHeight || !index.isValid() || index.model() != model() ||
        isColumnHidden(index.column()))
        return QTableView::visualRect(index);
    // The grid line is drawn on the cell's right and bottom edge, outside its rectangle.
    const int grid = showGrid() ? 1 : 0;
    return uniformRect(index.row(), index.row(), index.column(), index.column(), rowHeight)
        .adjusted(0, 0, -grid, -grid);
}

QRegion ReadingTableView::visualRegionForSelection(const QItemSelection &selection) const
{
    const int rowHeight = uniformRowHeight();
    if (!rowHeight || horizontalHeader()->sectionsMoved() || horizontalHeader()->sectionsHidden())
        return QTableView::visualRegionForSelection(selection);
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const QRect rect =
            uniformRect(range.top(), range.bottom(), range.left(), range.right(), rowHeight);
        // Clipping keeps the region to what is on screen, however many rows are selected.
        if (rect.intersects(shown))
            region += rect & shown;
    }
    return region;
}

void ReadingTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int rowHeight = uniformRowHeight();
    const QRect cell = visualRect(index);
    // Columns are few and cheap to place; anything but the vertical case goes the usual way.
    if (!rowHeight || !index.isValid() || cell.left() < 0 ||
        cell.right() >= viewport()->width())
        return QTableView::scrollTo(index, hint);
    const int top = index.row() * rowHeight;
    const int offset = verticalOffset();
    const int height = viewport()->height();
    int wanted = offset;
    switch (hint) {
    case EnsureVisible:
        // A row already in full view keeps the offset. At offset 100 and height 200, a 20-pixel
        // row at 300 ends at 320, past 300, so wanted becomes 120.
        if (top < offset)
            wanted = top;
        else if (top + rowHeight > offset + height)
            wanted = top + rowHeight - height;
        break;
    case PositionAtTop:
        wanted = top;
        break;
    case PositionAtBottom:
        wanted = top + rowHeight - height;
        break;
    case PositionAtCenter:
        wanted = top - (height - rowHeight) / 2;
        break;
    }
    // The scroll bar clamps the value to its range, so centring row 0, which gives a negative
    // offset, stops at the top.
    verticalScrollBar()->setValue(wanted);
    update(index);
}
