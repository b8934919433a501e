/*
 * Declares the painter that draws any page of a finished ReportLayout on a QPainter. The layout
 * supplies positions, texts and style, while the painter keeps what is reused between pages: the
 * wrapped table headers and the glyph batches.
 */
#pragma once

#include "exchange/report/celltext.h"
#include "exchange/report/reportlayout.h"

#include <memory>
#include <vector>

class QPainter;

// Draws the pages of a laid-out report.
class ReportPainter
{
public:
    explicit ReportPainter(const ReportLayout &layout);

    void drawPage(QPainter &painter, int page);

private:
    void drawHeading(QPainter &painter, const PagePiece &piece);
    void drawFields(QPainter &painter, const PagePiece &piece);
    void drawCaption(QPainter &painter, const PagePiece &piece);
    void drawTable(QPainter &painter, const PagePiece &piece);
    void drawEmptyTable(QPainter &painter, const PagePiece &piece);
    void drawTableHeader(QPainter &painter, int part, qreal top);
    void drawGrid(QPainter &painter, const TableGeometry &geometry, qreal top, qreal bottom,
                  const QList<qreal> &rules);
    void drawChart(QPainter &painter, const PagePiece &piece);
    void drawNotes(QPainter &painter, const PagePiece &piece);
    void drawSignatures(QPainter &painter, const PagePiece &piece);
    void drawFooter(QPainter &painter, int page);

    // Both refer to objects owned elsewhere; style is part of the layout.
    const ReportLayout &layout;
    const ReportStyle &style;
    // One batch for each text colour of table cells, filled and flushed within drawTable.
    GlyphBatch passed;
    GlyphBatch failed;
    GlyphBatch warned;
    // Indexed by table part, then by column.
    std::vector<std::unique_ptr<WrappedText>> headers[ReportLayout::TableCount];
};
