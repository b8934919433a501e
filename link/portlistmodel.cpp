/*
 * Keeps one flat row per distinct port entry and brackets each insertion and removal with the
 * begin and end calls that keep attached views in step.
 */
#include "link/portlistmodel.h"

PortListModel::PortListModel(QObject *parent) : QAbstractListModel(parent) {}

int PortListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(listed.size());
}

QVariant PortListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PortEntry &entry = listed.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return portEntryText(entry.serialNumber, entry.portName);
    case SerialNumberRole:
        return entry.serialNumber;
    case PortNameRole:
        return entry.portName;
    default:
        return {};
    }
}

bool PortListModel::add(const PortEntry &entry)
{
    // The comparison covers serial number and name as written, so one port named in two ways takes
    // two rows.
    if (listed.contains(entry))
        return false;
    const int row = int(listed.size());
    beginInsertRows(QModelIndex(), row, row);
    listed.append(entry);
    endInsertRows();
    return true;
}

QList<PortEntry> PortListModel::removePort(const QString &portName)
{
    QList<PortEntry> removed;
    // Runs from the last row up so that a removal does not shift rows still to be checked;
    // prepending restores list order in the result.
    for (int row = int(listed.size()) - 1; row >= 0; --row) {
        if (!isSamePort(listed.at(row).portName, portName))
            continue;
        removed.prepend(listed.at(row));
        beginRemoveRows(QModelIndex(), row, row);
        listed.removeAt(row);
        endRemoveRows();
    }
    return removed;
}
