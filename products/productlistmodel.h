#pragma once

#include "products/product.h"

#include <QAbstractTableModel>

// The products of the library as "产品库" lists them, one row a product's latest version; a
// library holds thousands, so cells are formatted when drawn.
class ProductListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Name, Angle, Rule, Warning, Readings, Spread, Version, State, ColumnCount };

    explicit ProductListModel(QObject *parent = nullptr);

    void setProducts(QList<Product> products);
    const QList<Product> &products() const { return shown; }
    // The row of the product's id; -1 when it is not listed.
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Product> shown;
};
