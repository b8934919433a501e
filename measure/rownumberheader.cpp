#include "measure/rownumberheader.h"

RowNumberHeader::RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

QSize RowNumberHeader::sizeHint() const
{
    if (count() == 0 || isHidden())
        return QHeaderView::sizeHint();
    QSize hint = sectionSizeFromContents(logicalIndex(0));
    hint = hint.expandedTo(sectionSizeFromContents(logicalIndex(count() - 1)));
    return hint;
}

int RowNumberHeader::uniformSectionSize() const
{
    if (count() == 0 || sectionsHidden() || sectionsMoved() ||
        sectionResizeMode(0) != QHeaderView::Fixed)
        return 0;
    // Only code resizes a section of a fixed header, and this program resizes none; the first
    // and the last section stand for the rest.
    const int size = defaultSectionSize();
    return sectionSize(0) == size && sectionSize(count() - 1) == size ? size : 0;
}

void RowNumberHeader::currentChanged(const QModelIndex &current, const QModelIndex &old)
{
    const int size = uniformSectionSize();
    if (!size || current.row() == old.row())
        return QHeaderView::currentChanged(current, old);
    for (const QModelIndex &index : {old, current}) {
        if (index.isValid() && index.parent() == rootIndex())
            viewport()->update(QRect(0, index.row() * size - offset(), viewport()->width(), size));
    }
}

QRegion RowNumberHeader::visualRegionForSelection(const QItemSelection &selection) const
{
    const int size = uniformSectionSize();
    if (!size)
        return QHeaderView::visualRegionForSelection(selection);
    // One band from the topmost selected row to the lowest, as QHeaderView repaints it.
    int top = count();
    int bottom = -1;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || !range.isValid())
            continue;
        top = qMin(top, range.top());
        bottom = qMax(bottom, range.bottom());
    }
    if (bottom < top)
        return QRegion();
    return QRect(0, top * size - offset(), width(), (bottom - top + 1) * size);
}
