#pragma once

#include "exchange/cellreference.h"
#include "exchange/sheetcells.h"

#include <QString>
#include <QVariant>

// What reading accepts from a file and what an export writes; a workbook beyond any bound
// fails. Part sizes are counted while decompressing, never taken from the zip's own headers.
struct WorkbookLimits
{
    // A full sheet of this program's own rows, as its export writes them: 1,048,576 rows of
    // six inline text cells. A row takes at most 17 bytes of row markup (<row r="1048576">
    // and </row>), 6 x 50 bytes of cell markup (<c r="A1048576" t="inlineStr"><is><t> and
    // </t></is></c>) and 54 bytes of text ("Sample1048575", "2024/05/17 09:03:07", "60°",
    // "255", "6553.5" and "不合格" in UTF-8): 377 bytes, 395 MB the sheet. 512 MiB leaves
    // 135 bytes a row for texts a user typed into the cells.
    qint64 partBytes = qint64(512) << 20;
    // The sheets an export writes at most (8,388,600 readings, beyond what a window holds),
    // and so what an import takes: that many full sheets, and a part's worth for the rest of
    // the package (shared strings, styles).
    int sheets = 8;
    qint64 packageBytes = (8 + 1) * (qint64(512) << 20);
    // The rows an export puts on a sheet, its header row included, before it goes on to the
    // next sheet: all that Excel's sheet holds. At least 2.
    int sheetRows = MaxSheetRows;
    // Cells a Workbook keeps, and shared strings a workbook may list.
    qsizetype cells = qsizetype(1) << 23;
    // UTF-16 code units of all the text a read keeps: the shared strings, and a Workbook's
    // cells or an import's date-times and angles. The date-times of eight full sheets are
    // 159,383,400.
    qsizetype textUnits = qsizetype(1) << 28;
    // UTF-16 code units of one cell's text: Excel's own limit, which documents share.
    qsizetype cellUnits = 32767;
    int zipEntries = 10'000;
};

// An Office Open XML workbook of one sheet, held in memory: built up cell by cell and saved,
// or loaded from a file written by any spreadsheet program (its first worksheet). Rows and
// columns count from 1. Readings go through the streaming export and import instead
// (sheetexport.h, sheetrecords.h).
class Workbook
{
public:
    Workbook() = default;
    explicit Workbook(const QString &path, const WorkbookLimits &limits = WorkbookLimits());

    // Replaces the contents by the first worksheet of the file. On failure the workbook is
    // empty and errorString() says why.
    bool load(const QString &path, const WorkbookLimits &limits = WorkbookLimits());
    bool isLoaded() const { return loaded; }

    // Text (QString), numbers and booleans are kept as such; any other value as its text. A
    // null value empties the cell. False for a cell outside the sheet.
    bool write(int row, int column, const QVariant &value);
    // A null QVariant for an empty cell; otherwise a QString, a double or a bool.
    QVariant read(int row, int column) const;
    // The last row that holds a cell; 0 for an empty sheet.
    int lastRow() const;

    // Writes the whole file or nothing: an existing file is replaced only on success.
    bool saveAs(const QString &path);
    QString errorString() const { return error; }

private:
    SheetCells sheet;
    QString error;
    bool loaded = false;
};
