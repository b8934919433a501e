/*
 * Measures and places table text from a per-character cache of glyph numbers and advances. A
 * caller asks plainWidth() first; text it accepts goes through appendGlyphs() into a GlyphBatch,
 * whose flush() draws the collected glyphs in one call. The batch refers to its font object, which
 * must outlive it.
 */
#include "exchange/report/celltext.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>

namespace {

// Characters that are drawn as their own glyph, one after the other, whatever surrounds them.
bool standsAlone(QChar c)
{
    if (c.isSurrogate())
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

} // namespace

// The table has a slot for every char16_t value, so glyph() indexes it unchecked. The font needs a
// point size: 9 points at 1200 dpi become 150 pixels.
CellTextFont::CellTextFont(const QFont &font, const QPaintDevice *device)
    : raw(QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese)), glyphs(0x10000)
{
    // QRawFont takes the size at the screen's resolution; the text engine on this device
    // sets the same point size at the device's.
    raw.setPixelSize(font.pointSizeF() * device->logicalDpiY() / 72.0);
}

const CellTextFont::Glyph &CellTextFont::glyph(char16_t unit) const
{
    Glyph &entry = glyphs[unit];
    if (entry.state != Glyph::Unknown)
        return entry;
    // Set before the checks, so each early return leaves a settled answer and the character is not
    // looked up again.
    entry.state = Glyph::Other;
    const QChar c(unit);
    if (!standsAlone(c) || !raw.supportsCharacter(c))
        return entry;
    quint32 index = 0;
    int count = 1;
    if (!raw.glyphIndexesForChars(&c, 1, &index, &count) || count != 1 || index == 0)
        return entry;
    QPointF advance;
    if (!raw.advancesForGlyphIndexes(&index, &advance, 1, QRawFont::UseDesignMetrics))
        return entry;
    entry.index = index;
    entry.advance = float(advance.x());
    entry.state = Glyph::Plain;
    return entry;
}

// One character that is not Plain rejects the whole text; empty text has width 0, not nullopt.
std::optional<qreal> CellTextFont::plainWidth(QStringView text) const
{
    qreal width = 0;
    for (const QChar c : text) {
        const Glyph &g = glyph(c.unicode());
        if (g.state != Glyph::Plain)
            return std::nullopt;
        width += g.advance;
    }
    return width;
}

// Nothing is checked here: a character that is not Plain would add glyph 0 with no advance. With
// advances 5 and 6 from x = 10, the glyphs land at 10 and 15.
void CellTextFont::appendGlyphs(QStringView text, QPointF origin, QVector<quint32> &indexes,
                                QVector<QPointF> &positions) const
{
    for (const QChar c : text) {
        const Glyph &g = glyph(c.unicode());
        indexes.append(g.index);
        positions.append(origin);
        origin.rx() += g.advance;
    }
}

void GlyphBatch::flush(QPainter &painter)
{
    if (indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(font.rawFont());
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    // The positions already hold each glyph's full origin, so the run itself is not shifted.
    painter.drawGlyphRun(QPointF(0, 0), run);
    indexes.clear();
    positions.clear();
}
