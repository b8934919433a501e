#pragma once

#include "measure/glossstatistics.h"

#include <QAbstractTableModel>
#include <QStringList>

class MeasurementSession;

// The statistics table of a session: a row per figure, the standard table's readings in one
// column and the sample readings in the next. With a product the verdict rows count specimens,
// and rows for the specimens, the warnings and the spreads over the limit follow. The figures
// are the session's running ones; the view is told once a pass that they changed.
class StatisticsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { LabelColumn, StandardColumn, SampleColumn, ColumnCount };
    // The rows a product adds, below the figures' rows.
    enum ProductRow { SpecimenCountRow = StatisticsRowCount, WarningCountRow, SpreadExceededRow };

    explicit StatisticsModel(const MeasurementSession &session, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The labels of the rows shown and the headings of the columns, for sizing the view.
    const QStringList &rowLabels() const;
    const QStringList &columnHeadings() const { return headings; }

private:
    void scheduleRefresh();
    void followPlan();
    QString sampleText(int row) const;

    const MeasurementSession &session;
    const QStringList labels;
    const QStringList productLabels;
    int shownRows = 0;
    const QStringList headings;
    bool refreshQueued = false;
};
