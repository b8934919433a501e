#include "exchange/documentreadings.h"

#include "measure/records.h"

#include <algorithm>
#include <cmath>

namespace {

DocumentTable documentTable(const QList<Reading> &rows, int columns)
{
    DocumentTable table;
    table.columns = columns;
    table.rows.reserve(rows.size());
    for (const Reading &reading : rows)
        table.rows.append(DocumentRow(reading.cells.begin(), reading.cells.begin() + columns));
    return table;
}

std::optional<int> temperatureFromText(const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 255)
        return std::nullopt;
    return int(value);
}

QList<Reading> readings(const DocumentTable &table)
{
    QList<Reading> rows;
    rows.reserve(table.rows.size());
    for (const DocumentRow &row : table.rows) {
        Reading reading;
        reading.source = ReadingSource::Document;
        const qsizetype columns = qMin<qsizetype>(row.size(), SampleColumnCount);
        for (qsizetype column = 0; column < columns; ++column)
            reading.cells[size_t(column)] = row.at(column);
        if (reading.cells[GlossColumn])
            reading.gloss = glossFromText(*reading.cells[GlossColumn]);
        if (reading.cells[TemperatureColumn])
            reading.tempture = temperatureFromText(*reading.cells[TemperatureColumn]);
        if (reading.cells[ResultColumn])
            reading.verdict = verdictFromText(*reading.cells[ResultColumn]);
        rows.append(reading);
    }
    return rows;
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

ReadingsState readingsFromDocument(const DocumentContent &content)
{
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
            const std::optional<int> gloss = state.standard.at(i).gloss;
            if (gloss && *gloss >= 0 && *gloss / 10 == point.value)
                value = *gloss / 10.0;
        }
        state.chart.append(ChartPoint{quint16(point.key), value});
    }
    return state;
}
