#include "exchange/cellreference.h"

namespace {

// Writes the column's letters at the end of a buffer; returns where they start.
char16_t *columnLetters(int column, char16_t *end)
{
    while (column > 0) {
        *--end = char16_t(u'A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    return end;
}

} // namespace

QString columnName(int column)
{
    if (column < 1 || column > MaxSheetColumns)
        return {};
    char16_t buffer[3];
    const char16_t *start = columnLetters(column, buffer + 3);
    return QString(reinterpret_cast<const QChar *>(start), buffer + 3 - start);
}

// Called for every cell written, so built in one allocation: digits from the end of the
// buffer backwards, then the letters before them.
QString cellReference(int row, int column)
{
    if (row < 1 || row > MaxSheetRows || column < 1 || column > MaxSheetColumns)
        return {};
    char16_t buffer[3 + 7];
    char16_t *const end = buffer + 10;
    char16_t *start = end;
    for (int rest = row; rest > 0; rest /= 10)
        *--start = char16_t(u'0' + rest % 10);
    start = columnLetters(column, start);
    return QString(reinterpret_cast<const QChar *>(start), end - start);
}

bool parseCellReference(QStringView text, int *row, int *column)
{
    qsizetype i = 0;
    int col = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        int digit;
        if (ch >= u'A' && ch <= u'Z')
            digit = ch - u'A' + 1;
        else if (ch >= u'a' && ch <= u'z')
            digit = ch - u'a' + 1;
        else
            break;
        col = col * 26 + digit;
        if (col > MaxSheetColumns)
            return false;
    }
    if (i == 0 || i == text.size())
        return false;
    int r = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        r = r * 10 + (ch - u'0');
        if (r > MaxSheetRows)
            return false;
    }
    if (r < 1)
        return false;
    *row = r;
    *column = col;
    return true;
}
