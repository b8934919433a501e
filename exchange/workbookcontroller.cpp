#include "exchange/workbookcontroller.h"

#include "common/prompts.h"
#include "exchange/sheetexport.h"
#include "exchange/sheetrecords.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "measure/readingtablemodel.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QStatusBar>

namespace {

constexpr int ImportCancelledMs = 3000;

// The rows as the table shows them; a cell without an item is written as empty text. The
// sample table of a product's window adds each reading's specimen's number.
class ReadingRows : public WorkbookRowSource
{
public:
    ReadingRows(const QList<Reading> &rows, int columns, const QList<Specimen> *specimens)
        : rows(rows), columns(columns), specimens(specimens)
    {}

    qsizetype rowCount() const override { return rows.size(); }
    void row(qsizetype index, SheetRowWriter &cells) const override
    {
        const Reading &reading = rows.at(index);
        for (int column = 0; column < columns; ++column)
            cells.text(reading.text(column));
        if (!specimens)
            return;
        const int specimen = specimenOfRow(*specimens, int(index));
        cells.text(specimen < 0 ? QString() : specimens->at(specimen).sampleNumber);
    }

private:
    const QList<Reading> &rows;
    const int columns;
    const QList<Specimen> *specimens;
};

} // namespace

WorkbookController::WorkbookController(MeasurementArea &windows, QStatusBar *statusBar,
                                       QObject *parent)
    : QObject(parent), windows(windows), statusBar(statusBar)
{
    actionExport = new QAction(tr("导出..."), this);
    actionExport->setStatusTip(tr("将表格内容导出为 Excel 工作簿"));
    connect(actionExport, &QAction::triggered, this, [this] {
        if (MdiChild *window = this->windows.activeWindow())
            exportFrom(window);
    });
    connect(&windows, &MeasurementArea::windowAdded, this, [this](MdiChild *window) {
        connect(window, &MdiChild::exportRequested, this, [this, window] { exportFrom(window); });
        connect(window, &MdiChild::importRequested, this,
                [this, window] { chooseAndImport(window); });
    });
}

void WorkbookController::exportFrom(MdiChild *window)
{
    const WindowReadings &readings = window->session().readings();
    if (readings.standardRows().isEmpty() && readings.sampleRows().isEmpty())
        return;
    const QPointer<MdiChild> asked(window);
    const int answer =
        window->confirmChoice(tr("请选择需要导出的数据集... "), tr("导出标样"), tr("导出试样"));
    // Readings may have arrived while the question was open, and the window may be gone.
    if (!asked || (answer != QMessageBox::Yes && answer != QMessageBox::No))
        return;
    const ReadingTable table =
        answer == QMessageBox::Yes ? ReadingTable::Standard : ReadingTable::Sample;
    // The rows as they are when the user has answered: the file dialog runs an event loop, in
    // which readings arrive and the window may even close.
    const QList<Reading> rows = window->session().readings().rows(table);
    if (rows.isEmpty())
        return;
    const bool numbered = table == ReadingTable::Sample && window->session().plan();
    const QList<Specimen> specimens = window->session().readings().specimens();
    const QStringList labels = ReadingTableModel::columnLabels(table);
    QStringList header = labels;
    if (numbered)
        header << sampleNumberHeading();

    FileRequest request;
    request.kind = FileRequest::Save;
    request.parent = window;
    request.caption = tr("保存文件");
    request.filter = tr("Excel 文件 (*.xlsx)");
    const QString path = Prompts::current().fileName(request);
    if (path.isEmpty())
        return;

    // A workbook that holds fewer rows than asked for is a failure, never a success.
    const WorkbookExport written = exportWorkbook(
        path, header, ReadingRows(rows, int(labels.size()), numbered ? &specimens : nullptr));
    QWidget *parent = windows.dialogParent();
    if (written.ok() && written.rowsWritten == rows.size()) {
        Prompts::information(parent, tr("信息"), tr("导出成功"));
        return;
    }
    Prompts::warning(
        parent, tr("导出失败"),
        tr("无法保存文件 %1。\n%2").arg(QDir::toNativeSeparators(path), written.error));
}

void WorkbookController::chooseAndImport(MdiChild *window)
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.parent = window;
    request.caption = tr("选择Excel文件");
    request.filter = tr("Excel 文件 (*.xlsx)");
    const QPointer<MdiChild> asked(window);
    const QString path = Prompts::current().fileName(request);
    if (!path.isEmpty() && asked)
        importInto(window, path);
}

void WorkbookController::importInto(MdiChild *window, const QString &path)
{
    // A window measuring samples files nothing once cleared: the reference goes with the
    // readings, and a sample reading without one is refused. It stays as it is.
    if (window->session().mode() == MeasuringMode::Sample) {
        Prompts::warning(window, tr("导入失败"),
                         tr("窗口处于试样测量模式：导入会清除标样，试样读数将无从判定。\n"
                            "请先结束试样测量，再导入文件 %1。")
                             .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Everything is read and checked before the window is asked to drop its data: a file that
    // cannot be imported never costs the user a table.
    const WorkbookImport imported = importWorkbookReadings(path);
    if (!imported.ok()) {
        Prompts::warning(
            window, tr("导入失败"),
            tr("无法导入文件 %1。\n%2").arg(QDir::toNativeSeparators(path), imported.error));
        return;
    }
    const SheetReadings &readings = imported.readings;
    const std::optional<InspectionPlan> plan = window->session().plan();
    const bool numbered = plan && readings.hasSampleNumbers();
    // Judged against a measured reference, the specimens need a reading before them to give it:
    // the window's own reference goes with the readings it clears.
    if (numbered && !plan->nominal && !readings.isEmpty() && !readings.sampleNumber(0).isEmpty()) {
        Prompts::warning(
            window, tr("导入失败"),
            tr("无法导入文件 %1。\n产品“%2”以标样为目标，但试样“%3”的读数之前"
               "没有标样读数，试样读数将无从判定。")
                .arg(QDir::toNativeSeparators(path), plan->productName, readings.sampleNumber(0)));
        return;
    }
    // A product's window files no reading of another geometry: an import that would lose some
    // of its readings that way imports none.
    if (plan) {
        for (qsizetype i = 0; i < readings.size(); ++i) {
            if (WindowReadings::isAtAngle(readings.angle(i), plan->angle))
                continue;
            Prompts::warning(window, tr("导入失败"),
                             tr("无法导入文件 %1。\n第 %2 条读数（%3）的角度 %4 与产品“%5”的 "
                                "%6° 不符，未导入任何读数。")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(i + 1)
                                 .arg(readings.dateTime(i), readings.angle(i), plan->productName)
                                 .arg(plan->angle));
            return;
        }
    }
    // The question runs an event loop, in which the window may be closed.
    const QPointer<MdiChild> target(window);
    if (!window->consentToClear()) {
        statusBar->showMessage(tr("导入已取消"), ImportCancelledMs);
        return;
    }
    if (!target)
        return;
    MeasurementSession &session = window->session();
    session.clear();
    // In a product's window a numbered reading is a sample reading of its specimen; the others
    // go where the window's mode files them, as they always did.
    const MeasuringMode mode = session.mode();
    for (qsizetype i = 0; i < readings.size(); ++i) {
        const QString number = numbered ? readings.sampleNumber(i) : QString();
        if (!number.isEmpty()) {
            session.setMode(MeasuringMode::Sample);
            session.setSampleNumber(number);
        } else {
            session.setMode(mode);
        }
        session.file(IncomingReading{readings.dateTime(i), readings.angle(i),
                                     readings.temperature(i), readings.gloss(i),
                                     ReadingSource::Import});
    }
    session.setMode(mode);
}
