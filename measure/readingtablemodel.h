#pragma once

#include "measure/reading.h"

#include <QAbstractTableModel>

class MeasurementSession;

// The standard or the sample table of a session, for a QTableView: the rows are the session's
// readings, their texts made when a cell is drawn. Readings filed during an event-loop pass are
// announced to the view in one insertion at the end of the pass, and a table that starts over
// (a new reference, a load, a clear) in one reset, so a stream of readings costs the view one
// update a pass, however fast it comes.
class ReadingTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    ReadingTableModel(MeasurementSession &session, ReadingTable table, QObject *parent = nullptr);

    // The column headings of a table.
    static QStringList columnLabels(ReadingTable table);

    ReadingTable table() const { return which; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Brings the rows the view knows up to the session's now, instead of at the end of the pass.
    void sync();

signals:
    // Around the removal of every row when the table starts over: a view's selection empties
    // then without anyone choosing anything.
    void startingOver();
    void startedOver();

private:
    void scheduleSync();
    void startOver();

    MeasurementSession &session;
    const ReadingTable which;
    const QStringList labels;
    // Rows announced to the view so far.
    int shownRows = 0;
    bool resetPending = false;
    bool syncQueued = false;
};
