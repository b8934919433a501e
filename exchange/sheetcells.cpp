/*
 * Stores a sheet as a vector of cells sorted by a key of row and column, with the characters of
 * text cells in one pool. A bulk load appends cells in any order and then calls arrange() once,
 * while set() keeps the order by itself. Lookups are binary searches, so they rely on that order.
 */
#include "exchange/sheetcells.h"

#include <algorithm>

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

// The span holds an offset, not a pointer, so it stays valid when the pool grows and moves.
SheetCells::TextSpan SheetCells::addText(QStringView text)
{
    const TextSpan span{quint32(pool.size()), quint32(text.size())};
    pool.append(text);
    return span;
}

void SheetCells::appendText(int row, int column, TextSpan text)
{
    Cell cell{quint32(row), quint16(column), Kind::Text, {}};
    cell.text = text;
    append(cell);
}

void SheetCells::appendNumber(int row, int column, double number)
{
    Cell cell{quint32(row), quint16(column), Kind::Number, {}};
    cell.number = number;
    append(cell);
}

void SheetCells::appendBoolean(int row, int column, bool value)
{
    Cell cell{quint32(row), quint16(column), Kind::Boolean, {}};
    cell.boolean = value;
    append(cell);
}

void SheetCells::append(const Cell &cell)
{
    // The key puts the row above the low 16 bits, so row 2, column 3 gives 131075 and sorts after
    // every column of row 1. An equal key also clears the flag, because arrange() then has a
    // duplicate to drop.
    if (!store.empty() && key(cell) <= key(store.back()))
        ordered = false;
    store.push_back(cell);
}

void SheetCells::arrange()
{
    if (ordered)
        return;
    // The sort must be stable: cells with equal keys stay in the order they were appended, which
    // tells the loop below which one is last.
    std::stable_sort(store.begin(), store.end(),
                     [](const Cell &a, const Cell &b) { return key(a) < key(b); });
    // Of equal keys the last one written wins, as in a sheet written twice to one cell.
    auto out = store.begin();
    // A cell followed by one with the same key is skipped, so a run of three equal keys keeps only
    // the third. Survivors move forward within the same vector.
    for (auto it = store.begin(); it != store.end(); ++it) {
        const auto next = it + 1;
        if (next != store.end() && key(*next) == key(*it))
            continue;
        *out++ = *it;
    }
    store.erase(out, store.end());
    ordered = true;
}

// Integers and floating-point values are both held as double, and whatever is neither a number nor
// a boolean is stored as its text. The text enters the pool here, before the cell has its place.
SheetCells::Cell SheetCells::makeCell(const QVariant &value, int row, int column)
{
    Cell cell{quint32(row), quint16(column), Kind::Text, {}};
    if (value.typeId() == QMetaType::Bool) {
        cell.kind = Kind::Boolean;
        cell.boolean = value.toBool();
    } else if (isNumber(value)) {
        cell.kind = Kind::Number;
        cell.number = value.toDouble();
    } else {
        cell.text = addText(value.toString());
    }
    return cell;
}

void SheetCells::set(int row, int column, const QVariant &value)
{
    // Cells appended earlier may still be unsorted, and the searches below need order.
    arrange();
    const quint64 wanted = key(quint32(row), quint32(column));
    if (value.isNull()) {
        const auto it = std::lower_bound(store.begin(), store.end(), wanted,
                                         [](const Cell &c, quint64 k) { return key(c) < k; });
        if (it != store.end() && key(*it) == wanted)
            store.erase(it);
        return;
    }
    const Cell cell = makeCell(value, row, column);
    // Cells written in ascending order end here without a search or a shift of later cells.
    if (store.empty() || key(store.back()) < wanted) {
        store.push_back(cell);
        return;
    }
    const auto it = std::lower_bound(store.begin(), store.end(), wanted,
                                     [](const Cell &c, quint64 k) { return key(c) < k; });
    // Replacing a text cell leaves its old characters in the pool, where another cell may share
    // them; clear() releases them.
    if (it != store.end() && key(*it) == wanted)
        *it = cell;
    else
        store.insert(it, cell);
}

QVariant SheetCells::value(int row, int column) const
{
    Q_ASSERT(ordered);
    // Rows and columns count from one. A negative number would turn into a huge unsigned one and
    // spoil the key.
    if (row < 1 || column < 1)
        return {};
    const quint64 wanted = key(quint32(row), quint32(column));
    const auto it = std::lower_bound(store.cbegin(), store.cend(), wanted,
                                     [](const Cell &c, quint64 k) { return key(c) < k; });
    if (it == store.cend() || key(*it) != wanted)
        return {};
    switch (it->kind) {
    case Kind::Number:
        return it->number;
    case Kind::Boolean:
        return it->boolean;
    case Kind::Text:
        break;
    }
    return text(*it).toString();
}

// The view points into the pool, so it must not be kept across addText(), a set() that stores
// text, or clear().
QStringView SheetCells::text(const Cell &cell) const
{
    return QStringView(pool).mid(cell.text.offset, cell.text.length);
}

void SheetCells::clear()
{
    store.clear();
    // clear() alone would keep the vector's memory.
    store.shrink_to_fit();
    pool = QString();
    ordered = true;
}
