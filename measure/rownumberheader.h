#pragma once

#include <QHeaderView>

// The row-number header of a reading table. Qt measures up to two hundred sections again
// after every inserted row to size the header; row numbers only grow, so the widest label is
// the last one, and measuring it alone gives the same width at a constant cost.
class RowNumberHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowNumberHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
