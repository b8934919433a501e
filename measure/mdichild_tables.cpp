#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "common/prompts.h"
#include "measure/readingtablemodel.h"
#include "measure/readingtableview.h"
#include "measure/records.h"
#include "measure/specimentablemodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QStatusBar>

namespace {

constexpr int NoticeMs = 3000;
// The longest time the instrument writes, to size the time column once for every row.
const char WidestTime[] = "2024/05/17 09:03:07";

} // namespace

void MdiChild::setupTables()
{
    standardModel = new ReadingTableModel(measurement, ReadingTable::Standard, this);
    // Rows that go (a clear, a load) take their selection with them, which is no user's choice
    // of a reference. Connected before the view takes the model, so that the flag is up before
    // the view's selection reports the change.
    connect(standardModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { rowsGoing = true; });
    connect(standardModel, &QAbstractItemModel::rowsRemoved, this, [this] { rowsGoing = false; });
    sampleModel = new ReadingTableModel(measurement, ReadingTable::Sample, this);
    for (QTableView *table : {form->tableWidget, form->tableWidget_3}) {
        table->setModel(table == form->tableWidget ? standardModel : sampleModel);
        table->setFont(tableFont(false));
        QHeaderView *header = table->horizontalHeader();
        header->setFont(tableFont(true));
        header->setSectionResizeMode(QHeaderView::Stretch);
        // The time is the longest text of a row; the other columns share what is left.
        header->setSectionResizeMode(TimeColumn, QHeaderView::Fixed);
        header->resizeSection(TimeColumn,
                              QFontMetrics(table->font()).horizontalAdvance(WidestTime) +
                                  cellPadding(table));
        table->verticalHeader()->setFont(tableFont(true));
        table->verticalHeader()->setDefaultSectionSize(36);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    followSelection();

    // Whatever a pass filed is shown, selected and scrolled to once, at the end of the pass.
    connect(&measurement, &MeasurementSession::readingFiled, this, [this](ReadingTable table) {
        if (table == ReadingTable::Standard)
            selectPending = true;
        scheduleSettle();
    });
    connect(&measurement, &MeasurementSession::readingRefused, this,
            [this](const IncomingReading &reading) {
                showNotice(tr("没有标样，试样读数 %1 未记录").arg(formatGloss(reading.gloss)));
            });
    connect(&measurement, &MeasurementSession::readingAtWrongAngle, this,
            [this](const IncomingReading &reading) {
                const InspectionPlan &plan = *measurement.plan();
                showNotice(tr("读数角度 %1 与产品“%2”的 %3° 不符，未记录")
                               .arg(reading.angle, plan.productName)
                               .arg(plan.angle));
            });
    setupSpecimenTable();
    connect(&measurement, &MeasurementSession::replaced, this, [this] {
        const int reference = measurement.readings().referenceRow();
        if (reference < 0)
            return;
        selecting = true;
        form->tableWidget->selectRow(reference);
        selecting = false;
    });
}

// Below the sample table, while the window checks a product.
void MdiChild::setupSpecimenTable()
{
    specimenModel = new SpecimenTableModel(measurement, this);
    specimenTable = new ReadingTableView(this);
    specimenTable->setObjectName(QStringLiteral("specimenTable"));
    specimenTable->setAccessibleName(tr("试样结果"));
    specimenTable->setModel(specimenModel);
    specimenTable->setFont(tableFont(false));
    specimenTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    specimenTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    specimenTable->horizontalHeader()->setFont(tableFont(true));
    specimenTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    specimenTable->verticalHeader()->setFont(tableFont(true));
    specimenTable->verticalHeader()->setDefaultSectionSize(36);
    specimenTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    specimenTable->hide();
    form->verticalLayout_8->addWidget(specimenTable, 3);
    connect(&measurement, &MeasurementSession::planChanged, this, &MdiChild::showPlan);
    connect(&measurement, &MeasurementSession::replaced, this, &MdiChild::showPlan);
}

void MdiChild::showPlan()
{
    specimenTable->setVisible(measurement.plan().has_value());
    fitStatisticsColumns();
}

// A row the user selects becomes the reference; the samples start again below it.
void MdiChild::followSelection()
{
    connect(standardModel, &ReadingTableModel::startingOver, this, [this] { selecting = true; });
    connect(standardModel, &ReadingTableModel::startedOver, this, [this] { selecting = false; });
    connect(form->tableWidget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                if (selecting || rowsGoing)
                    return;
                settle();
                const QModelIndex current = form->tableWidget->currentIndex();
                measurement.selectReference(current.isValid() ? current.row() : -1);
            });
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
    const int standardShown = standardModel->rowCount();
    const int sampleShown = sampleModel->rowCount();
    const int specimensShown = specimenModel->rowCount();
    standardModel->sync();
    sampleModel->sync();
    specimenModel->sync();
    // Selecting only the newest row gives the selection that selecting every new row in turn
    // would leave, without paying for the rows in between.
    if (selectPending) {
        selectPending = false;
        selecting = true;
        form->tableWidget->selectRow(standardModel->rowCount() - 1);
        selecting = false;
    }
    if (standardModel->rowCount() != standardShown)
        form->tableWidget->scrollToBottom();
    if (sampleModel->rowCount() != sampleShown)
        form->tableWidget_3->scrollToBottom();
    if (specimenModel->rowCount() != specimensShown)
        specimenTable->scrollToBottom();
}

void MdiChild::showNotice(const QString &text)
{
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window()))
        mainWindow->statusBar()->showMessage(text, NoticeMs);
}

bool MdiChild::consentToClear()
{
    if (!measurement.readings().holdsReadings())
        return true;
    MessageRequest request;
    request.icon = QMessageBox::Question;
    request.parent = this;
    request.title = tr("确认");
    request.text = tr("确定要清除当前数据吗?");
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    return Prompts::current().message(request) == QMessageBox::Yes;
}

void MdiChild::on_pushButton_4_clicked()
{
    if (measurement.readings().holdsReadings() && consentToClear())
        measurement.clear();
}
