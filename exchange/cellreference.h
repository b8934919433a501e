#pragma once

#include <QString>
#include <QStringView>

// Sheet coordinates count rows and columns from 1; column 1 is "A". The bounds are Excel's.
constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;

// "A", "Z", "AA", ... "XFD"; empty for a column outside the sheet.
QString columnName(int column);
// (10, 27) gives "AA10"; empty for a cell outside the sheet.
QString cellReference(int row, int column);
// Reads "AA10" (letters of either case, then digits); false when the text is not a cell
// reference or points outside the sheet.
bool parseCellReference(QStringView text, int *row, int *column);
