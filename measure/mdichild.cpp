#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "measure/rownumberheader.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace {

const char CaptionBarStyle[] =
    "QWidget {   background-color: #80b6b6b6;   border-radius: 5px;   padding: 1px;}";
const char CaptionStyle[] =
    "background: transparent;color: rgba(0x5d, 0x5d, 0x5d, 0xff);font: 10pt 'Arial';";
const char MeasureButtonStyle[] =
    "QPushButton {background-color: #4686b6;color: #ffffff;}QPushButton:pressed {   "
    "padding-top: 2px;   padding-left: 2px;}";
const char PanelStyle[] =
    "QPushButton {border: none;color: #000000;padding-left: 1px;text-align: "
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
    table->setVerticalHeader(new RowNumberHeader(table));
    table->setFont(tableFont(false));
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
    form->setupUi(this);
    // The form builds both layouts inside stand-in containers; they belong to the window
    // and to the button panel.
    setLayout(form->verticalLayout_5);
    form->widget_3->setLayout(form->verticalLayout_6);
    setAttribute(Qt::WA_DeleteOnClose);

    setupTables();
    setupChart();
    applyStyles();
    form->tableWidget_3->hide();
}

MdiChild::~MdiChild()
{
    delete form;
}

void MdiChild::closeEvent(QCloseEvent *event)
{
    event->accept();
}

// Readers of the tables see the rows of this event-loop pass settled.
QTableWidget *MdiChild::standardTable() const
{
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
    form->widget_3->setStyleSheet(PanelStyle);
    form->pushButton->setStyleSheet(FillerStyle);
}

void MdiChild::setupTables()
{
    const QStringList readingLabels{tr("名称"), tr("测量时间"), tr("测量角度"), tr("温度"),
                                    tr("光泽度")};
    setupReadingTable(form->tableWidget, readingLabels);
    setupReadingTable(form->tableWidget_3, readingLabels + QStringList{tr("结果")});

    QTableWidget *instrument = form->tableWidget_2;
    instrument->setFont(tableFont(false));
    instrument->setColumnCount(1);
    instrument->setRowCount(4);
    instrument->horizontalHeader()->hide();
    instrument->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    instrument->setVerticalHeaderLabels({tr("型号"), tr("序列号"), tr("角度"), tr("单位")});
    instrument->verticalHeader()->setFont(tableFont(true));
    instrument->verticalHeader()->setDefaultSectionSize(36);
}
