/*
 * Turns the session's running statistics into the texts of a small table. Changes to the readings
 * queue one refresh of the figure cells; a changed plan or a replaced session also goes through
 * followPlan(), which resets the model if the number of rows differs. The labels come from one of
 * two fixed lists, chosen by whether the session has a plan, while shownRows holds the count the
 * view was last told.
 */
#include "measure/statisticsmodel.h"

#include "measure/measurementsession.h"

#include <QCoreApplication>

namespace {

// The texts belong to the measurement window's translation context.
QStringList figureLabels()
{
    // The order has to match the texts statisticsTexts() returns, because data() looks up label
    // and figure with the same row.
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

QStringList columnHeadingTexts()
{
    return {QCoreApplication::translate("MdiChild", "统计"),
            QCoreApplication::translate("MdiChild", "数据"),
            QCoreApplication::translate("MdiChild", "试样")};
}

// What a product adds, below the figures.
QStringList productFigureLabels()
{
    // The additions follow the order of ProductRow, whose first value is StatisticsRowCount, so
    // that each label's index is its row.
    QStringList all = figureLabels();
    all << QCoreApplication::translate("MdiChild", "试样数")
        << QCoreApplication::translate("MdiChild", "警告数")
        << QCoreApplication::translate("MdiChild", "离散过大");
    return all;
}

} // namespace

StatisticsModel::StatisticsModel(const MeasurementSession &session, QObject *parent)
    : QAbstractTableModel(parent), session(session), labels(figureLabels()),
      productLabels(productFigureLabels()), headings(columnHeadingTexts())
{
    // The slots take no arguments, so Qt drops whatever these signals carry; each refresh redraws
    // all the figures whichever reading changed.
    connect(&session, &MeasurementSession::readingFiled, this, &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::cellEdited, this, &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::referenceSelected, this,
            &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::cleared, this, &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::replaced, this, &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::readingRemoved, this, &StatisticsModel::scheduleRefresh);
    connect(&session, &MeasurementSession::planChanged, this, &StatisticsModel::followPlan);
    // A replaced session may bring a plan or come without one, so the row count is checked as well
    // as the figures refreshed.
    connect(&session, &MeasurementSession::replaced, this, &StatisticsModel::followPlan);
    shownRows = int(rowLabels().size());
}

const QStringList &StatisticsModel::rowLabels() const
{
    // Both lists are members built once, so the returned reference stays good for as long as the
    // model lives.
    return session.plan() ? productLabels : labels;
}

// A product adds its rows, and going back to none takes them away.
void StatisticsModel::followPlan()
{
    const int rows = int(rowLabels().size());
    // The two lists differ in length by three, so an equal count means the same labels, and new
    // figures are enough. One plan replacing another ends here.
    if (rows == shownRows) {
        scheduleRefresh();
        return;
    }
    // A reset rather than inserted or removed rows, since the pass, fail and rate rows also change
    // meaning: they count sample readings without a plan and specimens with one.
    beginResetModel();
    shownRows = rows;
    endResetModel();
}

int StatisticsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownRows;
}

int StatisticsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StatisticsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shownRows)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case LabelColumn:
        return rowLabels().at(index.row());
    case StandardColumn:
        // The rows a product adds are about specimens, which standard readings are not grouped
        // into, so their cells stay empty in this column.
        if (index.row() >= StatisticsRowCount)
            return QString();
        return statisticsTexts(session.readings().standardStatistics(), false).at(index.row());
    case SampleColumn:
        return sampleText(index.row());
    }
    return QVariant();
}

// With a product the figures are the sample readings', the verdicts the specimens'.
QString StatisticsModel::sampleText(int row) const
{
    const WindowReadings &readings = session.readings();
    if (!session.plan())
        return statisticsTexts(readings.sampleStatistics(), true).at(row);
    const GlossStatistics &specimens = readings.specimenStatistics();
    // The cases are the rows whose source is not the sample readings; any other row falls out of
    // the switch to the sample figures below.
    switch (row) {
    case PassRow:
    case FailRow:
    case PassRateRow:
        return statisticsTexts(specimens, true).at(row);
    case SpecimenCountRow:
        // Added up from the verdict tallies instead of taken from the list of specimens, so a
        // specimen tallied as neither is not in it.
        return QString::number(specimens.passes() + specimens.fails());
    case WarningCountRow:
        return QString::number(specimens.warnings());
    case SpreadExceededRow:
        return QString::number(readings.spreadExceededCount());
    }
    return statisticsTexts(readings.sampleStatistics(), false).at(row);
}

Qt::ItemFlags StatisticsModel::flags(const QModelIndex &index) const
{
    // Not selectable, unlike the cells of the specimen table.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant StatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range test guards at(), which must not be given an index outside the list. Row numbers
    // and the other roles are left to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < headings.size())
        return headings.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void StatisticsModel::scheduleRefresh()
{
    // Filing a hundred readings in one pass queues a single refresh; the other calls return here.
    if (refreshQueued)
        return;
    refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a change made while the view responds is not lost but
            // queues a refresh of its own.
            refreshQueued = false;
            // The label column is left out because labels change only with a reset. shownRows is
            // read when the queued call runs, so a reset in between is taken into account.
            emit dataChanged(index(0, StandardColumn), index(shownRows - 1, SampleColumn));
        },
        Qt::QueuedConnection);
}
