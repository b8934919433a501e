/*
 * Holds the log's entries beside a list of row numbers into them, and gives a table view the text
 * of the rows a filter lets through. Setting new entries lists them all again, so a filter has to
 * be set after them to hold; setting a filter rebuilds the list and leaves the entries alone. A
 * view's row is a position in that list, which entry() turns into a position in the entries.
 */
#include "calibration/calibrationlogmodel.h"

#include <QDateTime>

void CalibrationFilter::setDays(const QDate &from, const QDate &to)
{
    fromAt = from.isValid() ? std::optional(from.startOfDay().toMSecsSinceEpoch()) : std::nullopt;
    // The upper bound is the first millisecond after the last day: with 10 March as the last day,
    // an entry at 23:59:59.999 matches and one at midnight on 11 March does not. The day is added
    // to the date rather than 24 hours to the time, so days on which the clocks change keep their
    // true length.
    beforeAt =
        to.isValid() ? std::optional(to.addDays(1).startOfDay().toMSecsSinceEpoch()) : std::nullopt;
}

bool CalibrationFilter::matches(const CalibrationEntry &entry) const
{
    // Model and serial together name an instrument: the same serial under another model does not
    // match.
    if (!allInstruments && (entry.instrument.model != model || entry.instrument.serial != serial))
        return false;
    return (!fromAt || entry.at >= *fromAt) && (!beforeAt || entry.at < *beforeAt);
}

QString CalibrationLogText::time(qint64 at)
{
    return QDateTime::fromMSecsSinceEpoch(at).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString CalibrationLogText::kind(CalibrationKind kind)
{
    return kind == CalibrationKind::Standardisation ? tr("定标") : tr("校验");
}

QString CalibrationLogText::result(const CalibrationEntry &entry)
{
    if (entry.kind == CalibrationKind::Standardisation)
        return entry.succeeded ? tr("定标成功") : tr("定标失败");
    return entry.succeeded ? tr("校验通过") : tr("校验失败");
}

CalibrationLogModel::CalibrationLogModel(QObject *parent) : QAbstractTableModel(parent) {}

void CalibrationLogModel::setEntries(QList<CalibrationEntry> newEntries, bool spansStations)
{
    // A full reset, since the columns may change along with the rows when the station column comes
    // or goes.
    beginResetModel();
    entries = std::move(newEntries);
    stations = spansStations;
    listed.resize(size_t(entries.size()));
    for (int row = 0; row < entries.size(); ++row)
        listed[size_t(row)] = row;
    endResetModel();
}

void CalibrationLogModel::setFilter(const CalibrationFilter &filter)
{
    beginResetModel();
    listed.clear();
    // Walked in the entries' own order, so the listed rows stay oldest first.
    for (int row = 0; row < entries.size(); ++row) {
        if (filter.matches(entries.at(row)))
            listed.push_back(row);
    }
    endResetModel();
}

QString CalibrationLogModel::cellText(int row, int column) const
{
    const CalibrationEntry &shown = entry(row);
    // The tile, value and deviation cells stay blank for a standardisation and for a check without
    // a tile; the second condition also guards the use of the tile below.
    const bool check = shown.kind == CalibrationKind::Check && shown.tile;
    switch (Column(column)) {
    case TimeColumn:
        return CalibrationLogText::time(shown.at);
    case ModelColumn:
        return shown.instrument.model;
    case SerialColumn:
        return shown.instrument.serial;
    case KindColumn:
        return CalibrationLogText::kind(shown.kind);
    case TileColumn:
        return check ? shown.tile->serial : QString();
    case ValueColumn:
        return check ? QString::number(shown.mean, 'f', 2) : QString();
    case DeviationColumn:
        return check ? QString::number(shown.deviation, 'f', 2) : QString();
    case ResultColumn:
        return CalibrationLogText::result(shown);
    case OperatorColumn:
        return shown.operatorName;
    case StationColumn:
        return shown.station;
    case ColumnCount:
        break;
    }
    return QString();
}

QString CalibrationLogModel::headingText(int column) const
{
    switch (Column(column)) {
    case TimeColumn:
        return tr("时间");
    case ModelColumn:
        return tr("仪器");
    case SerialColumn:
        return tr("序列号");
    case KindColumn:
        return tr("类型");
    case TileColumn:
        return tr("校验板");
    case ValueColumn:
        return tr("值 (GU)");
    case DeviationColumn:
        return tr("偏差 (GU)");
    case ResultColumn:
        return tr("结果");
    case OperatorColumn:
        return tr("操作员");
    case StationColumn:
        return tr("工位");
    case ColumnCount:
        break;
    }
    return QString();
}

int CalibrationLogModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(listed.size());
}

int CalibrationLogModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The station column is the last, so its own number, 9, is also the count of the columns
    // before it: 9 without stations, 10 with. A new column has to go before it in the enum.
    return stations ? ColumnCount : StationColumn;
}

QVariant CalibrationLogModel::data(const QModelIndex &index, int role) const
{
    // Other roles get an empty value, which leaves fonts, colours and alignment to the view's
    // defaults.
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return cellText(index.row(), index.column());
}

QVariant CalibrationLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return headingText(section);
}
