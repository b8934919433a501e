/*
 * Writes a worksheet's XML piece by piece into a memory block that goes to the device when a row
 * ends with about a megabyte gathered, or at the finish. Callers start a row, add its cells and
 * end it, row after row, then finish. A failed write is remembered: later row ends and the finish
 * report it, and nothing more is sent. A stored sheet is written through the same calls, driven by
 * its sorted cells.
 */
#include "exchange/sheetxml.h"

#include "exchange/cellreference.h"
#include "exchange/sheetcells.h"
#include "exchange/sheettext.h"

#include <QIODevice>
#include <QLocale>

#include <cmath>

namespace {

// Pieces go to the device in blocks of about this size.
constexpr qsizetype BlockBytes = 1 << 20;

// Spaces at either end of a text may be dropped by a reader unless the element asks to preserve
// them.
bool hasOuterBlank(QStringView text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

bool needsMarkupEscape(QStringView text)
{
    for (const QChar c : text) {
        if (c == u'&' || c == u'<' || c == u'>')
            return true;
    }
    return false;
}

// Needs cells sorted by row: the first and last cell give the rows, while the columns take a full
// pass. Cells B2, D3 and A7 give A2:D7.
QByteArray dimension(const SheetCells &sheet)
{
    const auto &cells = sheet.cells();
    if (cells.empty())
        return QByteArrayLiteral("A1");
    int first = MaxSheetColumns;
    int last = 1;
    for (const SheetCells::Cell &cell : cells) {
        first = qMin(first, int(cell.column));
        last = qMax(last, int(cell.column));
    }
    return (cellReference(int(cells.front().row), first) + u':' +
            cellReference(int(cells.back().row), last))
        .toLatin1();
}

} // namespace

SheetXmlWriter::SheetXmlWriter(QIODevice &device, QByteArrayView dimension) : device(device)
{
    // Room for a full block plus the row that carries it past the mark, which avoids most
    // regrowth.
    block.reserve(2 * BlockBytes);
    block.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                 "<dimension ref=\"");
    block.append(dimension);
    block.append("\"/><sheetData>");
}

void SheetXmlWriter::startRow(int number)
{
    row = number;
    block.append("<row r=\"");
    appendNumber(quint64(row));
    block.append("\">");
}

void SheetXmlWriter::text(int column, QStringView text)
{
    startCell(column);
    textCell(text);
}

void SheetXmlWriter::number(int column, double value)
{
    // A sheet has no NaN or infinity; such a value goes in as its text.
    if (!std::isfinite(value)) {
        // Must come before startCell, because text opens a cell of its own.
        text(column, QString::number(value));
        return;
    }
    startCell(column);
    block.append("><v>");
    block.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    block.append("</v></c>");
}

void SheetXmlWriter::boolean(int column, bool value)
{
    startCell(column);
    block.append(value ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
}

bool SheetXmlWriter::endRow()
{
    block.append("</row>");
    // Below the block size nothing is written, but an earlier failure is still reported.
    return block.size() < BlockBytes ? !failed : flush();
}

bool SheetXmlWriter::finish()
{
    block.append("</sheetData></worksheet>");
    return flush();
}

// Leaves the opening tag unclosed, so that the caller can add a type attribute or close it.
void SheetXmlWriter::startCell(int column)
{
    block.append("<c r=\"");
    appendColumn(column);
    appendNumber(quint64(row));
    block.append('"');
}

void SheetXmlWriter::textCell(QStringView text)
{
    block.append(" t=\"inlineStr\"><is><t");
    block.append(hasOuterBlank(text) ? " xml:space=\"preserve\">" : ">");
    if (needsSheetEscape(text))
        appendEscaped(encodeSheetText(text));
    else
        appendEscaped(text);
    block.append("</t></is></c>");
}

void SheetXmlWriter::appendNumber(quint64 value)
{
    // The largest quint64 has 20 digits. They are filled in from the end, and the do loop makes 0
    // come out as one digit.
    char digits[20];
    char *end = digits + sizeof digits;
    char *start = end;
    do {
        *--start = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    block.append(start, end - start);
}

void SheetXmlWriter::appendColumn(int column)
{
    // Letters come out last first, hence the reversed copy. Column 28 gives B, then (28 - 1) / 26
    // = 1 gives A: "AB". Subtracting 1 is needed because there is no zero letter.
    char letters[4];
    int count = 0;
    for (; column > 0; column = (column - 1) / 26)
        letters[count++] = char('A' + (column - 1) % 26);
    while (count > 0)
        block.append(letters[--count]);
}

// Character data: markup characters become entities, the rest goes in as UTF-8.
void SheetXmlWriter::appendEscaped(QStringView text)
{
    if (needsMarkupEscape(text)) {
        escaped.resize(0);
        for (const QChar c : text) {
            if (c == u'&')
                escaped += QLatin1String("&amp;");
            else if (c == u'<')
                escaped += QLatin1String("&lt;");
            else if (c == u'>')
                escaped += QLatin1String("&gt;");
            else
                escaped += c;
        }
        text = escaped;
    }
    const qsizetype old = block.size();
    // Makes room for three bytes per UTF-16 unit, the most UTF-8 needs, then trims to what was
    // written. The data pointer is taken after the resize, which may move the block.
    block.resize(old + 3 * text.size());
    char *end = encoder.appendToBuffer(block.data() + old, text);
    block.resize(end - block.constData());
}

bool SheetXmlWriter::flush()
{
    if (!failed && !block.isEmpty()) {
        // A short write counts as a failure too. The block is emptied either way, so it does not
        // keep growing after a failure.
        failed = device.write(block) != block.size();
        flushed += block.size();
    }
    block.resize(0);
    return !failed;
}

bool writeSheetXml(QIODevice &device, const SheetCells &sheet)
{
    SheetXmlWriter out(device, dimension(sheet));
    // 0 stands for no open row. Each change of row closes the one before, so the last is closed
    // after the loop; a sheet without cells opens none. Cells out of order would open the same row
    // twice.
    quint32 row = 0;
    for (const SheetCells::Cell &cell : sheet.cells()) {
        if (cell.row != row) {
            if (row != 0 && !out.endRow())
                return false;
            row = cell.row;
            out.startRow(int(row));
        }
        switch (cell.kind) {
        case SheetCells::Kind::Text:
            out.text(cell.column, sheet.text(cell));
            break;
        case SheetCells::Kind::Boolean:
            out.boolean(cell.column, cell.boolean);
            break;
        case SheetCells::Kind::Number:
            out.number(cell.column, cell.number);
            break;
        }
    }
    if (row != 0 && !out.endRow())
        return false;
    return out.finish();
}
