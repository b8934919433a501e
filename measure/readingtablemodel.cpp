#include "measure/readingtablemodel.h"

#include "measure/measurementsession.h"

#include <QCoreApplication>

ReadingTableModel::ReadingTableModel(MeasurementSession &session, ReadingTable table,
                                     QObject *parent)
    : QAbstractTableModel(parent), session(session), which(table), labels(columnLabels(table))
{
    shownRows = int(session.readings().rows(table).size());
    connect(&session, &MeasurementSession::readingFiled, this, [this](ReadingTable filedIn) {
        // Filing a standard reading makes it the reference: the sample table starts over. A
        // sample reading leaves the standard table's rows, and their selection, as they are.
        if (filedIn == ReadingTable::Standard && which == ReadingTable::Sample)
            resetPending = true;
        scheduleSync();
    });
    connect(&session, &MeasurementSession::cellEdited, this,
            [this](ReadingTable editedIn, int row, int column) {
                if (editedIn == which && row < shownRows)
                    emit dataChanged(index(row, column), index(row, column));
            });
    connect(&session, &MeasurementSession::referenceSelected, this, [this] {
        if (which == ReadingTable::Sample)
            startOver();
    });
    // Another product restarts the sample table under a target of its own.
    connect(&session, &MeasurementSession::planChanged, this, [this] {
        if (which == ReadingTable::Sample)
            startOver();
    });
    connect(&session, &MeasurementSession::readingRemoved, this, [this](int row) {
        if (which != ReadingTable::Sample || row >= shownRows)
            return;
        beginRemoveRows(QModelIndex(), row, row);
        --shownRows;
        endRemoveRows();
    });
    // The readings that the view still counts may be gone: it starts over at once.
    connect(&session, &MeasurementSession::cleared, this, &ReadingTableModel::startOver);
    connect(&session, &MeasurementSession::replaced, this, &ReadingTableModel::startOver);
}

QStringList ReadingTableModel::columnLabels(ReadingTable table)
{
    // The headings belong to the measurement window's translation context.
    QStringList headings{QCoreApplication::translate("MdiChild", "名称"),
                         QCoreApplication::translate("MdiChild", "测量时间"),
                         QCoreApplication::translate("MdiChild", "测量角度"),
                         QCoreApplication::translate("MdiChild", "温度"),
                         QCoreApplication::translate("MdiChild", "光泽度")};
    if (table == ReadingTable::Sample)
        headings << QCoreApplication::translate("MdiChild", "结果");
    return headings;
}

int ReadingTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownRows;
}

int ReadingTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(labels.size());
}

QVariant ReadingTableModel::data(const QModelIndex &index, int role) const
{
    // Until the end of the pass a sample table that starts over may count rows that are gone.
    const QList<Reading> &rows = session.readings().rows(which);
    if (!index.isValid() || index.row() >= shownRows || index.row() >= rows.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const ReadingCell cell = rows.at(index.row()).cell(index.column());
        return cell ? QVariant(*cell) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    }
    return QVariant();
}

bool ReadingTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    session.editCell(which, index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags ReadingTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= shownRows ||
        index.row() >= session.readings().rows(which).size())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The reference row shows what the samples below it are judged against; an edit there
    // would show one reference and judge by another.
    if (which == ReadingTable::Sample && index.row() == 0)
        return flags;
    return flags | Qt::ItemIsEditable;
}

QVariant ReadingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < labels.size() ? QVariant(labels.at(section)) : QVariant();
    return section + 1;
}

void ReadingTableModel::startOver()
{
    resetPending = true;
    sync();
}

void ReadingTableModel::scheduleSync()
{
    if (syncQueued)
        return;
    syncQueued = true;
    QMetaObject::invokeMethod(this, &ReadingTableModel::sync, Qt::QueuedConnection);
}

void ReadingTableModel::sync()
{
    syncQueued = false;
    const int rows = int(session.readings().rows(which).size());
    // A table that starts over loses its rows and takes the new ones, rather than a reset,
    // which would also forget how the view sized its columns.
    if (resetPending) {
        resetPending = false;
        if (shownRows > 0) {
            emit startingOver();
            beginRemoveRows(QModelIndex(), 0, shownRows - 1);
            shownRows = 0;
            endRemoveRows();
            emit startedOver();
        }
    }
    if (rows > shownRows) {
        beginInsertRows(QModelIndex(), shownRows, rows - 1);
        shownRows = rows;
        endInsertRows();
    }
}
