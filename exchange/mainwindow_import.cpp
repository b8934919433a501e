#include "app/mainwindow.h"

#include "app/prompts.h"
#include "exchange/sheetrecords.h"
#include "exchange/workbook.h"

#include <QDir>

void MainWindow::importExcelWithQXlsx(QTableWidget *table)
{
    Q_UNUSED(table);
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = QStringLiteral("选择Excel文件");
    request.filter = QStringLiteral("Excel Files (*.xlsx)");
    const QString path = Prompts::current().fileName(request);
    if (path.isEmpty())
        return;

    // Everything is read and checked before the windows are asked to drop their data: a file
    // that cannot be imported never costs the user a table.
    QList<SheetRecord> records;
    QString problem;
    {
        const Workbook book(path);
        if (!book.isLoaded())
            problem = book.errorString();
        else
            readSheetRecords(book, &records, &problem);
    }
    if (!problem.isEmpty()) {
        Prompts::warning(nullptr, tr("导入失败"),
                         tr("无法导入文件 %1。\n%2").arg(QDir::toNativeSeparators(path), problem));
        return;
    }

    bool flag = false;
    emit requestMdiChildNewTable(flag);
    if (!flag)
        return;
    for (const SheetRecord &record : std::as_const(records))
        emit requestMdiChildAddRecord(record.name, record.dt, record.angle, record.tempture,
                                      record.gloss);
}
