#pragma once

#include <QString>
#include <QStringView>

// Spreadsheet text may hold characters that XML 1.0 cannot carry (control characters, and a
// carriage return, which XML readers turn into a line feed).
// Office writes each as "_xHHHH_" and protects a literal "_xHHHH_" by writing its underscore
// as "_x005F_"; these two functions do the same in both directions.
QString encodeSheetText(QStringView text);
// True when encodeSheetText would change the text.
bool needsSheetEscape(QStringView text);
QString decodeSheetText(QStringView text);
// True when decodeSheetText could change the text; a quick test for the common case.
bool mayHoldEscapes(QStringView text);
