/*
 * Turns the first five columns of a workbook into records, one for each row below the header. The
 * table's extent comes from its first column and first row, and helpers convert the temperature
 * and gloss cells to their stored integer widths.
 */
#include "exchange/sheetrecords.h"

#include "exchange/workbook.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr int RecordColumns = 5;

ushort tenthsFromUnits(double units)
{
    if (!std::isfinite(units) || units < 0 || units * 10 >= 4294967296.0)
        return 0;
    // Rounds, since the product can fall just short of a whole number, then keeps the low 16 bits:
    // 6553.7 becomes 65537 and is stored as 1. The limit above keeps the product within 32 bits.
    return ushort(quint64(std::llround(units * 10)) & 0xFFFF);
}

} // namespace

uchar temperatureFromCell(const QVariant &cell)
{
    // Only the low eight bits stay, so 300 becomes 44; text that is no number gives 0.
    return uchar(cell.toUInt() & 0xFF);
}

// A fraction is read as units and stored in tenths, while a whole number is stored as it stands:
// 85.3 gives 853, and so does 853. Text follows its spelling, so "85.0" is no whole number here
// and gives 850.
ushort glossFromCell(const QVariant &cell)
{
    if (cell.typeId() == QMetaType::Double) {
        const double number = cell.toDouble();
        if (std::isfinite(number) && number != std::floor(number))
            return tenthsFromUnits(number);
    } else if (cell.typeId() == QMetaType::QString) {
        bool whole = false;
        cell.toUInt(&whole);
        if (!whole) {
            bool ok = false;
            const double units = cell.toString().toDouble(&ok);
            return ok ? tenthsFromUnits(units) : 0;
        }
    }
    return ushort(cell.toUInt() & 0xFFFF);
}

bool readSheetRecords(const Workbook &book, QList<SheetRecord> *records, QString *problem)
{
    // Counting stops at the first empty cell, so rows below a gap in the first column are not
    // read.
    int n = 0;
    while (!book.read(n + 1, 1).isNull())
        ++n;
    int m = 0;
    while (!book.read(1, m + 1).isNull())
        ++m;
    records->clear();
    // A workbook with a header alone, or nothing at all, succeeds with an empty list, and its
    // columns are not checked.
    if (n < 2)
        return true;
    if (m < RecordColumns) {
        *problem =
            QCoreApplication::translate(
                "MainWindow",
                "表头只有 %1 列，少于导入所需的 5 列（名称、测量时间、测量角度、温度、光泽度）。")
                .arg(m);
        return false;
    }
    records->reserve(n - 1);
    for (int row = 2; row <= n; ++row) {
        SheetRecord record;
        record.name = book.read(row, 1).toString();
        record.dt = book.read(row, 2).toString();
        record.angle = book.read(row, 3).toString();
        record.tempture = temperatureFromCell(book.read(row, 4));
        record.gloss = glossFromCell(book.read(row, 5));
        records->append(record);
    }
    return true;
}
