/*
 * Feeds the product table from a list held in memory, one product to a row and one Column value to
 * a column. The list is replaced as a whole through setProducts(), and data() builds a cell's text
 * from it when the view asks.
 */
#include "products/productlistmodel.h"

ProductListModel::ProductListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ProductListModel::setProducts(QList<Product> products)
{
    // A reset makes attached views forget their current row and selection, so the caller has to
    // choose a row again, with rowOf() to find it.
    beginResetModel();
    shown = std::move(products);
    endResetModel();
}

int ProductListModel::rowOf(qint64 id) const
{
    for (int row = 0; row < shown.size(); ++row) {
        if (shown.at(row).id == id)
            return row;
    }
    return -1;
}

int ProductListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent gets 0, as a flat table model must answer.
    return parent.isValid() ? 0 : int(shown.size());
}

int ProductListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown.size())
        return {};
    const Product &product = shown.at(index.row());
    switch (Column(index.column())) {
    case Name:
        return product.name;
    case Angle:
        return QStringLiteral("%1°").arg(product.angle);
    case Rule:
        return ProductRules::ruleText(product);
    case Warning:
        // The warning band is optional; a product without one gets an empty cell, and so does one
        // without a spread limit below.
        return product.rule.warning ? ProductRules::glossText(*product.rule.warning) : QString();
    case Readings:
        return product.readingsPerSpecimen;
    case Spread:
        return product.spreadLimit ? ProductRules::glossText(*product.spreadLimit) : QString();
    case Version:
        return product.version;
    case State:
        return product.retired ? tr("已停用") : tr("在用");
    case ColumnCount:
        break;
    }
    return {};
}

QVariant ProductListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (Column(section)) {
    case Name:
        return tr("名称");
    case Angle:
        return tr("角度");
    case Rule:
        return tr("规则");
    case Warning:
        return tr("警告带 (GU)");
    case Readings:
        return tr("每个试样的读数");
    case Spread:
        return tr("离散限 (GU)");
    case Version:
        return tr("版本");
    case State:
        return tr("状态");
    case ColumnCount:
        break;
    }
    return {};
}
