#pragma once

#include "measure/reading.h"

#include <QAbstractTableModel>

class MeasurementSession;

// The specimens of a session checked by a product, for a QTableView: a row per specimen, its
// sample number, its readings, their mean and range, and its result. The texts are made from the
// session's typed values when a cell is drawn. As the reading tables do, the rows filed during an
// event-loop pass reach the view in one step at the end of the pass; the open specimen's row is
// redrawn then as its readings fill up.
class SpecimenTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SpecimenTableModel(const MeasurementSession &session, QObject *parent = nullptr);

    // Without a product the table has the sample number, one reading and the figures.
    int readingColumns() const;
    int meanColumn() const { return 1 + readingColumns(); }
    int rangeColumn() const { return meanColumn() + 1; }
    int resultColumn() const { return meanColumn() + 2; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Brings the rows the view knows up to the session's now, instead of at the end of the pass.
    void sync();

    // A specimen's result as the table states it: the verdict, and "离散过大" after it for a
    // spread over the product's limit.
    static QString resultText(Verdict verdict, bool spreadExceeded);

private:
    void scheduleSync();
    void startOver();

    const MeasurementSession &session;
    int shownRows = 0;
    int shownColumns = 0;
    bool syncQueued = false;
};
