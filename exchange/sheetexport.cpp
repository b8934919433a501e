/*
 * Exports a header and the rows pulled from a source as a workbook of text cells. The header's
 * width and the number of sheets are checked first; then the workbook writer calls back with a
 * sheet's number and device, and that sheet's slice of the rows is streamed out. Cells go into the
 * XML as the source hands them over, so a bad one is just flagged there and the sheet is refused
 * when the source returns. All sheets share one result, whose row count runs on from sheet to
 * sheet.
 */
#include "exchange/sheetexport.h"

#include "exchange/sheetxml.h"
#include "exchange/workbooktext.h"
#include "exchange/workbookwriter.h"

namespace {

// Writes the cells a source gives into the sheet's current row, and notes what the import
// would refuse.
class RowCells : public SheetRowWriter
{
public:
    RowCells(SheetXmlWriter &sheet, int columns, qsizetype cellUnits)
        : sheet(sheet), columns(columns), cellUnits(cellUnits)
    {}

    // Must run before each row: a column count left from the row before would push the new row's
    // cells past the header.
    void start()
    {
        column = 0;
        tooMany = false;
        tooLong = false;
    }

    void text(QStringView text) override
    {
        // The source gets no answer from here; the caller reads the flags after the row. With a
        // header of 3 columns, a fourth text sets tooMany and is not written.
        if (++column > columns) {
            tooMany = true;
            return;
        }
        if (text.size() > cellUnits) {
            tooLong = true;
            return;
        }
        sheet.text(column, text);
    }

    bool tooMany = false;
    bool tooLong = false;

private:
    SheetXmlWriter &sheet;
    const int columns;
    const qsizetype cellUnits;
    int column = 0;
};

class Export
{
public:
    Export(const QStringList &header, const WorkbookRowSource &rows, const WorkbookLimits &limits,
           WorkbookExport &result)
        : header(header), rows(rows), limits(limits), total(rows.rowCount()),
          perSheet(limits.sheetRows - 1), result(result)
    {}

    bool writeSheet(int sheet, QIODevice &device, QString *refusal)
    {
        // With 1,048,575 rows a sheet and 2,000,000 in total, sheet 1 starts at index 1,048,575
        // and takes 951,425 rows. A source without rows gives a count of 0 and a sheet of just the
        // header.
        const qsizetype first = qsizetype(sheet) * perSheet;
        const int count = int(qMin<qsizetype>(perSheet, total - first));
        const int columns = int(qMax<qsizetype>(header.size(), 1));
        // The dimension stands ahead of the rows, so it is worked out from the counts: 3 data rows
        // of 2 columns give A1:B4, header row included.
        SheetXmlWriter out(device, cellReference(1, 1).toLatin1() + ':' +
                                       cellReference(count + 1, columns).toLatin1());
        out.startRow(1);
        for (int column = 0; column < header.size(); ++column)
            out.text(column + 1, header.at(column));
        if (!out.endRow())
            return false;
        RowCells cells(out, int(header.size()), limits.cellUnits);
        for (int row = 0; row < count; ++row) {
            const qsizetype index = first + row;
            out.startRow(row + 2);
            cells.start();
            rows.row(index, cells);
            if (cells.tooMany) {
                *refusal = WorkbookText::tr("要导出的第 %1 行的单元格多于表头的 %2 列")
                               .arg(index + 1)
                               .arg(header.size());
                return false;
            }
            if (cells.tooLong) {
                *refusal = WorkbookText::tr(
                               "要导出的第 %1 行有一个单元格长于 %2 个字符，Excel 的单元格容不下")
                               .arg(index + 1)
                               .arg(limits.cellUnits);
                return false;
            }
            // Returning false with refusal untouched tells a failed write from a refused row.
            if (!out.endRow())
                return false;
            ++result.rowsWritten;
            if (out.size() > limits.partBytes) {
                *refusal = WorkbookText::tr("工作表“%1”解压后将大于 %2 字节，本程序无法再导入它")
                               .arg(exportSheetName(sheet))
                               .arg(limits.partBytes);
                return false;
            }
        }
        return out.finish();
    }

private:
    const QStringList &header;
    const WorkbookRowSource &rows;
    const WorkbookLimits &limits;
    const qsizetype total;
    const int perSheet;
    WorkbookExport &result;
};

} // namespace

QString exportSheetName(int sheet)
{
    const QString first = QStringLiteral("Sheet1");
    return sheet == 0 ? first : QStringLiteral("%1 (%2)").arg(first).arg(sheet + 1);
}

WorkbookExport exportWorkbook(const QString &path, const QStringList &header,
                              const WorkbookRowSource &rows, const WorkbookLimits &limits)
{
    WorkbookExport result;
    const qsizetype total = rows.rowCount();
    const qsizetype perSheet = limits.sheetRows - 1;
    // Rounds up, and keeps one sheet for the header when there are no rows.
    const qsizetype sheets = qMax<qsizetype>(1, (total + perSheet - 1) / perSheet);
    if (header.size() > MaxSheetColumns) {
        result.error = WorkbookText::tr("表头有 %1 列，超过工作表 %2 列的上限")
                           .arg(header.size())
                           .arg(MaxSheetColumns);
        return result;
    }
    if (sheets > limits.sheets) {
        result.error = WorkbookText::tr("%1 行需要 %2 个工作表，超过一个工作簿 %3 个工作表的上限")
                           .arg(total)
                           .arg(sheets)
                           .arg(limits.sheets);
        return result;
    }
    QStringList names;
    for (int sheet = 0; sheet < sheets; ++sheet)
        names.append(exportSheetName(sheet));
    Export writer(header, rows, limits, result);
    QString error;
    if (!writeWorkbook(
            path, names,
            [&writer](int sheet, QIODevice &device, QString *refusal) {
                return writer.writeSheet(sheet, device, refusal);
            },
            &error)) {
        // After a failure sheets stays 0, while rowsWritten keeps the rows counted before the
        // stop.
        result.error = error;
        return result;
    }
    result.sheets = int(sheets);
    return result;
}
