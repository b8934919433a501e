#include "exchange/documentreadings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The texts of the document's contents, in the context a window's document texts always had.
class DocumentReadingsText
{
    Q_DECLARE_TR_FUNCTIONS(MdiChild)
};

DocumentTable documentTable(const QList<Reading> &rows, int columns)
{
    DocumentTable table;
    table.columns = columns;
    table.rows.reserve(rows.size());
    for (const Reading &reading : rows) {
        const ReadingCells cells = reading.cells();
        table.rows.append(DocumentRow(cells.begin(), cells.begin() + columns));
    }
    return table;
}

QList<Reading> readings(const DocumentTable &table)
{
    QList<Reading> rows;
    rows.reserve(table.rows.size());
    for (const DocumentRow &row : table.rows) {
        ReadingCells cells;
        const qsizetype columns = qMin<qsizetype>(row.size(), SampleColumnCount);
        for (qsizetype column = 0; column < columns; ++column)
            cells[size_t(column)] = row.at(column);
        rows.append(Reading::fromCells(cells, ReadingSource::Document));
    }
    return rows;
}

// A document's tables must have the columns the window's tables have, in every row.
bool fitsTable(const DocumentTable &content, int columns)
{
    if (content.columns != columns)
        return false;
    return std::all_of(content.rows.cbegin(), content.rows.cend(),
                       [columns](const DocumentRow &row) { return row.size() == columns; });
}

} // namespace

DocumentContent documentFromReadings(const ReadingsState &state)
{
    DocumentContent content;
    content.plainCount = state.plainCount;
    content.standardCount = state.standardCount;
    content.sampleCount = state.sampleCount;
    content.referenceRow = state.referenceRow;
    content.standardGloss = state.referenceGloss;
    content.standard = documentTable(state.standard, StandardColumnCount);
    content.sample = documentTable(state.sample, SampleColumnCount);
    // Points go in the chart's own order, by key, in whole gloss units as documents hold them.
    QList<ChartPoint> points = state.chart;
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint &a, const ChartPoint &b) { return a.key < b.key; });
    content.chart.reserve(points.size());
    for (const ChartPoint &point : std::as_const(points))
        content.chart.append(DocumentPoint{point.key, quint16(std::trunc(point.value))});
    return content;
}

std::optional<ReadingsState> readingsFromDocument(const DocumentContent &content, QString *error)
{
    if (!fitsTable(content.standard, StandardColumnCount) ||
        !fitsTable(content.sample, SampleColumnCount)) {
        *error = DocumentReadingsText::tr("文档的行与 %1 列和 %2 列的表格不符")
                     .arg(StandardColumnCount)
                     .arg(SampleColumnCount);
        return std::nullopt;
    }
    if (content.referenceRow < -1 || content.referenceRow >= content.standard.rows.size()) {
        *error = DocumentReadingsText::tr("标样行 %1 不在数据表中").arg(content.referenceRow);
        return std::nullopt;
    }
    ReadingsState state;
    state.plainCount = content.plainCount;
    state.standardCount = content.standardCount;
    state.sampleCount = content.sampleCount;
    state.referenceRow = content.referenceRow;
    state.referenceGloss = content.standardGloss;
    state.standard = readings(content.standard);
    state.sample = readings(content.sample);
    // Every plain or standard reading was filed with one chart point, in the same order, so a
    // point takes the tenths its row shows back when they agree with the point's whole units.
    const bool paired = content.chart.size() == state.standard.size();
    state.chart.reserve(content.chart.size());
    for (qsizetype i = 0; i < content.chart.size(); ++i) {
        const DocumentPoint &point = content.chart.at(i);
        double value = point.value;
        if (paired) {
            const std::optional<int> gloss = state.standard.at(i).gloss();
            if (gloss && *gloss >= 0 && *gloss / 10 == point.value)
                value = *gloss / 10.0;
        }
        state.chart.append(ChartPoint{point.key, value});
    }
    return state;
}
