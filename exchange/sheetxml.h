#pragma once

class QIODevice;
class SheetCells;

// Writes a worksheet part (xl/worksheets/sheet1.xml) straight into UTF-8: a sheet is hundreds of
// thousands of cells of the same few elements, which a general XML writer would encode call by
// call. Text cells go inline, numbers and booleans as values. False when the device fails.
bool writeSheetXml(QIODevice &device, const SheetCells &sheet);
