#pragma once

#include "exchange/report/celltext.h"
#include "exchange/report/reportcontent.h"
#include "exchange/report/reportstyle.h"
#include "exchange/report/tablegeometry.h"
#include "exchange/report/wrappedtext.h"

#include <QList>
#include <QString>

#include <memory>

class QPaintDevice;

// One thing placed on a page, from top to bottom: what it is, which of its kind, which of its
// rows or lines, and where.
struct PagePiece
{
    enum Kind { Heading, Fields, Caption, Table, EmptyTable, Chart, Notes, Signatures };
    Kind kind = Heading;
    // Which field grid, caption or table (ReportLayout's enums).
    int part = 0;
    // Rows of a table, lines of the notes: [first, last). A caption with first > 0 continues
    // its section from an earlier page.
    int first = 0;
    int last = 0;
    qreal top = 0;
    qreal height = 0;
};

struct ReportField
{
    ReportField(const QString &label, const QString &value, bool wide = false)
        : label(label), value(value), wide(wide)
    {}

    QString label;
    QString value;
    // Takes a whole row of the grid instead of half of one.
    bool wide = false;
    // Where it lies, relative to the grid's top.
    QRectF rect;
};

struct FieldGrid
{
    QList<ReportField> fields;
    qreal height = 0;
};

// A report laid out for one device: every piece of every page is placed before the first is
// drawn, so the page count is known for the footers, and drawing a page costs the same
// whatever its number.
class ReportLayout
{
public:
    enum Grid { HeaderGrid, InstrumentGrid, ReferenceGrid, GridCount };
    enum Section {
        InstrumentSection,
        ReferenceSection,
        ProductSection,
        StatisticsSection,
        ChartSection,
        SpecimenSection,
        SampleSection,
        StandardSection,
        NotesSection,
        SectionCount
    };
    enum TablePart { StatisticsTable, SpecimenTable, SampleTable, StandardTable, TableCount };

    ReportLayout(const ReportContent &content, const QPaintDevice *device);

    const ReportContent &content() const { return source; }
    const ReportStyle &style() const { return measures; }
    const CellTextFont &cellFont() const { return cells; }

    int pageCount() const { return int(pages.size()); }
    const QList<PagePiece> &pieces(int page) const { return pages.at(page); }

    static QString title();
    static QString caption(int section);
    // The content's own, where it names them.
    static QString title(const ReportContent &content);
    static QString caption(int section, const ReportContent &content);
    const FieldGrid &grid(int part) const { return grids[part]; }
    const ReportTable &table(int part) const;
    const TableGeometry &geometry(int part) const { return geometries[part]; }
    const WrappedText &notes() const { return *noteText; }
    qreal headingHeight() const;
    qreal captionHeight() const;
    // "操作员：", the way a field's label is shown.
    static QString labelText(const QString &label);

private:
    void layOutGrids();
    void placeCaption(int section, bool continued, qreal following);
    void placeTable(int section, int part);
    // following: the height of what comes after the notes.
    void placeNotes(qreal following);
    void newPage();
    void place(PagePiece piece);
    qreal room() const { return measures.body.bottom() - y; }
    bool atPageTop() const { return pages.last().isEmpty(); }
    // Moves to a new page unless the height fits below what is already there.
    void keepTogether(qreal height);

    const ReportContent &source;
    ReportStyle measures;
    CellTextFont cells;
    FieldGrid grids[GridCount];
    TableGeometry geometries[TableCount];
    std::unique_ptr<WrappedText> noteText;

    QList<QList<PagePiece>> pages;
    qreal y = 0;
};
