#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <vector>

// The cells of one sheet, kept sparse and compact: sixteen bytes a cell, every text in one
// shared buffer. A sheet of 65,536 rows by six short texts takes under 20 MB.
class SheetCells
{
public:
    enum class Kind : quint8 { Text, Number, Boolean };

    struct TextSpan
    {
        quint32 offset;
        quint32 length;
    };

    struct Cell
    {
        quint32 row;
        quint16 column;
        Kind kind;
        union {
            TextSpan text;
            double number;
            bool boolean;
        };
    };

    // Stores text once; the span can be given to several cells (shared strings).
    TextSpan addText(QStringView text);
    // Appends without keeping order; arrange() must run before lookups.
    void appendText(int row, int column, TextSpan text);
    void appendNumber(int row, int column, double number);
    void appendBoolean(int row, int column, bool value);
    // Sorts by row and column; of several values for one cell the last appended stays.
    void arrange();

    // Writes one cell in place, keeping order; a null value removes the cell.
    void set(int row, int column, const QVariant &value);
    // A null QVariant for a cell that holds nothing.
    QVariant value(int row, int column) const;

    const std::vector<Cell> &cells() const { return store; }
    QStringView text(const Cell &cell) const;
    qsizetype textSize() const { return pool.size(); }
    void clear();

private:
    static quint64 key(quint32 row, quint32 column) { return quint64(row) << 16 | column; }
    static quint64 key(const Cell &cell) { return key(cell.row, cell.column); }
    void append(const Cell &cell);
    Cell makeCell(const QVariant &value, int row, int column);

    std::vector<Cell> store;
    QString pool;
    bool ordered = true;
};
