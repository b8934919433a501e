#include "measure/statisticsmodel.h"

#include "measure/measurementsession.h"

#include <QCoreApplication>

namespace {

// The texts belong to the measurement window's translation context.
QStringList figureLabels()
{
    return {QCoreApplication::translate("MdiChild", "数量"),
            QCoreApplication::translate("MdiChild", "平均值"),
            QCoreApplication::translate("MdiChild", "标准偏差"),
            QCoreApplication::translate("MdiChild", "最小值"),
            QCoreApplication::translate("MdiChild", "最大值"),
            QCoreApplication::translate("MdiChild", "极差"),
            QCoreApplication::translate("MdiChild", "合格"),
            QCoreApplication::translate("MdiChild", "不合格"),
            QCoreApplication::translate("MdiChild", "合格率")};
}

} // namespace

StatisticsModel::StatisticsModel(const MeasurementSession &session, QObject *parent)
    : QAbstractTableModel(parent), session(session),
      labels(figureLabels()), headings{QCoreApplication::translate("MdiChild", "统计"),
                                       QCoreApplication::translate("MdiChild", "数据"),
                                       QCoreApplication::translate("MdiChild", "试样")}
{
    connect(&session, &MeasurementSession::readingFiled, this, &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::cellEdited, this, &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::referenceSelected, this,
            &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::cleared, this, &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::replaced, this, &StatisticsModel::scheduleRefresh);
}

int StatisticsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : StatisticsRowCount;
}

int StatisticsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StatisticsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case LabelColumn:
        return labels.at(index.row());
    case StandardColumn:
        return statisticsTexts(session.readings().standardStatistics(), false).at(index.row());
    case SampleColumn:
        return statisticsTexts(session.readings().sampleStatistics(), true).at(index.row());
    }
    return QVariant();
}

Qt::ItemFlags StatisticsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant StatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < headings.size())
        return headings.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void StatisticsModel::scheduleRefresh()
{
    if (refreshQueued)
        return;
    refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued = false;
            emit dataChanged(index(0, StandardColumn), index(StatisticsRowCount - 1, SampleColumn));
        },
        Qt::QueuedConnection);
}
