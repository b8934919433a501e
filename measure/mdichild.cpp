#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "measure/glosschart.h"
#include "measure/statisticsmodel.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>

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

} // namespace

QFont MdiChild::tableFont(bool bold)
{
    QFont font(QStringLiteral("宋体"), 12);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

MdiChild::MdiChild(QWidget *parent) : QDialog(parent), form(new Ui::MdiChild)
{
    form->setupUi(this);
    // The form builds both layouts inside stand-in containers; they belong to the window
    // and to the button panel.
    setLayout(form->verticalLayout_5);
    form->widget_3->setLayout(form->verticalLayout_6);
    setAttribute(Qt::WA_DeleteOnClose);

    setupTables();
    setupStatisticsTable();
    chart = new GlossChart(form->widget, measurement, this);
    applyStyles();
    form->pushButton_2->setToolTip(tr("测量 (F9)"));
    // The mode buttons keep their form's look until the mode first changes.
    form->tableWidget_3->hide();
    connect(&measurement, &MeasurementSession::modeChanged, this, &MdiChild::showMode);
    followReceiving();

    QTableWidget *instrument = form->tableWidget_2;
    instrument->setFont(tableFont(false));
    instrument->setColumnCount(1);
    instrument->setRowCount(4);
    instrument->horizontalHeader()->hide();
    instrument->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    instrument->setVerticalHeaderLabels({tr("型号"), tr("序列号"), tr("角度"), tr("单位")});
    instrument->verticalHeader()->setFont(tableFont(true));
    instrument->verticalHeader()->setDefaultSectionSize(36);
    connect(&measurement, &MeasurementSession::instrumentChanged, this, &MdiChild::showInstrument);
    showInstrument();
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

void MdiChild::applyStyles()
{
    for (QWidget *bar : {form->widget_2, form->widget_4, form->widget_5})
        bar->setStyleSheet(CaptionBarStyle);
    for (QWidget *caption : {form->lineEdit, form->lineEdit_2, form->lineEdit_3})
        caption->setStyleSheet(CaptionStyle);
    form->pushButton_2->setStyleSheet(MeasureButtonStyle);
    form->pushButton_3->setStyleSheet(PanelStyle);
    form->widget_3->setStyleSheet(PanelStyle);
}

void MdiChild::setupStatisticsTable()
{
    QTableView *table = form->statisticsTable;
    statisticsModel = new StatisticsModel(measurement, this);
    table->setModel(statisticsModel);
    table->setFont(tableFont(false));
    table->horizontalHeader()->setFont(tableFont(true));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(28);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    fitStatisticsColumns();
}

// The three columns share the table's width equally; the table grows beyond the width of the
// form only where a language's labels or headings need it.
void MdiChild::fitStatisticsColumns()
{
    QTableView *table = form->statisticsTable;
    const QFontMetrics body(table->font());
    const QFontMetrics heading(table->horizontalHeader()->font());
    int widest = 0;
    for (const QString &label : statisticsModel->rowLabels())
        widest = qMax(widest, body.horizontalAdvance(label));
    for (const QString &text : statisticsModel->columnHeadings())
        widest = qMax(widest, heading.horizontalAdvance(text));
    const int padding = cellPadding(table);
    const int columns = statisticsModel->columnCount();
    const int needed = columns * (widest + padding) + 2 * table->frameWidth();
    table->setMinimumWidth(qMax(table->minimumWidth(), needed));
}

void MdiChild::showInstrument()
{
    const InstrumentInfo &info = measurement.readings().instrument();
    QTableWidget *table = form->tableWidget_2;
    const QString texts[] = {info.model, info.serial, info.angle, info.unit};
    const QFontMetrics metrics(table->font());
    int widest = 0;
    for (int row = 0; row < 4; ++row) {
        widest = qMax(widest, metrics.horizontalAdvance(texts[row]));
        if (texts[row].isEmpty())
            delete table->takeItem(row, 0);
        else
            table->setItem(row, 0, new QTableWidgetItem(texts[row]));
    }
    // A model or serial number is read whole: the panel widens for a long one.
    const int needed = table->verticalHeader()->sizeHint().width() + widest + cellPadding(table) +
                       2 * table->frameWidth();
    table->setMinimumWidth(needed);
}

int MdiChild::cellPadding(const QWidget *view)
{
    const QStyle *style = view->style();
    return 2 * (style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view) +
                style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view));
}

void MdiChild::addToModePanel(QWidget *widget)
{
    form->verticalLayout_7->addWidget(widget);
    // A layout shows a widget added to a window already shown only on the next pass.
    widget->show();
}

void MdiChild::addToTopBar(QWidget *widget)
{
    form->horizontalLayout_6->insertWidget(form->horizontalLayout_6->indexOf(form->frame), widget);
    widget->show();
}

void MdiChild::addToCaptionBar(QWidget *widget)
{
    form->horizontalLayout_3->addWidget(widget);
    widget->show();
}

void MdiChild::refreshReferenceMarks()
{
    chart->refreshReferenceMarks();
}
