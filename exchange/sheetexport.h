#pragma once

#include "exchange/workbook.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Takes the cells of one row from a source, left to right, as texts. Each text is written out
// during the call, so a temporary may be passed.
class SheetRowWriter
{
public:
    virtual void text(QStringView text) = 0;

protected:
    ~SheetRowWriter() = default;
};

// The rows of a table as an export pulls them: in order, once each.
class WorkbookRowSource
{
public:
    virtual ~WorkbookRowSource() = default;

    virtual qsizetype rowCount() const = 0;
    // Gives the cells of data row `index` (from 0), no more of them than the header has.
    virtual void row(qsizetype index, SheetRowWriter &cells) const = 0;
};

struct WorkbookExport
{
    // Empty when every row was written and the file is in place.
    QString error;
    // Data rows written, header rows not counted; all of them on success.
    qsizetype rowsWritten = 0;
    int sheets = 0;

    bool ok() const { return error.isEmpty(); }
};

// "Sheet1", then "Sheet1 (2)", "Sheet1 (3)", ... (sheet counted from 0).
QString exportSheetName(int sheet);

// Writes the header and the rows as text cells, streaming, onto as many sheets as they need:
// each sheet repeats the header in its row 1, so that it reads on its own in a spreadsheet
// program, and holds up to limits.sheetRows - 1 data rows (1,048,575) below it. The file
// appears only when all of it was written. An export that a workbook of the limits'
// sheets could not hold, or that the import could not read back (a cell longer than a sheet
// cell holds, a sheet larger than the import takes), fails with the reason and writes nothing.
WorkbookExport exportWorkbook(const QString &path, const QStringList &header,
                              const WorkbookRowSource &rows,
                              const WorkbookLimits &limits = WorkbookLimits());
