#pragma once

#include "archive/archiverecords.h"

#include <QAbstractTableModel>
#include <QList>

class SessionSource;

// The sessions of the archive as the history lists them, newest first. It reads the sessions'
// kept counts, never their readings, so a large archive lists as fast as a small one. Listed
// from the lab server, a last column names the station of each; the list comes when the
// server answers, and until then the model says it is loading. A list that holds a session
// judged by a product gains a column naming the product version, after all the others.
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
        StationColumn,
        // The columns always there; the product's comes after them when shown.
        ColumnCount,
        ProductColumn = ColumnCount
    };

    explicit HistoryModel(SessionSource &source, QObject *parent = nullptr);

    void setFilter(const SessionFilter &filter);
    // Lists another source's sessions, with the same filter.
    void setSource(SessionSource &source);
    SessionSource &currentSource() const { return *source; }
    // Reads the list again, after a change of filter or of the archive.
    void reload();
    // Why the list could not be read; empty when it was.
    QString errorString() const { return error; }
    // While a list asked for has not come.
    bool isLoading() const { return loading; }
    const SessionSummary &session(int row) const { return sessions.at(row); }
    // What a column of the view shows, as columns come and go with the source and the list.
    Column shownColumn(int section) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void loadingChanged();

private:
    SessionSource *source;
    SessionFilter filter;
    QList<SessionSummary> sessions;
    bool anyProduct = false;
    QString error;
    bool loading = false;
    // Only the answer to the latest question is shown.
    quint64 request = 0;
};

// A time of the history, in local time: "2024/05/17 09:03:07".
QString historyTimeText(qint64 msecsSinceEpoch);
// Passes of the judged readings as a percentage with one decimal, "83.3%"; empty when none
// was judged.
QString passRateText(qint64 passes, qint64 judged);
// A session's product version as the history names it: "面板 A（第 2 版）"; empty without one.
QString productText(const SessionSummary &session);
// A station as the history names it: its host name and the start of its id, since two
// stations may share a host.
QString stationText(const SessionSummary &session);
