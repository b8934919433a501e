/*
 * Breaks a report's content into pages of positioned pieces. The constructor does all the work in
 * order: it measures the field grids, tables and notes, then places the sections from top to
 * bottom. A running position y is shared by the placing methods: place() advances it, newPage()
 * resets it, and keepTogether() breaks the page when a block does not fit. Pieces hold only
 * indices, row or line ranges and heights, not the texts themselves.
 */
#include "exchange/report/reportlayout.h"

#include "exchange/report/reporttext.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// Room compared in device pixels: a row that ends a page exactly must not be pushed over it by
// the rounding of the sum of the heights above it.
const qreal Slack = 0.01;

// The rows a table keeps with its caption, when it has that many.
const int OpeningRows = 3;

// Between the chart's caption and the chart.
const qreal ChartGapMm = 1.5;

} // namespace

QString ReportLayout::title()
{
    return ReportText::tr("光泽度检测报告");
}

QString ReportLayout::title(const ReportContent &content)
{
    return content.title.isEmpty() ? title() : content.title;
}

// An entry in captions wins even when its text is empty; the usual caption serves only sections
// without an entry.
QString ReportLayout::caption(int section, const ReportContent &content)
{
    return content.captions.value(section, caption(section));
}

QString ReportLayout::caption(int section)
{
    switch (section) {
    case InstrumentSection:
        return ReportText::tr("仪器信息");
    case ReferenceSection:
        return ReportText::tr("参比与容差");
    case ProductSection:
        return ReportText::tr("产品与规则");
    case StatisticsSection:
        return ReportText::tr("统计");
    case ChartSection:
        return ReportText::tr("光泽度曲线");
    case SpecimenSection:
        return ReportText::tr("试样结果");
    case SampleSection:
        return ReportText::tr("试样数据");
    case StandardSection:
        return ReportText::tr("标样数据");
    case NotesSection:
        return ReportText::tr("备注");
    default:
        return QString();
    }
}

ReportLayout::ReportLayout(const ReportContent &content, const QPaintDevice *device)
    : source(content), measures(device), cells(measures.tableFont, device)
{
    // The grid heights found here are needed by the Fields pieces below, so this comes before any
    // placing.
    layOutGrids();
    for (int part = 0; part < TableCount; ++part) {
        if (!table(part).headers.isEmpty())
            geometries[part] = measureTable(table(part), measures, cells,
                                            measures.body.height() - captionHeight());
    }
    noteText = std::make_unique<WrappedText>(source.notes, measures.textFont, device,
                                             measures.body.width(),
                                             measures.lineHeight(measures.textFont));

    // place() appends to the last page, so one must exist before the first piece.
    pages.append(QList<PagePiece>());
    y = measures.body.top();
    place({PagePiece::Heading, 0, 0, 0, 0, headingHeight()});
    place({PagePiece::Fields, HeaderGrid, 0, 0, 0, grids[HeaderGrid].height});
    // Both cases use the same grid; layOutGrids has filled it with the product's fields or the
    // tolerance's.
    const Section reference = source.product ? ProductSection : ReferenceSection;
    for (const auto &[section, part] :
         {std::pair{InstrumentSection, InstrumentGrid}, {reference, ReferenceGrid}}) {
        if (source.omitted.contains(section))
            continue;
        placeCaption(section, false, grids[part].height);
        place({PagePiece::Fields, part, 0, 0, 0, grids[part].height});
    }
    placeTable(StatisticsSection, StatisticsTable);
    if (source.chart) {
        const qreal height = measures.chartHeight + measures.mm(ChartGapMm);
        placeCaption(ChartSection, false, height);
        place({PagePiece::Chart, 0, 0, 0, 0, height});
    }
    if (source.product)
        placeTable(SpecimenSection, SpecimenTable);
    placeTable(SampleSection, SampleTable);
    placeTable(StandardSection, StandardTable);
    const qreal signatures = 2 * measures.signatureRowHeight;
    // Notes short enough for one page stay with the signatures, which never stand alone.
    const qreal notesAndSignatures =
        2 * measures.sectionGap + captionHeight() +
        noteText->lineCount() * measures.lineHeight(measures.textFont) + signatures;
    // The sum counts two section gaps, one above the notes' caption and one above the signatures.
    // Longer notes start where they are and run over several pages, since a fresh page could not
    // hold them whole either.
    if (notesAndSignatures <= measures.body.height())
        keepTogether(notesAndSignatures);
    placeNotes(measures.sectionGap + signatures);
    keepTogether(measures.sectionGap + signatures);
    // The gap separates the signatures from what stands above them, so it is dropped at the top of
    // a page.
    if (!atPageTop())
        y += measures.sectionGap;
    place({PagePiece::Signatures, 0, 0, 0, 0, signatures});
}

const ReportTable &ReportLayout::table(int part) const
{
    switch (part) {
    case StatisticsTable:
        return source.statisticsTable;
    case SpecimenTable:
        return source.specimenTable;
    case SampleTable:
        return source.sampleTable;
    default:
        return source.standardTable;
    }
}

qreal ReportLayout::headingHeight() const
{
    return measures.lineHeight(measures.titleFont) + measures.sectionGap;
}

qreal ReportLayout::captionHeight() const
{
    return measures.lineHeight(measures.headingFont) + measures.mm(1);
}

// Fills the three grids and flows their fields into two columns. A field's rectangle has its left
// edge on the page but its top relative to the grid, because the grid's place on the page is not
// known yet.
void ReportLayout::layOutGrids()
{
    const ReportContent &c = source;
    grids[HeaderGrid].fields = {
        {ReportText::tr("报告日期"), c.made},       {ReportText::tr("程序"), c.program},
        {ReportText::tr("操作员"), c.operatorName},
        {c.sampleLabel.isEmpty() ? ReportText::tr("样品") : c.sampleLabel, c.sample},
        {c.batchLabel.isEmpty() ? ReportText::tr("批号") : c.batchLabel, c.batch},
        {ReportText::tr("检测方法"), c.testMethod}};
    grids[InstrumentGrid].fields = {{ReportText::tr("型号"), c.model},
                                    {ReportText::tr("序列号"), c.serial},
                                    {ReportText::tr("角度"), c.angle},
                                    {ReportText::tr("单位"), c.unit},
                                    {ReportText::tr("温度范围"), c.temperatureRange, true}};
    // These lines carry their own wording, so they have no label and take the full width; an empty
    // one takes no row.
    for (const QString &line : {c.standardisation, c.check, c.overdue}) {
        if (!line.isEmpty())
            grids[InstrumentGrid].fields.append({QString(), line, true});
    }
    if (c.product) {
        grids[ReferenceGrid].fields = {{ReportText::tr("产品"), c.product->name},
                                       {ReportText::tr("产品版本"), c.product->version},
                                       {ReportText::tr("规则"), c.product->rule, true},
                                       {ReportText::tr("参比"), c.referenceName},
                                       {ReportText::tr("参比时间"), c.referenceTime},
                                       {ReportText::tr("参比光泽度"), c.referenceGloss},
                                       {ReportText::tr("每个试样读数"), c.product->perSpecimen}};
        if (!c.product->spreadLimit.isEmpty())
            grids[ReferenceGrid].fields.append({ReportText::tr("离散限"), c.product->spreadLimit});
    } else {
        grids[ReferenceGrid].fields = {{ReportText::tr("参比"), c.referenceName},
                                       {ReportText::tr("参比时间"), c.referenceTime},
                                       {ReportText::tr("参比光泽度"), c.referenceGloss},
                                       {ReportText::tr("容差"), c.tolerance}};
    }

    const QFontMetricsF labels(measures.labelFont, measures.device);
    const qreal lineHeight = measures.lineHeight(measures.textFont);
    const qreal gutter = measures.mm(6);
    // In a body 180 mm wide each half is (180 - 6) / 2 = 87 mm, and the right one starts 93 mm
    // from the left edge.
    const qreal half = (measures.body.width() - gutter) / 2;
    for (FieldGrid &grid : grids) {
        qreal rowTop = 0;
        qreal rowHeight = 0;
        bool rightHalf = false;
        for (ReportField &field : grid.fields) {
            // A wide field or one for the left half starts a new row below the tallest field of
            // the last. With a product and a spread limit this gives five rows: name and version,
            // the rule alone, reference and its time, gloss and readings per specimen, the limit
            // alone.
            if (field.wide || !rightHalf) {
                rowTop += rowHeight;
                rowHeight = 0;
            }
            const qreal left =
                measures.body.left() + (rightHalf && !field.wide ? half + gutter : 0);
            const qreal width = field.wide ? measures.body.width() : half;
            const qreal labelWidth =
                field.label.isEmpty() ? 0 : labels.horizontalAdvance(labelText(field.label));
            // The value wraps in what its label, colon included, leaves of the width.
            const WrappedText value(field.value, measures.textFont, measures.device,
                                    width - labelWidth, lineHeight);
            field.rect = QRectF(left, rowTop, width, value.lineCount() * lineHeight);
            rowHeight = qMax(rowHeight, field.rect.height());
            // Only a field just put in the left half leaves the right one open; after a wide field
            // the next starts at the left.
            rightHalf = !field.wide && !rightHalf;
        }
        // rowTop moves on only when another row starts, so the last row's height is added here.
        grid.height = rowTop + rowHeight;
    }
}

QString ReportLayout::labelText(const QString &label)
{
    return label + ReportText::tr("：");
}

void ReportLayout::newPage()
{
    pages.append(QList<PagePiece>());
    y = measures.body.top();
}

// Sets the piece's top from y, whatever the caller gave, and does not check the room: callers see
// to that first.
void ReportLayout::place(PagePiece piece)
{
    piece.top = y;
    pages.last().append(piece);
    y += piece.height;
}

// At the top of a page nothing is gained by another one: a block taller than the page would only
// leave an empty page behind it.
void ReportLayout::keepTogether(qreal height)
{
    if (height > room() + Slack && !atPageTop())
        newPage();
}

// Reserves room for following along with the caption but places the caption alone, so that it is
// not left at the foot of a page without its content.
void ReportLayout::placeCaption(int section, bool continued, qreal following)
{
    keepTogether(measures.sectionGap + captionHeight() + following);
    if (!atPageTop())
        y += measures.sectionGap;
    place({PagePiece::Caption, section, continued ? 1 : 0, 0, 0, captionHeight()});
}

void ReportLayout::placeTable(int section, int part)
{
    if (source.omitted.contains(section))
        return;
    const TableGeometry &geometry = geometries[part];
    const int count = table(part).rowCount;
    // A table without rows still gets its caption, header and the height of one padded line.
    if (count == 0) {
        const qreal height = geometry.headerHeight + geometry.lineHeight + 2 * geometry.padding;
        placeCaption(section, false, height);
        place({PagePiece::EmptyTable, part, 0, 0, 0, height});
        return;
    }
    // A table does not start with a row or two at the foot of a page.
    qreal opening = geometry.headerHeight;
    // A table of two rows keeps both with its caption, one of a hundred its first three.
    for (int row = 0; row < qMin(count, OpeningRows); ++row)
        opening += geometry.rowHeight(row);
    placeCaption(section, false, opening);
    // Each pass places the rows from first up to, but not including, row. The first is taken
    // before fit() is asked, so a row taller than the room still goes in and the loop moves on. If
    // 40 of 100 rows fit, the piece holds rows 0 to 39 and the next page starts with row 40 under
    // a repeated caption and header.
    for (int row = 0;;) {
        const int first = row;
        qreal height = geometry.headerHeight + geometry.rowHeight(row++);
        row = geometry.fit(row, room() + Slack, height);
        place({PagePiece::Table, part, first, row, 0, height});
        if (row == count)
            return;
        newPage();
        placeCaption(section, true, geometry.headerHeight + geometry.rowHeight(row));
    }
}

// Splits the notes into line ranges, one piece per page. following is the height that has to fit
// below the last line; it is not placed here.
void ReportLayout::placeNotes(qreal following)
{
    const qreal lineHeight = measures.lineHeight(measures.textFont);
    const int count = noteText->lineCount();
    placeCaption(NotesSection, false, lineHeight);
    for (int line = 0;;) {
        // Only whole lines count: a room of 23 with lines of 5 takes 4. At least one is taken, or
        // the loop would add pages without end.
        const int fit = qMax(1, int(std::floor((room() + Slack) / lineHeight)));
        int last = qMin(count, line + fit);
        // What follows the notes never stands alone on a page: where it does not fit below
        // their last line, that line goes over with it.
        if (last == count && last - line > 1 &&
            (last - line) * lineHeight + following > room() + Slack)
            --last;
        // With 10 lines of 5, a room of 60 and 20 to follow, all lines fit but 50 + 20 does not,
        // so 9 are placed here and the tenth goes over. A single remaining line is not held back,
        // as the piece would be empty.
        place({PagePiece::Notes, 0, line, last, 0, (last - line) * lineHeight});
        line = last;
        if (line >= count)
            return;
        newPage();
        placeCaption(NotesSection, true, lineHeight);
    }
}
