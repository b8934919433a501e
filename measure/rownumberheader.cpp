/*
 * Sizes the header to the larger of its first and last sections; an empty or hidden header uses
 * Qt's own hint.
 */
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
