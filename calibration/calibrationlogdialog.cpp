/*
 * Shows calibration entries in a table that can be narrowed by instrument and days and exported to
 * an Excel file. The entries are the local list given at construction or, once a server has been
 * offered, the answer to a request that arrives later. Both go through showEntries(), which
 * rebuilds the instrument choices, hands the rows to the model and ends by applying the filter;
 * after that, each change of a filter field applies it again. Export reads the model, not the
 * lists behind it.
 */
#include "calibration/calibrationlogdialog.h"

#include "calibration/calibrationlogmodel.h"
#include "calibration/servercalibrationlog.h"
#include "common/prompts.h"
#include "exchange/workbook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The display format affects only what the field shows; applyFilter() takes the QDate itself.
QDateEdit *dayField(QWidget *parent, const char *name, const QDate &day)
{
    auto *edit = new QDateEdit(day, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

} // namespace

// The local entries are kept as a member so that switching back from the server needs no new read
// of the log.
CalibrationLogDialog::CalibrationLogDialog(QList<CalibrationEntry> entries, bool spansStations,
                                           QWidget *parent)
    : QDialog(parent), local(std::move(entries)), model(new CalibrationLogModel(this)),
      filters(new QHBoxLayout), statusLabel(new QLabel(this)), instrumentBox(new QComboBox(this)),
      view(new QTableView(this))
{
    setObjectName(QStringLiteral("CalibrationLogDialog"));
    setWindowTitle(tr("校准记录"));
    // Today is only a start for the first field: showEntries() moves it back to the day of the
    // first entry. The last day stays today until the user changes it.
    const QDate today = QDate::currentDate();
    fromEdit = dayField(this, "fromEdit", today);
    toEdit = dayField(this, "toEdit", today);
    instrumentBox->setObjectName(QStringLiteral("instrumentBox"));
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->hide();

    view->setObjectName(QStringLiteral("logView"));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // Fixed heights keep the view from measuring rows by their contents; showEntries() sets the
    // one height they share.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);

    filters->addWidget(new QLabel(tr("仪器"), this));
    filters->addWidget(instrumentBox, 1);
    filters->addWidget(new QLabel(tr("从"), this));
    filters->addWidget(fromEdit);
    filters->addWidget(new QLabel(tr("至"), this));
    filters->addWidget(toEdit);
    connect(instrumentBox, &QComboBox::currentIndexChanged, this,
            &CalibrationLogDialog::applyFilter);
    connect(fromEdit, &QDateEdit::dateChanged, this, &CalibrationLogDialog::applyFilter);
    connect(toEdit, &QDateEdit::dateChanged, this, &CalibrationLogDialog::applyFilter);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
    QPushButton *exportButton = buttons->addButton(tr("导出..."), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton, &QPushButton::clicked, this, &CalibrationLogDialog::chooseExport);
    // The Close button has the reject role, so it arrives as rejected() and not as accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(statusLabel);
    layout->addWidget(view);
    layout->addWidget(buttons);
    resize(960, 560);
    // Comes last because it needs the model set on the view, for the header sections, and the
    // filter fields in place.
    showEntries(local, spansStations);
}

// Call it once at most, as each call inserts another source box. The pointer is kept and used
// whenever the user picks the server, so the object has to live as long as the dialog can ask it.
void CalibrationLogDialog::offerServer(ServerCalibrationLog *serverLog)
{
    server = serverLog;
    sourceBox = new QComboBox(this);
    sourceBox->setObjectName(QStringLiteral("sourceBox"));
    sourceBox->addItems({tr("本机"), tr("服务器")});
    // The items are added before the signal is connected, so the box settling on its first item
    // does not start chooseSource(). Index 0 is this station and 1 the server; chooseSource()
    // relies on that order.
    filters->insertWidget(0, sourceBox);
    connect(sourceBox, &QComboBox::currentIndexChanged, this, &CalibrationLogDialog::chooseSource);
}

void CalibrationLogDialog::chooseSource(int index)
{
    if (index == 0) {
        statusLabel->hide();
        // Passed by value, so the member keeps its entries although showEntries() moves its copy
        // into the model.
        showEntries(local, false);
        return;
    }
    statusLabel->setText(tr("正在查询服务器..."));
    statusLabel->show();
    // Empties the table at once, so that local rows do not stand under the server's name while the
    // answer is awaited.
    showEntries({}, true);
    server->request(this, [this](const QList<CalibrationEntry> &entries, const QString &error) {
        // The user may have gone back to this station's own log meanwhile.
        if (sourceBox->currentIndex() != 1)
            return;
        // The label that announced the query now carries the error, or disappears when there is
        // none.
        statusLabel->setVisible(!error.isEmpty());
        statusLabel->setText(error);
        showEntries(entries, true);
    });
}

// The instruments to choose from and the first day are the entries'; the columns are sized
// from the longest texts they can hold, never from the rows: the log may be long.
void CalibrationLogDialog::showEntries(QList<CalibrationEntry> entries, bool spansStations)
{
    // Refilling the box and moving the date would each run applyFilter() while the model still
    // holds the old rows. With both silent, the single call at the end does it once. The refill
    // also puts the choice back to all instruments.
    const QSignalBlocker instrumentsQuiet(instrumentBox);
    const QSignalBlocker fromQuiet(fromEdit);
    instrumentBox->clear();
    instrumentBox->addItem(tr("全部仪器"));
    QSet<QPair<QString, QString>> seen;
    for (const CalibrationEntry &entry : std::as_const(entries)) {
        const QPair<QString, QString> key(entry.instrument.model, entry.instrument.serial);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // The item carries model and serial as a list of two; the first item carries no data,
        // which is how applyFilter() knows it.
        instrumentBox->addItem(tr("%1 %2").arg(key.first, key.second),
                               QStringList{key.first, key.second});
    }
    const QDate today = QDate::currentDate();
    // Takes the first entry as the oldest, the order CalibrationLog::entries() gives. An entry
    // stamped tomorrow by a clock running ahead gives today instead. It has to run before the
    // entries are moved into the model; an empty list leaves the date alone.
    if (!entries.isEmpty())
        fromEdit->setDate(
            std::min(QDateTime::fromMSecsSinceEpoch(entries.first().at).date(), today));
    model->setEntries(std::move(entries), spansStations);

    const QFontMetrics metrics(view->font());
    QHeaderView *header = view->horizontalHeader();
    const int padding = 24;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString sample = column == CalibrationLogModel::TimeColumn
                                   ? QStringLiteral("0000/00/00 00:00:00")
                                   : model->headingText(column) + QStringLiteral("MMMM");
        header->resizeSection(column, metrics.horizontalAdvance(sample) + padding);
    }
    view->verticalHeader()->setDefaultSectionSize(metrics.height() + 8);
    applyFilter();
}

void CalibrationLogDialog::applyFilter()
{
    CalibrationFilter filter;
    const QStringList instrument = instrumentBox->currentData().toStringList();
    // The item for all instruments yields an empty list. An instrument with an empty serial still
    // yields two strings, so it is filtered like the others.
    filter.allInstruments = instrument.size() != 2;
    if (!filter.allInstruments) {
        filter.model = instrument.at(0);
        filter.serial = instrument.at(1);
    }
    filter.setDays(fromEdit->date(), toEdit->date());
    model->setFilter(filter);
}

// Writes the headings and the cell texts as the model gives them, and leaves telling the user to
// the caller.
bool CalibrationLogDialog::exportTo(const QString &path, QString *error) const
{
    Workbook workbook;
    const int columns = model->columnCount();
    for (int column = 0; column < columns; ++column)
        workbook.write(1, column + 1, model->headingText(column));
    for (int row = 0; row < model->rowCount(); ++row) {
        // Workbook rows and columns count from 1 and the headings take row 1, so the model's row
        // 0, column 0 lands in row 2, column 1.
        for (int column = 0; column < columns; ++column)
            workbook.write(row + 2, column + 1, model->cellText(row, column));
    }
    if (workbook.saveAs(path))
        return true;
    *error = workbook.errorString();
    return false;
}

void CalibrationLogDialog::chooseExport()
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.parent = this;
    request.caption = tr("导出校准记录");
    request.directory = QDir::homePath();
    request.filter = tr("Excel 文件 (*.xlsx)");
    const QString path = Prompts::savePath(request, QStringLiteral(".xlsx"));
    // An empty path means that no file was chosen, so it ends without a message.
    if (path.isEmpty())
        return;
    QString error;
    if (exportTo(path, &error))
        Prompts::information(this, tr("校准记录"),
                             tr("已将 %1 条记录导出到 %2。")
                                 .arg(model->rowCount())
                                 .arg(QDir::toNativeSeparators(path)));
    else
        Prompts::warning(this, tr("校准记录"), tr("无法导出校准记录：%1").arg(error));
}
