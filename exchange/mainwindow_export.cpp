#include "app/mainwindow.h"

#include "app/prompts.h"
#include "exchange/workbook.h"
#include "measure/mdichild.h"

#include <QDir>
#include <QTableWidget>

void MainWindow::export2excel(uchar flag)
{
    MdiChild *child = activeChild();
    if (!child)
        return;
    exportTable(flag == 0 ? child->standardTable() : child->sampleTable());
}

void MainWindow::exportTable(QTableWidget *table)
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.caption = QStringLiteral("保存文件");
    request.filter = QStringLiteral("Excel 文件 (*.xlsx)");
    const QString path = Prompts::current().fileName(request);
    if (path.isEmpty())
        return;

    Workbook book;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem *header = table->horizontalHeaderItem(column);
        book.write(1, column + 1,
                   header ? header->text() : QStringLiteral("列 %1").arg(column + 1));
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            book.write(row + 2, column + 1, item ? item->text() : QString());
        }
    }
    if (book.saveAs(path)) {
        Prompts::information(nullptr, QStringLiteral("信息"), QStringLiteral("导出成功"));
        return;
    }
    Prompts::warning(
        nullptr, tr("导出失败"),
        tr("无法保存文件 %1。\n%2").arg(QDir::toNativeSeparators(path), book.errorString()));
}
