#pragma once

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>

class QIODevice;
class SheetCells;

// Writes a worksheet part straight into UTF-8, row by row: a sheet is up to millions of cells
// of the same few elements, which a general XML writer would encode call by call. Text cells
// go inline, numbers and booleans as values. Rows must come in ascending order, and the cells
// of a row in ascending columns.
class SheetXmlWriter
{
public:
    // dimension: the range the sheet's cells cover, "A1:F65537".
    SheetXmlWriter(QIODevice &device, QByteArrayView dimension);

    void startRow(int row);
    void text(int column, QStringView text);
    void number(int column, double value);
    void boolean(int column, bool value);
    // False once the device has failed.
    bool endRow();
    bool finish();
    // Bytes of the part so far, written or waiting.
    qint64 size() const { return flushed + block.size(); }

private:
    void startCell(int column);
    void textCell(QStringView text);
    void appendNumber(quint64 value);
    void appendColumn(int column);
    void appendEscaped(QStringView text);
    bool flush();

    QIODevice &device;
    QStringEncoder encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QByteArray block;
    QString escaped;
    int row = 0;
    qint64 flushed = 0;
    bool failed = false;
};

// The whole of a Workbook's sheet.
bool writeSheetXml(QIODevice &device, const SheetCells &sheet);
