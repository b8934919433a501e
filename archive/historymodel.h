#pragma once

#include "archive/archiverecords.h"

#include <QAbstractTableModel>
#include <QList>

class ReadingArchive;

// The sessions of the archive as the history lists them, newest first. It reads the sessions'
// kept counts, never their readings, so a large archive lists as fast as a small one.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        StartColumn,
        EndColumn,
        InstrumentColumn,
        SerialColumn,
        StandardColumn,
        SampleColumn,
        PassRateColumn,
        ColumnCount
    };

    explicit HistoryModel(ReadingArchive &archive, QObject *parent = nullptr);

    void setFilter(const SessionFilter &filter);
    // Reads the list again, after a change of filter or of the archive.
    void reload();
    // Why the list could not be read; empty when it was.
    QString errorString() const { return error; }
    const SessionSummary &session(int row) const { return sessions.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    ReadingArchive &archive;
    SessionFilter filter;
    QList<SessionSummary> sessions;
    QString error;
};

// A time of the history, in local time: "2024/05/17 09:03:07".
QString historyTimeText(qint64 msecsSinceEpoch);
// Passes of the judged readings as a percentage with one decimal, "83.3%"; empty when none
// was judged.
QString passRateText(qint64 passes, qint64 judged);
