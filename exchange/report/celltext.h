#pragma once

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QStringView>
#include <QVector>

#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

// The texts of table cells, by the ten thousand, set without the full text engine.
//
// Shaping every cell through QPainter::drawText costs more than everything else on a page, and
// most cells need no shaping beyond the font's own character map: digits, Latin letters, Han
// characters and punctuation on one line. Their glyphs and advances are looked up once per
// character, and a page's cells reach the paint engine as one glyph run. Whatever else a cell
// holds (a line break, a character the font lacks, a script that needs shaping) is left to
// the text engine, so the fast path never changes what a cell shows.
class CellTextFont
{
public:
    CellTextFont(const QFont &font, const QPaintDevice *device);

    // The width of the text on one line when it can be set here, nothing when it cannot.
    std::optional<qreal> plainWidth(QStringView text) const;
    // Appends the glyphs of a text plainWidth accepted, its baseline starting at origin.
    void appendGlyphs(QStringView text, QPointF origin, QVector<quint32> &indexes,
                      QVector<QPointF> &positions) const;

    const QRawFont &rawFont() const { return raw; }

private:
    struct Glyph
    {
        quint32 index = 0;
        float advance = 0;
        enum State : quint8 { Unknown, Plain, Other } state = Unknown;
    };
    const Glyph &glyph(char16_t unit) const;

    QRawFont raw;
    // One entry per UTF-16 code unit, filled as characters are met.
    mutable std::vector<Glyph> glyphs;
};

// Collects the cells of a page and draws them as one glyph run.
class GlyphBatch
{
public:
    explicit GlyphBatch(const CellTextFont &font) : font(font) {}

    void add(QStringView text, QPointF origin)
    {
        font.appendGlyphs(text, origin, indexes, positions);
    }
    // Draws what was added with the painter's pen and starts afresh.
    void flush(QPainter &painter);

private:
    const CellTextFont &font;
    QVector<quint32> indexes;
    QVector<QPointF> positions;
};
