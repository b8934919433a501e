#pragma once

#include <QTableView>

class RowNumberHeader;

// A table of readings, which may hold a million rows of one height. QTableView asks its
// vertical header where a row starts, and after rows were appended the header walks every row
// to find out: selecting, scrolling to or repainting the newest row would cost each filing
// time in proportion to the rows already filed. With rows of one height the place of a row is
// a product, so this view (and its row-number header) works it out itself while that holds, and leaves everything else
// (rows hidden, moved or resized) to QTableView. A table of readings never spans cells. It scrolls by pixels, so that the scroll bar's
// value is the offset itself and no row has to be looked up to scroll.
class ReadingTableView : public QTableView
{
    Q_OBJECT

public:
    explicit ReadingTableView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    // The height every row has, or 0 when rows may differ.
    int uniformRowHeight() const;
    QRect uniformRect(int top, int bottom, int left, int right, int rowHeight) const;

    RowNumberHeader *rowNumbers;
};
