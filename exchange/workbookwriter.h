#pragma once

#include <QString>

class SheetCells;

// Writes the cells as a workbook of one sheet named "Sheet1". The file appears only when all
// of it was written; on failure *error gets the reason.
bool writeWorkbook(const QString &path, const SheetCells &sheet, QString *error);
