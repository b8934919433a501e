/*
 * Turns the cells of a workbook's sheets into compact readings as they stream in. One importer
 * serves all sheets; it holds a single row and judges it when another row begins, its end is
 * reported or the sheet finishes. Row 1 settles the layout, and later rows are checked and
 * appended until the run of names in column A breaks; the rest of the sheet is then passed over,
 * though its row order is still checked. Texts are kept as spans of one UTF-8 buffer. A fault ends
 * the import and empties the readings gathered so far.
 */
#include "exchange/sheetrecords.h"

#include "exchange/cellreference.h"
#include "exchange/workbookreader.h"
#include "exchange/workbooktext.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringEncoder>

#include <array>
#include <cmath>

namespace {

// The columns of a record, counted from 1 as the sheet counts them.
enum RecordColumn {
    RecordName = 1,
    RecordTime,
    RecordAngle,
    RecordTemperature,
    RecordGloss,
    RecordResult,
    RecordNumber
};
// The columns a header must have, A to E. The result in F is never held, and the sample number in
// G is optional.
constexpr int RecordColumns = RecordGloss;

constexpr int LargestGloss = 65535;
constexpr int LargestTemperature = 255;
// A cell's content is quoted in a message up to this many characters.
constexpr qsizetype QuotedUnits = 40;

std::optional<ushort> tenthsFromUnits(double units)
{
    // Below 6553.55, what rounds to 6553.5 at most.
    if (!std::isfinite(units) || units < 0 || units * 10 >= LargestGloss + 0.5)
        return std::nullopt;
    // Rounds instead of cutting off: 86.25 becomes 863. The bound above keeps the result at 65535
    // or less, since 65536 would wrap to 0 in a ushort.
    return ushort(std::llround(units * 10));
}

// Expects a whole number. It takes a double so that a value such as 70000 is still intact when the
// range is checked, before the narrowing.
std::optional<ushort> wholeTenths(double tenths)
{
    if (tenths < 0 || tenths > LargestGloss)
        return std::nullopt;
    return ushort(tenths);
}

// A cell of a record's row, held until the row is complete.
struct HeldCell
{
    // Must be tested before the other fields: a new row resets this flag alone, so the rest may
    // still hold an earlier row's content. A cell with an empty text counts as filled.
    bool filled = false;
    SheetCell::Kind kind = SheetCell::Kind::Text;
    double number = 0;
    bool boolean = false;
    QString text;

    SheetCell view(int row, int column) const
    {
        SheetCell cell;
        cell.row = row;
        cell.column = column;
        cell.kind = kind;
        cell.number = number;
        cell.boolean = boolean;
        cell.text = text;
        return cell;
    }

    // What a date-time or angle cell reads as, as the cell would show it.
    QStringView shown(QString &scratch) const
    {
        // The result points into this cell or into scratch, so both must outlive it and stay
        // unchanged while it is used. A number gets its shortest exact form: 45.0 reads as "45".
        switch (kind) {
        case SheetCell::Kind::Text:
            return text;
        case SheetCell::Kind::Number:
            scratch = QString::number(number, 'g', QLocale::FloatingPointShortest);
            return scratch;
        case SheetCell::Kind::Boolean:
            scratch = boolean ? QStringLiteral("true") : QStringLiteral("false");
            return scratch;
        }
        return text;
    }
};

// Files the records of each sheet as its rows stream past, and stops at the first fault.
class SheetImporter : public SheetCellSink
{
public:
    SheetImporter(SheetReadings &readings, const WorkbookLimits &limits, qsizetype sharedText,
                  bool severalSheets)
        : readings(readings), limits(limits), sharedText(sharedText), severalSheets(severalSheets)
    {}

    void startSheet(const QString &name)
    {
        // Resets what belongs to one sheet. The readings are left alone, as they add up over the
        // sheets.
        sheet = name;
        expectedRow = 1;
        runOpen = true;
        headerColumns = 0;
        numbered = false;
        pendingRow = 0;
        lastRow = 0;
    }

    // Rows must come in order, since a record is taken as soon as its row is complete.
    QString cell(const SheetCell &cell) override
    {
        // A cell of another row means the held row is complete. It is closed first, because that
        // sets lastRow, against which the new row is checked; a repeated row number is refused as
        // well.
        if (cell.row != pendingRow) {
            if (pendingRow != 0) {
                const QString fault = complete(pendingRow);
                if (!fault.isEmpty())
                    return fault;
            }
            if (cell.row <= lastRow)
                return outOfOrder(cell.row);
            startRow(cell.row);
        }
        // In row 1 column G is held before it is known whether the sheet has sample numbers, since
        // its heading decides that. Cells in F or beyond G are ignored.
        const bool kept = cell.column <= RecordColumns ||
                          (cell.column == RecordNumber && (numbered || cell.row == 1));
        if (!runOpen || !kept)
            return {};
        HeldCell &held = row[size_t(cell.column - 1)];
        held.filled = true;
        held.kind = cell.kind;
        held.number = cell.number;
        held.boolean = cell.boolean;
        // Empties the text but keeps its memory for the next row. If a row gives the same column
        // twice, the later cell replaces the earlier one.
        held.text.resize(0);
        // Only whether the name is there counts, but for the row that may name a target.
        if (cell.column != RecordName || (numbered && cell.row == 2))
            held.text.append(cell.text);
        return {};
    }

    QString rowEnd(int number) override
    {
        // No row is pending when the ending row gave no cells. It is started empty, so that
        // complete finds no name in it and ends the run.
        if (pendingRow == 0) {
            if (number <= lastRow)
                return outOfOrder(number);
            startRow(number);
        }
        return complete(pendingRow);
    }

    // Closes a last row whose end was not reported; after a reported end there is nothing left to
    // do.
    QString finishSheet() { return pendingRow == 0 ? QString() : complete(pendingRow); }

private:
    void startRow(int number)
    {
        pendingRow = number;
        for (HeldCell &held : row)
            held.filled = false;
    }

    QString complete(int number)
    {
        lastRow = number;
        pendingRow = 0;
        if (!runOpen)
            return {};
        // Both a skipped row number and a missing name end the run. After row 3, a row 5 does not
        // match the expected 4, so it and the rows below give no readings and no errors.
        if (number != expectedRow || !row[RecordName - 1].filled) {
            runOpen = false;
            return {};
        }
        ++expectedRow;
        if (number == 1) {
            // Stops at the first gap: headings in A, B and D count as 2 columns. A short header is
            // no fault yet, since a sheet without data rows may have one.
            while (headerColumns < RecordColumns && row[size_t(headerColumns)].filled)
                ++headerColumns;
            const HeldCell &heading = row[RecordNumber - 1];
            numbered = heading.filled && heading.kind == SheetCell::Kind::Text &&
                       heading.text == sampleNumberHeading();
            return {};
        }
        // The export writes an empty text where the target row has no number.
        const HeldCell &numberCell = row[RecordNumber - 1];
        // A view into the held cell or numberScratch. Time, angle and number have a scratch string
        // each because all three views are in use at once in the append below.
        const QStringView sampleNumber =
            numberCell.filled ? numberCell.shown(numberScratch) : QStringView();
        // All four conditions are needed: a first record with a sample number, or with another
        // name, is an ordinary reading. The name is compared with the translation in use while
        // importing.
        if (numbered && number == 2 && sampleNumber.isEmpty() &&
            row[RecordName - 1].text == QCoreApplication::translate("MdiChild", "标称值"))
            return {};
        if (headerColumns < RecordColumns)
            return severalSheets ? WorkbookText::tr("工作表“%1”的表头只有 %2 列，少于导入所需的 "
                                                    "5 列（名称、测量时间、测量角度、温度、光泽"
                                                    "度）。")
                                       .arg(sheet)
                                       .arg(headerColumns)
                                 : WorkbookText::tr("表头只有 %1 列，少于导入所需的 5 列（名称、"
                                                    "测量时间、测量角度、温度、光泽度）。")
                                       .arg(headerColumns);
        const HeldCell &temperatureCell = row[RecordTemperature - 1];
        const HeldCell &glossCell = row[RecordGloss - 1];
        // Temperature and gloss are both checked before anything is appended, so a faulty row
        // leaves no partial reading.
        if (!temperatureCell.filled)
            return WorkbookText::tr("%1没有温度").arg(where(number, RecordTemperature));
        const std::optional<uchar> temperature =
            temperatureFromCell(temperatureCell.view(number, RecordTemperature));
        if (!temperature)
            return WorkbookText::tr("%1的温度“%2”不是 0 到 255 之间的整数")
                .arg(where(number, RecordTemperature), quoted(temperatureCell));
        if (!glossCell.filled)
            return WorkbookText::tr("%1没有光泽度").arg(where(number, RecordGloss));
        const std::optional<ushort> gloss = glossFromCell(glossCell.view(number, RecordGloss));
        if (!gloss)
            return WorkbookText::tr("%1的光泽度“%2”不是 0 到 6553.5 之间的数值")
                .arg(where(number, RecordGloss), quoted(glossCell));
        // Multiplied as qsizetype, so that the product does not overflow an int. Testing before
        // the append lets the count reach the limit exactly.
        if (readings.size() >= qsizetype(limits.sheets) * (MaxSheetRows - 1))
            return WorkbookText::tr("工作簿的读数多于 %1 条")
                .arg(qsizetype(limits.sheets) * (MaxSheetRows - 1));
        const HeldCell &time = row[RecordTime - 1];
        const HeldCell &angle = row[RecordAngle - 1];
        // A missing time or angle is no fault and is kept as an empty text. In a numbered sheet
        // even an empty number is passed on; nullopt is for sheets without that column.
        readings.append(time.filled ? time.shown(timeScratch) : QStringView(),
                        angle.filled ? angle.shown(angleScratch) : QStringView(), *temperature,
                        *gloss, numbered ? std::optional(sampleNumber) : std::nullopt);
        if (sharedText + readings.textBytes() > limits.textUnits)
            return WorkbookText::tr("工作簿的文本总量超过上限");
        return {};
    }

    QString where(int number, int column) const
    {
        return severalSheets
                   ? WorkbookText::tr("工作表“%1”第 %2 行 %3 列")
                         .arg(sheet)
                         .arg(number)
                         .arg(columnName(column))
                   : WorkbookText::tr("第 %1 行 %2 列").arg(number).arg(columnName(column));
    }

    QString outOfOrder(int number) const
    {
        return WorkbookText::tr("工作表“%1”的行未按行号排列：第 %2 行出现在第 %3 行之后")
            .arg(sheet)
            .arg(number)
            .arg(lastRow);
    }

    static QString quoted(const HeldCell &cell)
    {
        // The view may point into this local string, so the text is copied before returning.
        QString scratch;
        const QStringView text = cell.shown(scratch);
        if (text.size() <= QuotedUnits)
            return text.toString();
        return text.first(QuotedUnits).toString() + QStringLiteral("…");
    }

    SheetReadings &readings;
    const WorkbookLimits &limits;
    const qsizetype sharedText;
    const bool severalSheets;
    QString sheet;
    // Indexed by column minus 1, with seven places for A to G; the one for F stays unfilled.
    std::array<HeldCell, RecordNumber> row;
    QString timeScratch;
    QString angleScratch;
    QString numberScratch;
    int expectedRow = 1;
    bool runOpen = true;
    int headerColumns = 0;
    // The header has the column of sample numbers.
    bool numbered = false;
    // 0 while no row is open, which works because sheet rows count from 1.
    int pendingRow = 0;
    int lastRow = 0;
};

} // namespace

QString sampleNumberHeading()
{
    return WorkbookText::tr("试样编号");
}

QString SheetReadings::dateTime(qsizetype index) const
{
    return text(entries[size_t(index)].dateTime);
}

QString SheetReadings::angle(qsizetype index) const
{
    return text(entries[size_t(index)].angle);
}

QString SheetReadings::sampleNumber(qsizetype index) const
{
    return size_t(index) < numbers.size() ? text(numbers[size_t(index)]) : QString();
}

void SheetReadings::append(QStringView dateTime, QStringView angle, uchar temperature, ushort gloss,
                           std::optional<QStringView> sampleNumber)
{
    Entry entry{store(dateTime), {}, gloss, temperature};
    // Compares with the reading just before, no further back: angles 60, 60, 20, 60 are stored as
    // three texts, the second reading sharing the first one's span.
    if (!entries.empty() && text(entries.back().angle) == angle)
        entry.angle = entries.back().angle;
    else
        entry.angle = store(angle);
    // Keeps numbers either empty or as long as entries. If the fourth reading brings the first
    // number, resize adds three empty spans before it. This must precede the push to entries,
    // whose size is still the new reading's index.
    if (sampleNumber || !numbers.empty()) {
        numbers.resize(entries.size());
        numbers.push_back(sampleNumber ? store(*sampleNumber) : Span{0, 0});
    }
    entries.push_back(entry);
}

void SheetReadings::clear()
{
    entries = {};
    numbers = {};
    texts = QByteArray();
}

SheetReadings::Span SheetReadings::store(QStringView text)
{
    const qsizetype offset = texts.size();
    // A UTF-16 unit takes at most three bytes in UTF-8, so the encoder cannot run past the end;
    // the spare bytes are cut off afterwards. Spans hold offsets, not pointers, because the buffer
    // may move as it grows.
    texts.resize(offset + 3 * text.size());
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    char *end = encoder.appendToBuffer(texts.data() + offset, text);
    texts.resize(end - texts.constData());
    return Span{quint32(offset), quint32(texts.size() - offset)};
}

QString SheetReadings::text(Span span) const
{
    return QString::fromUtf8(texts.constData() + span.offset, span.size);
}

std::optional<uchar> temperatureFromCell(const SheetCell &cell)
{
    double value = cell.number;
    if (cell.kind == SheetCell::Kind::Text) {
        bool ok = false;
        value = cell.text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else if (cell.kind != SheetCell::Kind::Number) {
        return std::nullopt;
    }
    // Checked before narrowing, as 256 would become 0 in a uchar. The texts "25" and "25.0" both
    // give 25, while 25.5 is refused.
    if (!std::isfinite(value) || value != std::floor(value) || value < 0 ||
        value > LargestTemperature)
        return std::nullopt;
    return uchar(value);
}

// The kind of cell matters as well as its value. A number cell of 86 is whole and gives 86 tenths,
// but the text "86.0" is not an unsigned integer, so it is read as gloss units and gives 860. A
// negative text also fails toUInt, and is then refused by the range check on units.
std::optional<ushort> glossFromCell(const SheetCell &cell)
{
    if (cell.kind == SheetCell::Kind::Number) {
        if (!std::isfinite(cell.number))
            return std::nullopt;
        if (cell.number == std::floor(cell.number))
            return wholeTenths(cell.number);
        return tenthsFromUnits(cell.number);
    }
    if (cell.kind != SheetCell::Kind::Text)
        return std::nullopt;
    bool whole = false;
    const uint tenths = cell.text.toUInt(&whole);
    if (whole)
        return wholeTenths(tenths);
    bool ok = false;
    const double units = cell.text.toDouble(&ok);
    return ok ? tenthsFromUnits(units) : std::nullopt;
}

WorkbookImport importWorkbookReadings(const QString &path, const WorkbookLimits &limits)
{
    WorkbookImport result;
    WorkbookReader reader(limits);
    if (!reader.open(path)) {
        result.error = reader.errorString();
        return result;
    }
    const QList<WorksheetEntry> &sheets = reader.worksheets();
    result.sheets = int(sheets.size());
    SheetImporter importer(result.readings, limits, reader.sharedTextSize(), sheets.size() > 1);
    for (int index = 0; index < sheets.size(); ++index) {
        importer.startSheet(sheets.at(index).name);
        if (!reader.readSheet(index, importer)) {
            result.error = reader.errorString();
            break;
        }
        result.error = importer.finishSheet();
        if (!result.error.isEmpty())
            break;
    }
    // Readings of earlier sheets go too, so a caller never gets part of a workbook. The sheet
    // count stays.
    if (!result.ok())
        result.readings.clear();
    return result;
}
