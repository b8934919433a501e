#include "measure/mdichild.h"
#include "ui_mdichild.h"

#include "app/prompts.h"
#include "measure/records.h"
#include "params/singleton.h"

#include <QDebug>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableWidget>

namespace {

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

void MdiChild::addRecord(QString name, QString dt, QString angle, uchar tempture, ushort gloss)
{
    Q_UNUSED(name);
    if (mode == 2) {
        fileSample(dt, angle, tempture, gloss);
        return;
    }
    const float displayGloss = gloss / 10.0f;
    addChartPoint(ushort(displayGloss));
    appendReading(form->tableWidget, dt, angle, tempture, gloss);
    selectPending = true;
    standardScrollPending = true;
    scheduleSettle();
}

void MdiChild::fileSample(const QString &dt, const QString &angle, uchar tempture, ushort gloss)
{
    settle();
    QTableWidget *table = form->tableWidget_3;
    // Row 0 is the reference every verdict below it was judged against. Without it there is
    // nothing to judge against, and a row here would pass for the reference.
    if (table->rowCount() == 0) {
        qDebug() << "Sample reading" << gloss << "refused: no reference row";
        showNotice(tr("没有标样，试样读数 %1 未记录").arg(formatGloss(gloss)));
        return;
    }
    const int row = appendReading(table, dt, angle, tempture, gloss);
    const bool pass = judge(gloss, standardGloss, Singleton::instance()->tolerance);
    table->setItem(row, 5, centredItem(pass ? tr("合格") : tr("不合格")));
    sampleScrollPending = true;
    scheduleSettle();
}

int MdiChild::appendReading(QTableWidget *table, const QString &dt, const QString &angle,
                            uchar tempture, ushort gloss)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, centredItem(rowName()));
    table->setItem(row, 1, centredItem(dt));
    table->setItem(row, 2, centredItem(angle));
    table->setItem(row, 3, centredItem(QString::number(tempture)));
    table->setItem(row, 4, centredItem(formatGloss(gloss)));
    return row;
}

QString MdiChild::rowName()
{
    switch (mode) {
    case 1:
        return ::rowName(QStringLiteral("Std"), standardCount++);
    case 2:
        return ::rowName(QStringLiteral("Sample"), sampleCount++);
    default:
        return ::rowName(QStringLiteral("Gloss"), plainCount++);
    }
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
    // Selecting only the newest row gives the reference and the selection that selecting
    // every new row in turn would leave, without paying for the rows in between.
    if (selectPending) {
        selectPending = false;
        form->tableWidget->selectRow(form->tableWidget->rowCount() - 1);
    }
    if (standardScrollPending) {
        standardScrollPending = false;
        form->tableWidget->scrollToBottom();
    }
    if (sampleScrollPending) {
        sampleScrollPending = false;
        form->tableWidget_3->scrollToBottom();
    }
}

void MdiChild::showNotice(const QString &text)
{
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window()))
        mainWindow->statusBar()->showMessage(text, 3000);
}

void MdiChild::on_tableWidget_itemSelectionChanged()
{
    copyReferenceRow();
}

void MdiChild::copyReferenceRow()
{
    QTableWidget *standard = form->tableWidget;
    QTableWidget *sample = form->tableWidget_3;
    sample->clearContents();
    sample->setRowCount(0);
    sampleCount = 0;

    const int row = standard->currentRow();
    if (row < 0)
        return;
    sample->insertRow(0);
    const int lastColumn = standard->columnCount() - 1;
    for (int column = 0; column <= lastColumn; ++column) {
        const QTableWidgetItem *item = standard->item(row, column);
        if (!item)
            continue;
        const QString text = item->text();
        qDebug() << "Column" << column << ":" << text;
        sample->setItem(0, column, centredItem(text));
        if (column == lastColumn)
            standardGloss = referenceGloss(text);
    }
}

void MdiChild::newTable(bool &bYes)
{
    settle();
    bYes = false;
    if (form->tableWidget->rowCount() == 0)
        return;
    MessageRequest request;
    request.icon = QMessageBox::Question;
    request.title = tr("确认");
    request.text = tr("确定要清除当前数据吗?");
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    if (Prompts::current().message(request) != QMessageBox::Yes)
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
    form->tableWidget->clearContents();
    form->tableWidget->setRowCount(0);
    form->tableWidget_3->clearContents();
    form->tableWidget_3->setRowCount(0);
    plainCount = 0;
    standardCount = 0;
    sampleCount = 0;
    clearChart();
}

void MdiChild::updateProductInfos(QString productStyle, QString productSerial, uchar angle)
{
    QTableWidget *table = form->tableWidget_2;
    table->setItem(0, 0, new QTableWidgetItem(productStyle));
    table->setItem(1, 0, new QTableWidgetItem(productSerial));
    table->setItem(2, 0, new QTableWidgetItem(QString::number(angle) + QStringLiteral("°")));
    table->setItem(3, 0, new QTableWidgetItem(tr("Gs")));
}
