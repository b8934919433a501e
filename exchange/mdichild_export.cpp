#include "measure/mdichild.h"

#include <QMessageBox>

void MdiChild::on_pushButton_6_clicked()
{
    if (record.standardRows().isEmpty() && record.sampleRows().isEmpty())
        return;
    const int answer =
        confirmChoice(tr("请选择需要导出的数据集... "), tr("导出标样"), tr("导出试样"));
    // Readings may have arrived while the question was open; the tables are looked at again.
    if (answer == QMessageBox::Yes) {
        if (!record.standardRows().isEmpty())
            emit requestMainWindowExport2Excel(0);
    } else if (answer == QMessageBox::No) {
        if (!record.sampleRows().isEmpty())
            emit requestMainWindowExport2Excel(1);
    }
}
