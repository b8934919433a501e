/*
 * Encodes text for a sheet's XML and decodes it again, one UTF-16 code unit at a time. Encoding
 * first asks needsSheetEscape, so ordinary text is returned after one scan. Both directions
 * recognise an escape through escapeAt, so the literal text that encoding protects is the text
 * that decoding would otherwise replace.
 */
#include "exchange/sheettext.h"

#include <algorithm>

namespace {

// A carriage return is kept out as well: XML readers turn a raw one into a line feed.
bool isCarriedAsIs(char16_t ch)
{
    return ch == u'\t' || ch == u'\n' || (ch >= 0x20 && ch < 0xFFFE);
}

int hexDigit(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// The code unit of an escape "_xHHHH_" starting at i, or -1.
int escapeAt(QStringView text, qsizetype i)
{
    // All seven characters must be there: "_x000D_" gives 13, while "_x0D_" is ordinary text.
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return -1;
    int value = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int digit = hexDigit(text[k].unicode());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

void appendEscape(QString &out, char16_t ch)
{
    out += QStringLiteral("_x") + QString::number(uint(ch), 16).toUpper().rightJustified(4, u'0') +
           u'_';
}

} // namespace

bool needsSheetEscape(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        return ch == u'_' || QChar::isSurrogate(ch.unicode()) || !isCarriedAsIs(ch.unicode());
    });
}

QString encodeSheetText(QStringView text)
{
    if (!needsSheetEscape(text))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // A complete surrogate pair passes as it is; half a pair has no UTF-8 form and is escaped.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(ch) || !isCarriedAsIs(ch)) {
            appendEscape(out, ch);
        } else if (ch == u'_' && escapeAt(text, i) >= 0) {
            // Escaping the underscore alone is enough: "_x0041_" becomes "_x005F_x0041_".
            appendEscape(out, ch);
        } else {
            out += text[i];
        }
    }
    return out;
}

QString decodeSheetText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int escaped = escapeAt(text, i);
        if (escaped >= 0) {
            out += QChar(char16_t(escaped));
            // Together with the loop's own step this passes the whole escape, so the underscore
            // gained from "_x005F_x0041_" is not taken as the start of another one.
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool mayHoldEscapes(QStringView text)
{
    return text.contains(u"_x");
}
