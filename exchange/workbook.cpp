/*
 * Loads the first worksheet of a file into memory, changes cells there and saves them as a
 * one-sheet workbook. load() hands a CellStore to WorkbookReader, which calls it back for the
 * cells it parses; a non-empty string returned from there stops the read and becomes the reader's
 * error. A failed load drops the cells, so a partly read sheet is never seen, while a failed save
 * leaves them as they were.
 */
#include "exchange/workbook.h"

#include "exchange/cellreference.h"
#include "exchange/sheetxml.h"
#include "exchange/workbookreader.h"
#include "exchange/workbooktext.h"
#include "exchange/workbookwriter.h"

namespace {

// Keeps every cell of a sheet, as long as the limits allow.
class CellStore : public SheetCellSink
{
public:
    // Holds references, so the cells and the limits must outlive the store. sharedText is what the
    // reader's shared strings already take of the text bound.
    CellStore(SheetCells &cells, const WorkbookLimits &limits, qsizetype sharedText)
        : cells(cells), limits(limits), sharedText(sharedText)
    {}

    QString cell(const SheetCell &cell) override
    {
        if (qsizetype(cells.cells().size()) >= limits.cells)
            return WorkbookText::tr("工作表的单元格多于 %1 个").arg(limits.cells);
        switch (cell.kind) {
        case SheetCell::Kind::Number:
            cells.appendNumber(cell.row, cell.column, cell.number);
            break;
        case SheetCell::Kind::Boolean:
            cells.appendBoolean(cell.row, cell.column, cell.boolean);
            break;
        case SheetCell::Kind::Text:
            cells.appendText(cell.row, cell.column, cells.addText(cell.text));
            // With a bound of 100 units and 60 of shared strings, the cells' text may reach 40 and
            // fails at 41.
            if (sharedText + cells.textSize() > limits.textUnits)
                return WorkbookText::tr("工作簿的文本总量超过上限");
            break;
        }
        return {};
    }

    QString rowEnd(int) override { return {}; }

private:
    SheetCells &cells;
    const WorkbookLimits &limits;
    const qsizetype sharedText;
};

} // namespace

Workbook::Workbook(const QString &path, const WorkbookLimits &limits)
{
    load(path, limits);
}

bool Workbook::load(const QString &path, const WorkbookLimits &limits)
{
    sheet.clear();
    WorkbookReader reader(limits);
    loaded = reader.open(path);
    if (loaded) {
        CellStore store(sheet, limits, reader.sharedTextSize());
        loaded = reader.readSheet(0, store);
    }
    error = loaded ? QString() : reader.errorString();
    if (loaded)
        sheet.arrange();
    else
        sheet.clear();
    return loaded;
}

bool Workbook::write(int row, int column, const QVariant &value)
{
    if (row < 1 || row > MaxSheetRows || column < 1 || column > MaxSheetColumns) {
        error = WorkbookText::tr("单元格（%1, %2）在工作表之外").arg(row).arg(column);
        return false;
    }
    sheet.set(row, column, value);
    return true;
}

int Workbook::lastRow() const
{
    // The cells are kept in row order.
    return sheet.cells().empty() ? 0 : int(sheet.cells().back().row);
}

QVariant Workbook::read(int row, int column) const
{
    return sheet.value(row, column);
}

bool Workbook::saveAs(const QString &path)
{
    // The callback ignores the sheet index, as exactly one name is listed.
    const bool saved = writeWorkbook(
        path, {QStringLiteral("Sheet1")},
        [this](int, QIODevice &device, QString *) { return writeSheetXml(device, sheet); }, &error);
    if (saved)
        error.clear();
    return saved;
}
