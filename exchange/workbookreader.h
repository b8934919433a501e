/*
 * Declares a reader that fills a caller's SheetCells from the workbook at a given path, within
 * limits fixed at construction.
 */
#pragma once

#include "exchange/packagereader.h"
#include "exchange/sheetcells.h"
#include "exchange/workbook.h"

#include <QList>
#include <QString>

#include <vector>

// Finds the first worksheet of a workbook through the package's relationships and reads its
// cells, together with the shared strings they use.
class WorkbookReader
{
public:
    enum class CellType { Number, Shared, Boolean, Text };

    explicit WorkbookReader(const WorkbookLimits &limits);

    bool read(const QString &path, SheetCells *sheet);
    // The reader keeps no error text of its own: a failure is visible here only if its reason was
    // recorded in the package.
    QString errorString() const { return package.errorString(); }

private:
    struct Relationship
    {
        QString id;
        QString type;
        QString target;
        // A relationship counts as internal unless this is set.
        bool external = false;
    };

    QList<Relationship> relationships(const QString &partName);
    QString workbookPart();
    QString workbookPartByContentType();
    QStringList sheetIds(const QString &workbook);
    bool readSharedStrings(const QString &partName);
    bool readSheet(const QString &partName);
    bool storeCell(int row, int column, CellType type, QStringView value);
    bool storeText(int row, int column, QStringView text);
    bool withinLimits();

    // Being const, this also makes the reader impossible to assign.
    const WorkbookLimits limits;
    PackageReader package;
    // Null in a fresh reader, so there is no sheet to store into until this is set.
    SheetCells *cells = nullptr;
    std::vector<SheetCells::TextSpan> sharedStrings;
};
