#pragma once

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QRectF>

class QPaintDevice;

// The page, the fonts and the measures of a report, in the device pixels of the device it is
// drawn on: the layout is made for one device, then drawn on it.
class ReportStyle
{
public:
    explicit ReportStyle(const QPaintDevice *device);

    // A4 portrait with margins a printer can print to.
    static QPageLayout pageLayout();
    // The CJK family the report is set in, chosen explicitly: a PDF shows only the glyphs of
    // the fonts it embeds, and a family Qt falls back to per glyph is not one it can name.
    static QString fontFamily();
    // The chart's rectangle on the page, known before any device is: a chart can be taken
    // from its plot at the size it is drawn at.
    static QSizeF chartSizeMm();

    qreal mm(qreal millimetres) const { return millimetres * dotsPerMm; }
    qreal lineHeight(const QFont &font) const;

    const QPaintDevice *device;
    // The printable area in painter coordinates, and the part of it above the footer.
    QRectF page;
    QRectF body;

    QFont titleFont;
    QFont headingFont;
    QFont labelFont;
    QFont textFont;
    QFont tableHeaderFont;
    QFont tableFont;
    QFont footerFont;

    qreal cellPadding;
    qreal sectionGap;
    qreal chartHeight;
    qreal signatureRowHeight;

    QColor ruleColour{0x80, 0x80, 0x80};
    QColor headerFill{0xe6, 0xe6, 0xe6};
    QColor failColour{0xb0, 0x00, 0x00};
    QColor warningColour{0xa0, 0x60, 0x00};

private:
    qreal dotsPerMm;
};
