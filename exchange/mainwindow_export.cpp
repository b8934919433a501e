#include "app/mainwindow.h"

#include "common/prompts.h"
#include "exchange/workbook.h"
#include "measure/mdichild.h"

#include <QDir>

void MainWindow::export2excel(uchar flag)
{
    MdiChild *child = activeChild();
    if (!child)
        return;
    const ReadingTable table = flag == 0 ? ReadingTable::Standard : ReadingTable::Sample;
    child->settle();
    exportTable(MdiChild::columnLabels(table), child->readings().rows(table));
}

// The rows are taken as they are when the user asks: the file dialog runs an event loop, in which
// readings arrive and the window may even close.
void MainWindow::exportTable(const QStringList &labels, QList<Reading> rows)
{
    FileRequest request;
    request.kind = FileRequest::Save;
    request.caption = tr("保存文件");
    request.filter = tr("Excel 文件 (*.xlsx)");
    const QString path = Prompts::current().fileName(request);
    if (path.isEmpty())
        return;

    Workbook book;
    for (int column = 0; column < labels.size(); ++column)
        book.write(1, column + 1, labels.at(column));
    for (int row = 0; row < rows.size(); ++row) {
        const Reading &reading = rows.at(row);
        for (int column = 0; column < labels.size(); ++column)
            book.write(row + 2, column + 1, reading.text(column));
    }
    if (book.saveAs(path)) {
        Prompts::information(nullptr, tr("信息"), tr("导出成功"));
        return;
    }
    Prompts::warning(
        nullptr, tr("导出失败"),
        tr("无法保存文件 %1。\n%2").arg(QDir::toNativeSeparators(path), book.errorString()));
}
