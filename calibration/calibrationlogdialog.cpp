#include "calibration/calibrationlogdialog.h"

#include "calibration/calibrationlogmodel.h"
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

QDateEdit *dayField(QWidget *parent, const char *name, const QDate &day)
{
    auto *edit = new QDateEdit(day, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

} // namespace

CalibrationLogDialog::CalibrationLogDialog(QList<CalibrationEntry> entries, bool spansStations,
                                           QWidget *parent)
    : QDialog(parent), model(new CalibrationLogModel(this)), instrumentBox(new QComboBox(this)),
      view(new QTableView(this))
{
    setObjectName(QStringLiteral("CalibrationLogDialog"));
    setWindowTitle(tr("校准记录"));
    const QDate today = QDate::currentDate();
    const QDate first =
        entries.isEmpty() ? today : QDateTime::fromMSecsSinceEpoch(entries.first().at).date();
    fromEdit = dayField(this, "fromEdit", std::min(first, today));
    toEdit = dayField(this, "toEdit", today);

    instrumentBox->setObjectName(QStringLiteral("instrumentBox"));
    instrumentBox->addItem(tr("全部仪器"));
    QSet<QPair<QString, QString>> seen;
    for (const CalibrationEntry &entry : std::as_const(entries)) {
        const QPair<QString, QString> key(entry.instrument.model, entry.instrument.serial);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        instrumentBox->addItem(tr("%1 %2").arg(key.first, key.second),
                               QStringList{key.first, key.second});
    }
    model->setEntries(std::move(entries), spansStations);

    view->setObjectName(QStringLiteral("logView"));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // Sized from the longest texts a column can hold, never from its rows: the log may be long.
    const QFontMetrics metrics(view->font());
    QHeaderView *header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    const int padding = 24;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString sample = column == CalibrationLogModel::TimeColumn
                                   ? QStringLiteral("0000/00/00 00:00:00")
                                   : model->headingText(column) + QStringLiteral("MMMM");
        header->resizeSection(column,
                              std::max(metrics.horizontalAdvance(sample),
                                       metrics.horizontalAdvance(model->headingText(column))) +
                                  padding);
    }
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(metrics.height() + 8);

    auto *filters = new QHBoxLayout;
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
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(view);
    layout->addWidget(buttons);
    resize(960, 560);
    applyFilter();
}

void CalibrationLogDialog::applyFilter()
{
    CalibrationFilter filter;
    const QStringList instrument = instrumentBox->currentData().toStringList();
    filter.allInstruments = instrument.size() != 2;
    if (!filter.allInstruments) {
        filter.model = instrument.at(0);
        filter.serial = instrument.at(1);
    }
    filter.setDays(fromEdit->date(), toEdit->date());
    model->setFilter(filter);
}

bool CalibrationLogDialog::exportTo(const QString &path, QString *error) const
{
    Workbook workbook;
    const int columns = model->columnCount();
    for (int column = 0; column < columns; ++column)
        workbook.write(1, column + 1, model->headingText(column));
    for (int row = 0; row < model->rowCount(); ++row) {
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
    QString path = Prompts::current().fileName(request);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QLatin1String(".xlsx");
    QString error;
    if (exportTo(path, &error))
        Prompts::information(this, tr("校准记录"),
                             tr("已将 %1 条记录导出到 %2。")
                                 .arg(model->rowCount())
                                 .arg(QDir::toNativeSeparators(path)));
    else
        Prompts::warning(this, tr("校准记录"), tr("无法导出校准记录：%1").arg(error));
}
