#pragma once

#include "exchange/workbook.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

struct SheetCell;

// The heading of the column that carries each sample reading's specimen's number, as the export
// of a product's sample table writes it after the result: 试样编号.
QString sampleNumberHeading();

// Readings imported from a workbook, kept compactly: twenty bytes a reading, and the UTF-8 of
// its date-time and angle in one buffer (an angle the reading before had is not stored again).
// A workbook with a column of sample numbers adds eight bytes a reading and the numbers' UTF-8.
class SheetReadings
{
public:
    qsizetype size() const { return qsizetype(entries.size()); }
    bool isEmpty() const { return entries.empty(); }
    // The texts as the cells hold them.
    QString dateTime(qsizetype index) const;
    QString angle(qsizetype index) const;
    uchar temperature(qsizetype index) const { return entries[size_t(index)].temperature; }
    // Tenths of a gloss unit.
    ushort gloss(qsizetype index) const { return entries[size_t(index)].gloss; }
    // Some sheet had the column of sample numbers.
    bool hasSampleNumbers() const { return !numbers.empty(); }
    // Empty for a reading without one.
    QString sampleNumber(qsizetype index) const;

    // A reading of a sheet with the column of sample numbers gives its cell's text, or an empty
    // one for an empty cell.
    void append(QStringView dateTime, QStringView angle, uchar temperature, ushort gloss,
                std::optional<QStringView> sampleNumber = std::nullopt);
    void clear();
    // UTF-8 bytes of the texts kept.
    qsizetype textBytes() const { return texts.size(); }

private:
    struct Span
    {
        quint32 offset;
        quint32 size;
    };
    struct Entry
    {
        Span dateTime;
        Span angle;
        quint16 gloss;
        quint8 temperature;
    };

    Span store(QStringView text);
    QString text(Span span) const;

    std::vector<Entry> entries;
    // Reading by reading once the first sample number came; empty before.
    std::vector<Span> numbers;
    QByteArray texts;
};

// What an import gives: the readings of every worksheet, or why there are none.
struct WorkbookImport
{
    SheetReadings readings;
    int sheets = 0;
    // Empty on success.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Reads the readings of every worksheet of a workbook in order, streaming. Each sheet gives
// the records of its rows 2 to n, n being the last row of the unbroken run of filled cells
// down column A: name, date-time, angle, temperature and gloss in columns A to E (the name
// is not kept). A sheet whose header has 试样编号 in column G, as the export of a product's
// sample table writes it, gives each record its sample number from that column; its first
// record, the 标称值 row of a nominal target, holds the target, not a reading, and is passed
// over. The import fails, with nothing returned, when a sheet with data rows has a
// header row (its unbroken run of filled cells from A1) of fewer than the five columns a
// record needs, or when a temperature or gloss cell of a record is not a number in range;
// the reason names the sheet (when there are several), the row, the column and the cell.
WorkbookImport importWorkbookReadings(const QString &path,
                                      const WorkbookLimits &limits = WorkbookLimits());

// A temperature cell: a whole number from 0 to 255, as a number or a text.
std::optional<uchar> temperatureFromCell(const SheetCell &cell);
// A gloss cell, in tenths of a gloss unit from 0 to 65535 (6553.5 gloss units, where the
// instrument's field ends). A whole number is raw gloss in tenths (853 is 85.3); a number with
// a fraction, or a decimal text as the export writes it ("86.2"), is in gloss units and is
// rounded to the nearest tenth (862).
std::optional<ushort> glossFromCell(const SheetCell &cell);
