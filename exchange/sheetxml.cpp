/*
 * Streams the cells of a sheet as worksheet XML through a memory block that goes to the device
 * whenever it is full. writeSheetXml walks the cells once, opening a row element each time the row
 * number changes, and cell adds one element per cell. The cells must already be in row order, both
 * for this grouping and for the range that dimension computes. A failed block ends the writing at
 * once.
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

class SheetBytes
{
public:
    explicit SheetBytes(QIODevice &device) : device(device) { block.reserve(BlockBytes + 4096); }

    SheetBytes &operator<<(const char *text)
    {
        block.append(text);
        return *this;
    }
    SheetBytes &operator<<(const QByteArray &bytes)
    {
        block.append(bytes);
        return *this;
    }

    void number(quint64 value) { block.append(QByteArray::number(value)); }

    void column(int column)
    {
        // Letters come out last first and are then reversed: 28 gives B, then A, written as "AB".
        // Subtracting 1 is needed because the digits run from 1 to 26 with no zero, so 26 is "Z".
        char letters[4];
        int count = 0;
        for (; column > 0; column = (column - 1) / 26)
            letters[count++] = char('A' + (column - 1) % 26);
        while (count > 0)
            block.append(letters[--count]);
    }

    // Character data: the sheet's own escapes first, then XML's.
    void text(QStringView text)
    {
        const QByteArray utf8 =
            needsSheetEscape(text) ? encodeSheetText(text).toUtf8() : text.toUtf8();
        // Going byte by byte is sound in UTF-8, where the bytes of a longer character are all
        // above the ASCII range. Quotes are left alone, so this suits element content, not
        // attribute values.
        for (const char c : utf8) {
            switch (c) {
            case '&':
                block.append("&amp;");
                break;
            case '<':
                block.append("&lt;");
                break;
            case '>':
                block.append("&gt;");
                break;
            default:
                block.append(c);
            }
        }
    }

    bool endCell() { return block.size() < BlockBytes || flush(); }

    bool flush()
    {
        // A short write counts as a failure. The block is emptied either way, so there is no
        // retry.
        const bool written = block.isEmpty() || device.write(block) == block.size();
        block.clear();
        return written;
    }

private:
    QIODevice &device;
    QByteArray block;
};

bool hasOuterBlank(QStringView text)
{
    // XML consumers may drop blanks at either end of a text unless xml:space="preserve" asks for
    // them.
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

void textCell(SheetBytes &out, QStringView text)
{
    // Continues the start tag of the cell, which the caller has left open for the type attribute.
    out << " t=\"inlineStr\"><is><t" << (hasOuterBlank(text) ? " xml:space=\"preserve\">" : ">");
    out.text(text);
    out << "</t></is></c>";
}

void cell(SheetBytes &out, const SheetCells &sheet, const SheetCells::Cell &cell)
{
    out << "<c r=\"";
    out.column(cell.column);
    out.number(cell.row);
    out << "\"";
    switch (cell.kind) {
    case SheetCells::Kind::Text:
        textCell(out, sheet.text(cell));
        break;
    case SheetCells::Kind::Boolean:
        out << (cell.boolean ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
        break;
    // A cell without a type attribute is a number. The shortest form that reads back as the same
    // double is written, so 0.1 stays "0.1".
    case SheetCells::Kind::Number:
        // A sheet has no NaN or infinity; such a value goes in as its text.
        if (std::isfinite(cell.number))
            out << "><v>" << QByteArray::number(cell.number, 'g', QLocale::FloatingPointShortest)
                << "</v></c>";
        else
            textCell(out, QString::number(cell.number));
        break;
    }
}

QByteArray dimension(const SheetCells &sheet)
{
    const auto &cells = sheet.cells();
    if (cells.empty())
        return QByteArrayLiteral("A1");
    int first = MaxSheetColumns;
    int last = 1;
    // The rows come from the first and last cell, but any row may hold the outermost column. Cells
    // at C2 and A5 give "A2:C5".
    for (const SheetCells::Cell &cell : cells) {
        first = qMin(first, int(cell.column));
        last = qMax(last, int(cell.column));
    }
    return (cellReference(int(cells.front().row), first) + u':' +
            cellReference(int(cells.back().row), last))
        .toLatin1();
}

} // namespace

bool writeSheetXml(QIODevice &device, const SheetCells &sheet)
{
    SheetBytes out(device);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        << "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        << "<dimension ref=\"" << dimension(sheet) << "\"/><sheetData>";
    quint32 row = 0;
    for (const SheetCells::Cell &each : sheet.cells()) {
        // Row 0 stands for no open row, as sheet rows count from 1; an empty sheet therefore gets
        // no row element.
        if (each.row != row) {
            if (row != 0)
                out << "</row>";
            row = each.row;
            out << "<row r=\"";
            out.number(row);
            out << "\">";
        }
        cell(out, sheet, each);
        if (!out.endCell())
            return false;
    }
    if (row != 0)
        out << "</row>";
    out << "</sheetData></worksheet>";
    // The last block is usually below the size that endCell waits for, so it reaches the device
    // only here.
    return out.flush();
}
