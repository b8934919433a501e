/*
 * Presents the session's specimens as a table that can be selected from but not edited. The values
 * stay in the session; the model keeps only the row and column counts the view has been told of,
 * and announces changes against them. Filed and removed sample readings queue one sync(), an
 * edited cell redraws its specimen's row directly, and whatever starts the specimens over resets
 * the model at once.
 */
#include "measure/specimentablemodel.h"

#include "measure/measurementsession.h"
#include "measure/records.h"

#include <QCoreApplication>

SpecimenTableModel::SpecimenTableModel(const MeasurementSession &session, QObject *parent)
    : QAbstractTableModel(parent), session(session)
{
    // A model made in the middle of a session starts with the specimens already there, so the
    // first sync() announces only what came later.
    shownRows = int(session.readings().specimens().size());
    shownColumns = columnCount();
    connect(&session, &MeasurementSession::readingFiled, this, [this](ReadingTable table) {
        if (table == ReadingTable::Sample)
            scheduleSync();
    });
    connect(&session, &MeasurementSession::readingRemoved, this, &SpecimenTableModel::scheduleSync);
    connect(&session, &MeasurementSession::cellEdited, this, [this](ReadingTable table, int row) {
        if (table != ReadingTable::Sample)
            return;
        // A specimen the view has not been told of yet gets no dataChanged, as its index would lie
        // outside the model; the queued sync() inserts its row with the edited value.
        const int specimen = specimenOfRow(this->session.readings().specimens(), row);
        if (specimen >= 0 && specimen < shownRows)
            emit dataChanged(index(specimen, 0), index(specimen, shownColumns - 1));
    });
    // A new reference, a clear, a load or another product starts the specimens over.
    connect(&session, &MeasurementSession::referenceSelected, this, &SpecimenTableModel::startOver);
    // The braced list compiles only while the three signals have the same signature; one with
    // other arguments needs its own connect.
    for (auto signal : {&MeasurementSession::cleared, &MeasurementSession::replaced,
                        &MeasurementSession::planChanged})
        connect(&session, signal, this, &SpecimenTableModel::startOver);
}

int SpecimenTableModel::readingColumns() const
{
    const std::optional<InspectionPlan> &plan = session.plan();
    return plan ? plan->readingsPerSpecimen : 1;
}

int SpecimenTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownRows;
}

int SpecimenTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : resultColumn() + 1;
}

QVariant SpecimenTableModel::data(const QModelIndex &index, int role) const
{
    const WindowReadings &readings = session.readings();
    // Until sync() runs, shownRows may be behind the session after a filing or ahead of it after a
    // removal, so the row is tested against both counts.
    if (!index.isValid() || index.row() >= shownRows ||
        index.row() >= readings.specimens().size() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    const Specimen &specimen = readings.specimens().at(index.row());
    const int column = index.column();
    if (column == 0)
        return specimen.sampleNumber;
    // Column 1 is the specimen's first row: with firstRow 4, column 3 reads sample row 6.
    if (column <= readingColumns()) {
        // A reading still to come, or one whose gloss cell was edited into no number.
        if (column > specimen.count)
            return QVariant();
        const std::optional<int> gloss =
            readings.sampleRows().at(specimen.firstRow + column - 1).gloss();
        return gloss ? QVariant(formatTenths(*gloss)) : QVariant();
    }
    // Only the mean, range and result columns get this far, so drawing a reading does not work out
    // the whole specimen.
    const SpecimenResult result = readings.specimenResult(index.row());
    if (column == meanColumn())
        return result.mean ? QVariant(formatTenths(*result.mean)) : QVariant();
    if (column == rangeColumn())
        return result.range ? QVariant(formatTenths(*result.range)) : QVariant();
    // An open specimen shows no result, except that a spread over the limit is stated at once:
    // further readings can only widen a range.
    if (!result.complete && !result.spreadExceeded)
        return QVariant();
    return resultText(result.verdict, result.spreadExceeded);
}

QString SpecimenTableModel::resultText(Verdict verdict, bool spreadExceeded)
{
    const QString spread = QCoreApplication::translate("MdiChild", "离散过大");
    // No verdict here means a specimen still open, or a complete one in which no gloss cell holds
    // a number.
    if (verdict == Verdict::None)
        return spreadExceeded ? spread : QString();
    const QString text = verdictText(verdict);
    return spreadExceeded ? QCoreApplication::translate("MdiChild", "%1，%2").arg(text, spread)
                          : text;
}

Qt::ItemFlags SpecimenTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant SpecimenTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    // The headings belong to the measurement window's translation context.
    if (section == 0)
        return QCoreApplication::translate("MdiChild", "试样编号");
    if (section >= 1 && section <= readingColumns())
        return QCoreApplication::translate("MdiChild", "读数 %1").arg(section);
    if (section == meanColumn())
        return QCoreApplication::translate("MdiChild", "平均值");
    if (section == rangeColumn())
        return QCoreApplication::translate("MdiChild", "极差");
    if (section == resultColumn())
        return QCoreApplication::translate("MdiChild", "结果");
    return QVariant();
}

void SpecimenTableModel::startOver()
{
    // The number of columns follows the plan, and only a reset takes it again; sync() adjusts rows
    // alone and relies on shownColumns being current.
    beginResetModel();
    shownRows = int(session.readings().specimens().size());
    shownColumns = columnCount();
    endResetModel();
}

void SpecimenTableModel::scheduleSync()
{
    // The first change of a pass queues the call and the later ones return here, so a burst of
    // readings costs the view one update.
    if (syncQueued)
        return;
    syncQueued = true;
    QMetaObject::invokeMethod(this, &SpecimenTableModel::sync, Qt::QueuedConnection);
}

void SpecimenTableModel::sync()
{
    // Cleared before the view is told anything, so a change made while it responds queues another
    // sync.
    syncQueued = false;
    const int rows = int(session.readings().specimens().size());
    // The specimen that was last when the view last looked may have filled up or lost a reading.
    const int changedFrom = qMax(0, qMin(shownRows, rows) - 1);
    // Going from 5 rows to 3 removes rows 3 and 4 and redraws from row 2; going from 3 to 5
    // inserts rows 3 and 4 and also redraws from row 2. The count changes between the begin and
    // end calls, as QAbstractItemModel requires.
    if (rows < shownRows) {
        beginRemoveRows(QModelIndex(), rows, shownRows - 1);
        shownRows = rows;
        endRemoveRows();
    } else if (rows > shownRows) {
        beginInsertRows(QModelIndex(), shownRows, rows - 1);
        shownRows = rows;
        endInsertRows();
    }
    // False only when no specimen is left, where both figures are 0 and there is no cell to name.
    if (changedFrom < shownRows)
        emit dataChanged(index(changedFrom, 0), index(shownRows - 1, shownColumns - 1));
}
