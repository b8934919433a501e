#pragma once

#include "calibration/calibrationentry.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDate>

#include <optional>
#include <vector>

// Which entries of the log are listed: one instrument's (model and serial) or every one's, and
// those of a span of days.
struct CalibrationFilter
{
    QString model;
    QString serial;
    bool allInstruments = true;
    // From the start of the first day to before the start of the day after the last, in local
    // time, as milliseconds since the epoch; none: no bound. Kept as times so that matching an
    // entry converts no date.
    std::optional<qint64> fromAt;
    std::optional<qint64> beforeAt;

    // Both days included; an invalid day sets no bound.
    void setDays(const QDate &from, const QDate &to);
    bool matches(const CalibrationEntry &entry) const;
};

// The texts the log lists an entry with, one per column.
class CalibrationLogText
{
    Q_DECLARE_TR_FUNCTIONS(CalibrationLogText)

public:
    static QString time(qint64 at);
    static QString kind(CalibrationKind kind);
    static QString result(const CalibrationEntry &entry);
};

// The calibration log as a table: every entry held, the filter's listed, each formatted when
// it is shown.
class CalibrationLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        TimeColumn,
        ModelColumn,
        SerialColumn,
        KindColumn,
        TileColumn,
        ValueColumn,
        DeviationColumn,
        ResultColumn,
        OperatorColumn,
        StationColumn,
        ColumnCount
    };

    explicit CalibrationLogModel(QObject *parent = nullptr);

    // Replaces the entries, oldest first; the station column shows only with several stations.
    void setEntries(QList<CalibrationEntry> entries, bool spansStations);
    void setFilter(const CalibrationFilter &filter);
    const QList<CalibrationEntry> &allEntries() const { return entries; }
    const CalibrationEntry &entry(int row) const { return entries.at(listed.at(size_t(row))); }
    bool spansStations() const { return stations; }

    // The text of a cell of a listed row, as shown and as exported.
    QString cellText(int row, int column) const;
    QString headingText(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<CalibrationEntry> entries;
    std::vector<int> listed;
    bool stations = false;
};
