#include "exchange/cellreference.h"

QString columnName(int column)
{
    if (column < 1 || column > MaxSheetColumns)
        return {};
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

QString cellReference(int row, int column)
{
    if (row < 1 || row > MaxSheetRows || column < 1 || column > MaxSheetColumns)
        return {};
    return columnName(column) + QString::number(row);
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
