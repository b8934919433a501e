#pragma once

#include "exchange/packagereader.h"
#include "exchange/workbook.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// A worksheet as the workbook lists it.
struct WorksheetEntry
{
    QString name;
    QString part;
};

// One cell of a worksheet as its part holds it.
struct SheetCell
{
    enum class Kind { Text, Number, Boolean };

    int row = 0;
    int column = 0;
    Kind kind = Kind::Text;
    double number = 0;
    bool boolean = false;
    // A text cell's text; for a number or a truth value, the value as the file writes it.
    // Valid during the call only.
    QStringView text;
};

// Receives a worksheet's cells in the order its part holds them. Each call returns an empty
// string to go on, or why the workbook is refused.
class SheetCellSink
{
public:
    virtual QString cell(const SheetCell &cell) = 0;
    // After the last cell of a row, for every row element, empty or not.
    virtual QString rowEnd(int row) = 0;

protected:
    ~SheetCellSink() = default;
};

// Finds the worksheets of a workbook through the package's relationships and streams their
// cells, with the shared strings they use resolved.
class WorkbookReader
{
public:
    explicit WorkbookReader(const WorkbookLimits &limits);

    // Opens the package, lists its worksheets and reads its shared strings. A workbook without
    // a worksheet is refused.
    bool open(const QString &path);
    // In the order the workbook lists them; chart sheets and other kinds are left out.
    const QList<WorksheetEntry> &worksheets() const { return sheets; }
    bool readSheet(int index, SheetCellSink &sink);
    QString errorString() const { return package.errorString(); }
    // The shared strings' text, in UTF-16 code units.
    qsizetype sharedTextSize() const { return sharedText.size(); }

    enum class CellType { Number, Shared, Boolean, Text };

private:
    struct Relationship
    {
        QString id;
        QString type;
        QString target;
        // A relationship counts as internal unless this is set.
        bool external = false;
    };
    struct TextSpan
    {
        quint32 offset;
        quint32 length;
    };

    QList<Relationship> relationships(const QString &partName);
    QString workbookPart();
    QString workbookPartByContentType();
    QList<QPair<QString, QString>> listedSheets(const QString &workbook);
    bool readSharedStrings(const QString &partName);
    bool deliver(SheetCellSink &sink, int row, int column, CellType type, QStringView value);
    bool refuse(const QString &reason);

    const WorkbookLimits limits;
    PackageReader package;
    QList<WorksheetEntry> sheets;
    std::vector<TextSpan> sharedStrings;
    QString sharedText;
    QString unescaped;
};
