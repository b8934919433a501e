/*
 * Builds the measurement window and its fixed appearance: layouts, fonts, style sheets, table
 * headers and the statistics table. The constructor runs the setup steps once, in an order where
 * widgets exist before anything fills or styles them. Afterwards the code answers key and close
 * events, hands out the reading tables after settling them, and copies the figures held in record
 * into the statistics table.
 */
#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "measure/rownumberheader.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace {

const char CaptionBarStyle[] =
    "QWidget {   background-color: #80b6b6b6;   border-radius: 5px;   padding: 1px;}";
const char CaptionStyle[] =
    "background: transparent;color: rgba(0x5d, 0x5d, 0x5d, 0xff);font: 10pt 'Arial';";
// A flat button paints no background unless the style sheet gives it a border of its own. The
// blue keeps the hue of the house colour, dark enough for white text to read at 4.9:1.
const char MeasureButtonStyle[] =
    "QPushButton {background-color: #3e76a0;color: #ffffff;border: none;border-radius: 3px;"
    "padding: 0px 14px;}QPushButton:pressed {   padding-top: 2px;   padding-left: 16px;}";
const char PanelStyle[] = "QPushButton {border: none;color: #000000;padding-left: 1px;text-align: "
                          "left;}QPushButton:pressed {   padding-top: 2px;   padding-left: "
                          "2px;}QPushButton:disabled {   background-color: #cccccc;}";
const char FillerStyle[] = "background: transparent;";

QFont tableFont(bool bold)
{
    QFont font(QStringLiteral("宋体"), 12);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

void setupReadingTable(QTableWidget *table, const QStringList &labels)
{
    // Replaced first, because the font and section size set at the end go to whichever header the
    // table holds by then.
    table->setVerticalHeader(new RowNumberHeader(table));
    table->setFont(tableFont(false));
    // Header labels reach existing columns only, so the count has to be set before them.
    table->setColumnCount(int(labels.size()));
    table->setRowCount(0);
    table->setHorizontalHeaderLabels(labels);
    table->horizontalHeader()->setFont(tableFont(true));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setFont(tableFont(true));
    table->verticalHeader()->setDefaultSectionSize(36);
}

} // namespace

MdiChild::MdiChild(QWidget *parent) : QDialog(parent), form(new Ui::MdiChild)
{
    // Creates the widgets behind form; no line that uses one of them may move above this call.
    form->setupUi(this);
    // The form builds both layouts inside stand-in containers; they belong to the window
    // and to the button panel.
    setLayout(form->verticalLayout_5);
    form->widget_3->setLayout(form->verticalLayout_6);
    // Closing destroys the window, so it has to be allocated with new, and plain pointers to it
    // dangle afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    setupTables();
    setupStatisticsTable();
    setupChart();
    applyStyles();
    form->tableWidget_3->hide();
    form->pushButton_2->setToolTip(tr("测量 (F9)"));
}

MdiChild::~MdiChild()
{
    // Frees only the structure of pointers; the widgets are children of the window and go with its
    // base class.
    delete form;
}

void MdiChild::closeEvent(QCloseEvent *event)
{
    // Accepts without asking, and WA_DeleteOnClose then deletes the window together with its
    // readings.
    event->accept();
}

void MdiChild::keyPressEvent(QKeyEvent *event)
{
    // A dialog closes on Escape, and a closed measurement window takes its readings with it.
    if (event->key() == Qt::Key_Escape) {
        // Accepted, so that the key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Readers of the tables see the rows of this event-loop pass settled.
QTableWidget *MdiChild::standardTable() const
{
    // settle() changes selection, scrolling and statistics and so is not const; the cast lets
    // const readers trigger it. A caller that keeps the pointer while more readings are filed must
    // ask again to see them settled.
    const_cast<MdiChild *>(this)->settle();
    return form->tableWidget;
}

QTableWidget *MdiChild::sampleTable() const
{
    const_cast<MdiChild *>(this)->settle();
    return form->tableWidget_3;
}

void MdiChild::applyStyles()
{
    for (QWidget *bar : {form->widget_2, form->widget_4, form->widget_5})
        bar->setStyleSheet(CaptionBarStyle);
    for (QWidget *caption : {form->lineEdit, form->lineEdit_2, form->lineEdit_3})
        caption->setStyleSheet(CaptionStyle);
    form->pushButton_2->setStyleSheet(MeasureButtonStyle);
    form->pushButton_3->setStyleSheet(PanelStyle);
    // Set on the container, the QPushButton rules reach the push buttons inside it.
    form->widget_3->setStyleSheet(PanelStyle);
    form->pushButton->setStyleSheet(FillerStyle);
}

QStringList MdiChild::columnLabels(ReadingTable table)
{
    QStringList labels{tr("名称"), tr("测量时间"), tr("测量角度"), tr("温度"), tr("光泽度")};
    // The verdict column is appended last, so the first five column indices mean the same in both
    // tables.
    if (table == ReadingTable::Sample)
        labels << tr("结果");
    return labels;
}

void MdiChild::setupTables()
{
    setupReadingTable(form->tableWidget, columnLabels(ReadingTable::Standard));
    setupReadingTable(form->tableWidget_3, columnLabels(ReadingTable::Sample));
    followOutsideChanges(form->tableWidget, ReadingTable::Standard);
    followOutsideChanges(form->tableWidget_3, ReadingTable::Sample);

    QTableWidget *instrument = form->tableWidget_2;
    instrument->setFont(tableFont(false));
    // One column of values, captioned by the vertical header; rows must exist before they can be
    // labelled.
    instrument->setColumnCount(1);
    instrument->setRowCount(4);
    instrument->horizontalHeader()->hide();
    instrument->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    instrument->setVerticalHeaderLabels({tr("型号"), tr("序列号"), tr("角度"), tr("单位")});
    instrument->verticalHeader()->setFont(tableFont(true));
    instrument->verticalHeader()->setDefaultSectionSize(36);
}

void MdiChild::setupStatisticsTable()
{
    QTableWidget *table = form->statisticsTable;
    table->setFont(tableFont(false));
    table->setColumnCount(3);
    table->setRowCount(StatisticsRowCount);
    table->setHorizontalHeaderLabels({tr("统计"), tr("数据"), tr("试样")});
    table->horizontalHeader()->setFont(tableFont(true));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(28);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // One label per StatisticsRow, in the order of the enum: the loop below indexes this list by
    // row, and a swapped pair would caption the wrong figures.
    const QStringList labels{tr("数量"), tr("平均值"), tr("标准偏差"), tr("最小值"), tr("最大值"),
                             tr("极差"), tr("合格"),   tr("不合格"),   tr("合格率")};
    for (int row = 0; row < StatisticsRowCount; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Each cell gets its item here, because showStatistics() writes through item() without
            // a null check. The table takes ownership in setItem().
            auto *item = new QTableWidgetItem(column == 0 ? labels.at(row) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            // Enabled alone, without the selectable and editable flags, keeps the cells read-only
            // to the user.
            item->setFlags(Qt::ItemIsEnabled);
            table->setItem(row, column, item);
        }
    }
    // Has to follow the fonts and headings set above, since it measures both.
    fitStatisticsColumns(labels);
    showStatistics();
}

// The three columns share the table's width equally; the table grows beyond the width of the
// form only where a language's labels or headings need it.
void MdiChild::fitStatisticsColumns(const QStringList &labels)
{
    QTableWidget *table = form->statisticsTable;
    const QFontMetrics body(table->font());
    const QFontMetrics heading(table->horizontalHeader()->font());
    int widest = 0;
    // Labels are measured in the body font and headings in their bold one; the figures themselves
    // are not measured.
    for (const QString &label : labels)
        widest = qMax(widest, body.horizontalAdvance(label));
    for (int column = 0; column < table->columnCount(); ++column)
        widest =
            qMax(widest, heading.horizontalAdvance(table->horizontalHeaderItem(column)->text()));
    const QStyle *style = table->style();
    const int padding = 2 * (style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table) +
                             style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table));
    // Equal columns must each fit the widest text. A widest text of 60, padding of 14 and a frame
    // of 1 need 3 · 74 + 2 = 224 pixels.
    const int needed = table->columnCount() * (widest + padding) + 2 * table->frameWidth();
    // The larger value wins, so a minimum width set in the form is never reduced.
    table->setMinimumWidth(qMax(table->minimumWidth(), needed));
}

void MdiChild::showStatistics()
{
    // Standard readings carry no verdicts, so their pass and fail rows stay empty.
    const QStringList columns[] = {statisticsTexts(record.standardStatistics(), false),
                                   statisticsTexts(record.sampleStatistics(), true)};
    // Column 0 holds the labels, so the figures go one column further right. Only texts change;
    // the items keep their alignment and flags.
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < StatisticsRowCount; ++row)
            form->statisticsTable->item(row, column + 1)->setText(columns[column].at(row));
    }
}
