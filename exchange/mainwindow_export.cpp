#include "app/mainwindow.h"

#include "common/prompts.h"
#include "exchange/sheetexport.h"
#include "measure/mdichild.h"

#include <QDir>

namespace {

// The rows as the table shows them; a cell without an item is written as empty text.
class ReadingRows : public WorkbookRowSource
{
public:
    ReadingRows(const QList<Reading> &rows, int columns) : rows(rows), columns(columns) {}

    qsizetype rowCount() const override { return rows.size(); }
    void row(qsizetype index, SheetRowWriter &cells) const override
    {
        const Reading &reading = rows.at(index);
        for (int column = 0; column < columns; ++column)
            cells.text(reading.text(column));
    }

private:
    const QList<Reading> &rows;
    const int columns;
};

} // namespace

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

    const WorkbookExport written =
        exportWorkbook(path, labels, ReadingRows(rows, int(labels.size())));
    if (written.ok()) {
        Prompts::information(nullptr, tr("信息"), tr("导出成功"));
        return;
    }
    Prompts::warning(
        nullptr, tr("导出失败"),
        tr("无法保存文件 %1。\n%2").arg(QDir::toNativeSeparators(path), written.error));
}
