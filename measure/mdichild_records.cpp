#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "common/logcategories.h"
#include "common/prompts.h"
#include "measure/records.h"
#include "params/singleton.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTableWidget>

namespace {

// The window's own changes to its tables are not a user's.
class MirrorGuard
{
public:
    explicit MirrorGuard(bool &flag) : flag(flag), previous(flag) { flag = true; }
    ~MirrorGuard() { flag = previous; }
    MirrorGuard(const MirrorGuard &) = delete;
    MirrorGuard &operator=(const MirrorGuard &) = delete;

private:
    bool &flag;
    bool previous;
};

} // namespace

void MdiChild::addRecord(QString name, QString dt, QString angle, uchar tempture, ushort gloss)
{
    Q_UNUSED(name);
    fileReading(IncomingReading{dt, angle, tempture, gloss, incomingSource});
}

void MdiChild::fileReading(const IncomingReading &reading)
{
    if (mode == MeasuringMode::Sample) {
        // The sample table's reference row must be on screen before a row is judged against it.
        settle();
        const Filing filing = record.file(reading, mode, Singleton::instance()->tolerance);
        if (filing.outcome == Filing::Refused) {
            qCDebug(lcRecords) << "Sample reading" << reading.gloss << "refused: no reference row";
            showNotice(tr("没有标样，试样读数 %1 未记录").arg(formatGloss(reading.gloss)));
            return;
        }
        appendRow(form->tableWidget_3, record.sampleRows().at(filing.row));
        addSamplePoint(filing.row);
        sampleScrollPending = true;
        statisticsPending = true;
        scheduleSettle();
        emit readingFiled(ReadingTable::Sample, filing.row);
        return;
    }
    const Filing filing = record.file(reading, mode, Singleton::instance()->tolerance);
    addChartPoint(record.state().chart.constLast());
    appendRow(form->tableWidget, record.standardRows().at(filing.row));
    // The reading is the reference now; selecting its row and showing the sample table that
    // follows from it wait for the end of the pass.
    selectPending = true;
    sampleRebuildPending = true;
    standardScrollPending = true;
    statisticsPending = true;
    scheduleSettle();
    emit readingFiled(ReadingTable::Standard, filing.row);
}

void MdiChild::appendRow(QTableWidget *table, const Reading &reading)
{
    const MirrorGuard guard(mirroring);
    const int row = table->rowCount();
    table->insertRow(row);
    // The reference row shows what the samples below it are judged against; an edit there
    // would show one reference and judge by another.
    const bool reference = table == form->tableWidget_3 && row == 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        if (const ReadingCell &cell = reading.cells[size_t(column)]) {
            auto *item = new QTableWidgetItem(*cell);
            item->setTextAlignment(Qt::AlignCenter);
            if (reference)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(row, column, item);
        }
    }
}

void MdiChild::fillTable(QTableWidget *table, const QList<Reading> &rows)
{
    const MirrorGuard guard(mirroring);
    table->clearContents();
    table->setRowCount(0);
    for (const Reading &reading : rows)
        appendRow(table, reading);
}

void MdiChild::scheduleSettle()
{
    if (settleQueued)
        return;
    settleQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            settleQueued = false;
            settle();
        },
        Qt::QueuedConnection);
}

void MdiChild::settle()
{
    // Selecting only the newest row gives the selection that selecting every new row in turn
    // would leave, without paying for the rows in between.
    if (selectPending) {
        selectPending = false;
        const MirrorGuard guard(mirroring);
        form->tableWidget->selectRow(form->tableWidget->rowCount() - 1);
    }
    if (sampleRebuildPending) {
        sampleRebuildPending = false;
        mirrorSampleTable();
    }
    if (standardScrollPending) {
        standardScrollPending = false;
        form->tableWidget->scrollToBottom();
    }
    if (sampleScrollPending) {
        sampleScrollPending = false;
        form->tableWidget_3->scrollToBottom();
    }
    if (statisticsPending) {
        statisticsPending = false;
        showStatistics();
    }
}

void MdiChild::showNotice(const QString &text)
{
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window()))
        mainWindow->statusBar()->showMessage(text, 3000);
}

void MdiChild::on_tableWidget_itemSelectionChanged()
{
    if (mirroring)
        return;
    // A row the user selects becomes the reference; the samples start again below it.
    settle();
    record.setReference(form->tableWidget->currentRow());
    emit referenceSelected(record.referenceRow());
    mirrorSampleTable();
    showStatistics();
}

void MdiChild::mirrorSampleTable()
{
    fillTable(form->tableWidget_3, record.sampleRows());
    rebuildSampleSeries();
    refreshReferenceMarks();
}

// Cells stay editable, and whatever changes a table from outside the window (a user's edit
// above all) reaches the record as it is, so that every reader of the record sees the table.
void MdiChild::followOutsideChanges(QTableWidget *table, ReadingTable which)
{
    connect(table, &QTableWidget::itemChanged, this, [this, which](QTableWidgetItem *item) {
        if (mirroring)
            return;
        record.editCell(which, item->row(), item->column(), item->text());
        emit cellEdited(which, item->row(), item->column());
        showStatistics();
    });
    connect(table->model(), &QAbstractItemModel::rowsInserted, this,
            [this, which](const QModelIndex &, int first, int last) {
                if (!mirroring)
                    record.insertRows(which, first, last - first + 1);
            });
    connect(table->model(), &QAbstractItemModel::rowsRemoved, this,
            [this, which](const QModelIndex &, int first, int last) {
                if (mirroring)
                    return;
                record.removeRows(which, first, last - first + 1);
                showStatistics();
            });
}

bool MdiChild::consentToClear()
{
    settle();
    if (!record.holdsReadings())
        return true;
    MessageRequest request;
    request.icon = QMessageBox::Question;
    request.title = tr("确认");
    request.text = tr("确定要清除当前数据吗?");
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    return Prompts::current().message(request) == QMessageBox::Yes;
}

void MdiChild::newTable(bool &bYes)
{
    settle();
    bYes = false;
    if (!record.holdsReadings())
        return;
    if (!consentToClear())
        return;
    resetTables();
    bYes = true;
}

void MdiChild::on_pushButton_4_clicked()
{
    bool cleared = false;
    newTable(cleared);
}

void MdiChild::resetTables()
{
    // The question box runs an event loop, so readings may have been filed while it waited.
    settle();
    record.clear();
    fillTable(form->tableWidget, {});
    mirrorSampleTable();
    clearChart();
    showStatistics();
    emit readingsCleared();
}

void MdiChild::restoreReadings(ReadingsState state)
{
    settle();
    record.restore(std::move(state));
    fillTable(form->tableWidget, record.standardRows());
    if (record.referenceRow() >= 0) {
        const MirrorGuard guard(mirroring);
        form->tableWidget->setCurrentCell(record.referenceRow(), 0,
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    }
    fillTable(form->tableWidget_3, record.sampleRows());
    rebuildChart();
    showStatistics();
    emit readingsReplaced();
}

void MdiChild::updateProductInfos(QString productStyle, QString productSerial, uchar angle)
{
    const InstrumentInfo info{productStyle, productSerial,
                              QString::number(angle) + QStringLiteral("°"), tr("Gs")};
    QTableWidget *table = form->tableWidget_2;
    table->setItem(0, 0, new QTableWidgetItem(info.model));
    table->setItem(1, 0, new QTableWidgetItem(info.serial));
    table->setItem(2, 0, new QTableWidgetItem(info.angle));
    table->setItem(3, 0, new QTableWidgetItem(info.unit));
    const bool changed = !(record.instrument() == info);
    record.setInstrument(info);
    if (changed)
        emit instrumentChanged();
}

void MdiChild::noteStandardisation(const StandardisationResult &result)
{
    record.noteStandardisation(result);
}
