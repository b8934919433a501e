#pragma once

#include <QHeaderView>

// The row-number header of a reading table. Qt measures up to two hundred sections again
// after every inserted row to size the header; row numbers only grow, so the widest label is
// the last one, and measuring it alone gives the same width at a constant cost.
//
// After rows were appended QHeaderView walks every section to find where one starts; while all
// rows have one height (none hidden, moved or resized) the start is a product, and the header
// repaints the current row's number without the walk.
class RowNumberHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The height every row has, or 0 when rows may differ.
    int uniformSectionSize() const;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &old) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
};
