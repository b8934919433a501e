/*
 * Carries a window's readings into a document and back. The source answers a writer's requests
 * from a state it only refers to, while the sink appends whatever a reader pushes to a state of
 * its own. Chart points travel as whole units, so takeReadings() restores their tenths from the
 * standard rows and has to come after every row and point. documentFromReadings() and
 * readingsFromDocument() drive the same two classes over content held in memory.
 */
#include "exchange/documentreadings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The texts of the document's contents, in the context a window's document texts always had.
class DocumentReadingsText
{
    Q_DECLARE_TR_FUNCTIONS(MdiChild)
};

int columnsOf(ReadingTable table)
{
    return table == ReadingTable::Standard ? StandardColumnCount : SampleColumnCount;
}

// A row of a document held whole, as a reader hands it over.
class RowCollector : public DocumentCellWriter
{
public:
    DocumentRow row;

    void text(QStringView text) override { row.append(text.toString()); }
    void noItem() override { row.append(std::nullopt); }
};

} // namespace

// Keeps a reference to the state, which must outlive the source and keep its chart unchanged,
// because byKey holds indices into it.
ReadingsDocumentSource::ReadingsDocumentSource(const ReadingsState &state,
                                               const InstrumentInfo &instrument)
    : state(state), instrument(instrument)
{
    const QList<ChartPoint> &chart = state.chart;
    const auto byKeyOrder = [&chart](qsizetype a, qsizetype b) {
        return chart.at(a).key < chart.at(b).key;
    };
    const bool sorted =
        std::is_sorted(chart.cbegin(), chart.cend(),
                       [](const ChartPoint &a, const ChartPoint &b) { return a.key < b.key; });
    if (sorted)
        return;
    byKey.resize(size_t(chart.size()));
    std::iota(byKey.begin(), byKey.end(), qsizetype(0));
    // Stability keeps points of equal key in filing order: keys 3, 1, 3 give byKey 1, 0, 2.
    std::stable_sort(byKey.begin(), byKey.end(), byKeyOrder);
}

DocumentHeader ReadingsDocumentSource::header() const
{
    DocumentHeader header;
    header.plainCount = state.plainCount;
    header.standardCount = state.standardCount;
    header.sampleCount = state.sampleCount;
    header.referenceRow = state.referenceRow;
    header.standardGloss = state.referenceGloss;
    header.instrument = instrument;
    header.plan = state.plan;
    return header;
}

qsizetype ReadingsDocumentSource::rowCount(ReadingTable table) const
{
    return table == ReadingTable::Standard ? state.standard.size() : state.sample.size();
}

void ReadingsDocumentSource::row(ReadingTable table, qsizetype index,
                                 DocumentCellWriter &cells) const
{
    const Reading &reading =
        (table == ReadingTable::Standard ? state.standard : state.sample).at(index);
    // A cell without a value is still reported, through noItem(), because a collector such as
    // RowCollector knows a cell's column only by the order of the calls.
    for (int column = 0; column < columnsOf(table); ++column) {
        if (const ReadingCell cell = reading.cell(column))
            cells.text(*cell);
        else
            cells.noItem();
    }
}

// Whole gloss units, as documents hold chart points.
DocumentPoint ReadingsDocumentSource::chartPoint(qsizetype index) const
{
    const ChartPoint &point = state.chart.at(byKey.empty() ? index : byKey[size_t(index)]);
    // Truncated, not rounded, so that 85.7 becomes 85 and still matches the whole part of its
    // row's gloss in takeReadings(). The conversion is defined only for whole parts from 0 to
    // 65535.
    return DocumentPoint{point.key, quint16(std::trunc(point.value))};
}

// As in the sink's other methods, an empty string means accepted; row() is the one that can
// refuse.
QString ReadingsDocumentSink::header(const DocumentHeader &header)
{
    state.plainCount = header.plainCount;
    state.standardCount = header.standardCount;
    state.sampleCount = header.sampleCount;
    state.referenceRow = header.referenceRow;
    state.referenceGloss = header.standardGloss;
    readInstrument = header.instrument;
    state.plan = header.plan;
    return QString();
}

// Only reserves room. Rows are appended as they come, so readingsFromDocument() can do without
// this call.
QString ReadingsDocumentSink::tableStart(ReadingTable table, qsizetype rows)
{
    (table == ReadingTable::Standard ? state.standard : state.sample).reserve(rows);
    return QString();
}

// The index is ignored: rows are stored in order of arrival, and takeReadings() later pairs them
// with chart points by position.
QString ReadingsDocumentSink::row(ReadingTable table, qsizetype, const DocumentCellViews &cells)
{
    // Must precede the copy below, which uses the cell's position as an index into views.
    if (cells.size() != columnsOf(table))
        return DocumentReadingsText::tr("文档的行与 %1 列和 %2 列的表格不符")
            .arg(StandardColumnCount)
            .arg(SampleColumnCount);
    ReadingCellViews views;
    for (qsizetype column = 0; column < cells.size(); ++column)
        views[size_t(column)] = cells.at(column);
    (table == ReadingTable::Standard ? state.standard : state.sample)
        .append(Reading::fromCells(views, ReadingSource::Document));
    return QString();
}

QString ReadingsDocumentSink::specimensStart(qsizetype specimens)
{
    state.specimens.reserve(specimens);
    return QString();
}

QString ReadingsDocumentSink::specimen(qsizetype, const Specimen &specimen)
{
    state.specimens.append(specimen);
    return QString();
}

QString ReadingsDocumentSink::chartStart(qsizetype points)
{
    state.chart.reserve(points);
    return QString();
}

QString ReadingsDocumentSink::chartPoint(qsizetype, DocumentPoint point)
{
    state.chart.append(ChartPoint{point.key, double(point.value)});
    return QString();
}

ReadingsState ReadingsDocumentSink::takeReadings()
{
    // Every plain or standard reading was filed with one chart point, in the same order, so a
    // point takes the tenths its row shows back when they agree with the point's whole units.
    if (state.chart.size() == state.standard.size()) {
        for (qsizetype i = 0; i < state.chart.size(); ++i) {
            ChartPoint &point = state.chart[i];
            // Gloss is in tenths. A row of 857 and a point of 85 agree, since 857 / 10 is 85, and
            // the point becomes 85.7; a point of 84 would stay 84. Negative gloss is left out
            // because integer division rounds toward zero: -5 / 10 is 0 and would match a point of
            // 0.
            const std::optional<int> gloss = state.standard.at(i).gloss();
            if (gloss && *gloss >= 0 && *gloss / 10 == int(point.value))
                point.value = *gloss / 10.0;
        }
    }
    // A member is not moved implicitly on return, so without std::move the whole state would be
    // copied. The sink's readings can be taken just once.
    return std::move(state);
}

DocumentContent documentFromReadings(const ReadingsState &state, const InstrumentInfo &instrument)
{
    const ReadingsDocumentSource source(state, instrument);
    DocumentContent content;
    content.setHeader(source.header());
    for (const ReadingTable table : {ReadingTable::Standard, ReadingTable::Sample}) {
        DocumentTable &rows = table == ReadingTable::Standard ? content.standard : content.sample;
        // Set even for a table without rows, because readingsFromDocument() compares the width
        // before it looks at any row.
        rows.columns = columnsOf(table);
        for (qsizetype i = 0; i < source.rowCount(table); ++i) {
            RowCollector collector;
            source.row(table, i, collector);
            rows.rows.append(std::move(collector.row));
        }
    }
    for (qsizetype i = 0; i < source.specimenCount(); ++i)
        content.specimens.append(source.specimen(i));
    for (qsizetype i = 0; i < source.chartPointCount(); ++i)
        content.chart.append(source.chartPoint(i));
    return content;
}

// On refusal *error is written without a null check, so the caller must pass a valid pointer. Rows
// collected up to then are dropped with the sink.
std::optional<ReadingsState> readingsFromDocument(const DocumentContent &content, QString *error)
{
    // -1 stands for no reference row. With three standard rows -1 to 2 pass; with none, only -1
    // does.
    if (content.referenceRow < -1 || content.referenceRow >= content.standard.rows.size()) {
        *error = DocumentReadingsText::tr("标样行 %1 不在数据表中").arg(content.referenceRow);
        return std::nullopt;
    }
    ReadingsDocumentSink sink;
    sink.header(content.header());
    for (const ReadingTable table : {ReadingTable::Standard, ReadingTable::Sample}) {
        const DocumentTable &rows =
            table == ReadingTable::Standard ? content.standard : content.sample;
        if (rows.columns != columnsOf(table)) {
            *error = DocumentReadingsText::tr("文档的行与 %1 列和 %2 列的表格不符")
                         .arg(StandardColumnCount)
                         .arg(SampleColumnCount);
            return std::nullopt;
        }
        for (qsizetype i = 0; i < rows.rows.size(); ++i) {
            // The views point into the strings of content, so they are valid for the call to row()
            // without a copy.
            DocumentCellViews views;
            for (const DocumentCell &cell : rows.rows.at(i))
                views.append(cell ? std::optional<QStringView>(*cell) : std::nullopt);
            // The table's declared width has passed by now, but a single row may still differ from
            // it, which row() checks.
            const QString refused = sink.row(table, i, views);
            if (!refused.isEmpty()) {
                *error = refused;
                return std::nullopt;
            }
        }
    }
    for (qsizetype i = 0; i < content.specimens.size(); ++i)
        sink.specimen(i, content.specimens.at(i));
    for (qsizetype i = 0; i < content.chart.size(); ++i)
        sink.chartPoint(i, content.chart.at(i));
    return sink.takeReadings();
}
