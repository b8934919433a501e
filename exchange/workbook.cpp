/*
 * Keeps one sheet in memory and hands loading to a WorkbookReader and saving to writeWorkbook,
 * keeping the message of a failure for errorString.
 */
#include "exchange/workbook.h"

#include "exchange/cellreference.h"
#include "exchange/workbookreader.h"
#include "exchange/workbookwriter.h"

#include <QCoreApplication>

Workbook::Workbook(const QString &path, const WorkbookLimits &limits)
{
    load(path, limits);
}

bool Workbook::load(const QString &path, const WorkbookLimits &limits)
{
    WorkbookReader reader(limits);
    loaded = reader.read(path, &sheet);
    error = loaded ? QString() : reader.errorString();
    // The reader fills the sheet directly, so a failure halfway can leave cells behind.
    if (!loaded)
        sheet.clear();
    return loaded;
}

bool Workbook::write(int row, int column, const QVariant &value)
{
    // Checked before the sheet is touched, so a refused cell changes only the error message.
    if (row < 1 || row > MaxSheetRows || column < 1 || column > MaxSheetColumns) {
        error = QCoreApplication::translate("Workbook", "单元格（%1, %2）在工作表之外")
                    .arg(row)
                    .arg(column);
        return false;
    }
    sheet.set(row, column, value);
    return true;
}

QVariant Workbook::read(int row, int column) const
{
    return sheet.value(row, column);
}

bool Workbook::saveAs(const QString &path)
{
    const bool saved = writeWorkbook(path, sheet, &error);
    if (saved)
        error.clear();
    return saved;
}
