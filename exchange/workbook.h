#pragma once

#include "exchange/sheetcells.h"

#include <QString>
#include <QVariant>

// What loading accepts from a file; a workbook beyond any bound fails to load. Part sizes are
// counted while decompressing, never taken from the zip's own headers.
struct WorkbookLimits
{
    qint64 partBytes = qint64(128) << 20;
    qint64 packageBytes = qint64(256) << 20;
    qsizetype cells = 4'000'000;
    // UTF-16 code units of all the text kept
    qsizetype textUnits = qsizetype(32) << 20;
    // UTF-16 code units of one cell's text: Excel's own limit, which documents share.
    qsizetype cellUnits = 32767;
    int zipEntries = 10'000;
};

// An Office Open XML workbook of one sheet: built up cell by cell and saved, or loaded from
// a file written by any spreadsheet program (its first worksheet). Rows and columns count
// from 1.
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

    // Writes the whole file or nothing: an existing file is replaced only on success.
    bool saveAs(const QString &path);
    QString errorString() const { return error; }

private:
    SheetCells sheet;
    QString error;
    bool loaded = false;
};
