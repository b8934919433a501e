/*
 * Presents a source's session summaries as a table, with text helpers for times, pass rates,
 * products and stations. A change of filter or source leads to reload, which sends a numbered
 * request; the answer replaces the list inside a model reset, and loadingChanged marks both ends
 * of the wait. The station and product columns depend on the source and on the list, so views must
 * go through shownColumn to learn what a section means.
 */
#include "archive/historymodel.h"

#include "archive/sessionsource.h"
#include "measure/glossstatistics.h"

#include <QDateTime>

#include <algorithm>

QString historyTimeText(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch)
        .toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString passRateText(qint64 passes, qint64 judged)
{
    if (judged <= 0)
        return QString();
    // Multiplying by 1000 before dividing keeps one decimal in whole numbers: 5 passes of 6 judged
    // give 5000 / 6, so 833 tenths, shown as 83.3%.
    const qint64 tenths = roundedQuotient(passes * 1000, judged);
    return QStringLiteral("%1.%2%").arg(tenths / 10).arg(tenths % 10);
}

QString productText(const SessionSummary &session)
{
    if (!session.productId)
        return QString();
    const QString name = session.productName.isEmpty()
                             ? HistoryModel::tr("产品 %1").arg(*session.productId)
                             : session.productName;
    return HistoryModel::tr("%1（第 %2 版）").arg(name).arg(session.productVersion);
}

QString stationText(const SessionSummary &session)
{
    // For a station id made by the archive schema, a UUID without braces, eight characters are its
    // first group.
    return QStringLiteral("%1 (%2)").arg(session.host, session.station.left(8));
}

HistoryModel::HistoryModel(SessionSource &source, QObject *parent)
    : QAbstractTableModel(parent), source(&source)
{
    reload();
}

void HistoryModel::setFilter(const SessionFilter &newFilter)
{
    filter = newFilter;
    reload();
}

void HistoryModel::setSource(SessionSource &newSource)
{
    // The source decides the column count, so it changes inside the reset. The rows are cleared as
    // well, so that none of the old source's sessions can be picked while the new list is awaited.
    beginResetModel();
    source = &newSource;
    sessions.clear();
    anyProduct = false;
    error.clear();
    endResetModel();
    reload();
}

void HistoryModel::reload()
{
    const quint64 asked = ++request;
    // The loading state is set and announced before the request, so a source that answers at once
    // still leaves it false at the end.
    loading = true;
    emit loadingChanged();
    source->requestSessions(
        filter, this, [this, asked](const QList<SessionSummary> &listed, const QString &why) {
            // A newer request has been made since, so this answer is dropped and the loading state
            // is left for the newer one to end.
            if (asked != request)
                return;
            beginResetModel();
            sessions = listed;
            // Worked out within the reset because it can add or remove the product column.
            anyProduct = std::any_of(listed.cbegin(), listed.cend(), [](const SessionSummary &s) {
                return s.productId.has_value();
            });
            error = why;
            loading = false;
            endResetModel();
            emit loadingChanged();
        });
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(sessions.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // StationColumn is 7, the number of fixed columns before it, so the count runs from 7 to 9.
    return StationColumn + (source->spansStations() ? 1 : 0) + (anyProduct ? 1 : 0);
}

HistoryModel::Column HistoryModel::shownColumn(int section) const
{
    if (section < StationColumn)
        return Column(section);
    // Section 7 is the station when the source spans stations; otherwise the product moves up into
    // it. With both shown, the product is section 8.
    if (section == StationColumn && source->spansStations())
        return StationColumn;
    return ProductColumn;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= sessions.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const SessionSummary &summary = sessions.at(index.row());
    switch (shownColumn(index.column())) {
    case StartColumn:
        return historyTimeText(summary.startedAt);
    case EndColumn:
        return summary.endedAt ? historyTimeText(*summary.endedAt) : QString();
    case InstrumentColumn:
        return summary.instrument.model;
    case SerialColumn:
        return summary.instrument.serial;
    case StandardColumn:
        return QString::number(summary.counts.standardRows);
    case SampleColumn:
        return QString::number(summary.counts.sampleReadings);
    case PassRateColumn:
        // Only passes and fails count as judged, so sample readings with another verdict do not
        // lower the rate.
        return passRateText(summary.counts.passes, summary.counts.passes + summary.counts.fails);
    case StationColumn:
        return stationText(summary);
    case ProductColumn:
        return productText(summary);
    }
    return QVariant();
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Uses the same mapping as data, which keeps headings and cells in step when the optional
    // columns shift.
    switch (shownColumn(section)) {
    case StartColumn:
        return tr("开始时间");
    case EndColumn:
        return tr("结束时间");
    case InstrumentColumn:
        return tr("仪器");
    case SerialColumn:
        return tr("序列号");
    case StandardColumn:
        return tr("数据");
    case SampleColumn:
        return tr("试样");
    case PassRateColumn:
        return tr("合格率");
    case StationColumn:
        return tr("工位");
    case ProductColumn:
        return tr("产品");
    }
    return QVariant();
}
