#include "measure/windowreadings.h"

#include "common/language.h"
#include "measure/records.h"

#include <QCoreApplication>

namespace {

// The result texts belong to the measurement window's translation context.
const char PassText[] = QT_TRANSLATE_NOOP("MdiChild", "合格");
const char FailText[] = QT_TRANSLATE_NOOP("MdiChild", "不合格");

Reading readingRow(const IncomingReading &incoming, const QString &name)
{
    Reading reading;
    reading.cells[NameColumn] = name;
    reading.cells[TimeColumn] = incoming.dt;
    reading.cells[AngleColumn] = incoming.angle;
    reading.cells[TemperatureColumn] = QString::number(incoming.tempture);
    reading.cells[GlossColumn] = formatGloss(incoming.gloss);
    reading.gloss = incoming.gloss;
    reading.tempture = incoming.tempture;
    reading.source = incoming.source;
    return reading;
}

// The reference row holds the first five cells of its standard row; its result stays empty.
Reading referenceCopy(const Reading &standardRow)
{
    Reading copy = standardRow;
    copy.cells[ResultColumn].reset();
    copy.verdict = Verdict::None;
    return copy;
}

} // namespace

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Pass:
        return QCoreApplication::translate("MdiChild", PassText);
    case Verdict::Fail:
        return QCoreApplication::translate("MdiChild", FailText);
    case Verdict::None:
        break;
    }
    return QString();
}

Verdict verdictFromText(const QString &text)
{
    // A document may have been written under another language of the program.
    if (text == verdictText(Verdict::Pass) ||
        uilanguage::textInEveryLanguage("MdiChild", PassText).contains(text))
        return Verdict::Pass;
    if (text == verdictText(Verdict::Fail) ||
        uilanguage::textInEveryLanguage("MdiChild", FailText).contains(text))
        return Verdict::Fail;
    return Verdict::None;
}

const QList<Reading> &WindowReadings::rows(ReadingTable table) const
{
    return table == ReadingTable::Standard ? current.standard : current.sample;
}

Filing WindowReadings::file(const IncomingReading &reading, MeasuringMode mode, int tolerance)
{
    Filing filing;
    if (mode == MeasuringMode::Sample) {
        // Row 0 is the reference every verdict below it was judged against; without it a
        // sample row would pass for the reference.
        if (current.sample.isEmpty())
            return filing;
        Reading row = readingRow(reading, nextRowName(mode));
        const bool pass = judge(reading.gloss, current.referenceGloss, tolerance);
        row.verdict = pass ? Verdict::Pass : Verdict::Fail;
        row.cells[ResultColumn] = verdictText(row.verdict);
        row.judgedReference = current.referenceGloss;
        row.judgedTolerance = tolerance;
        sampleFigures.add(reading.gloss);
        sampleFigures.addVerdict(pass);
        current.sample.append(row);
        filing.outcome = Filing::Sample;
        filing.row = int(current.sample.size() - 1);
        return filing;
    }
    // The point's key is the plain count before this reading's name advances it, so standard
    // readings share the key of the next plain reading.
    current.chart.append(ChartPoint{current.plainCount, reading.gloss / 10.0});
    current.standard.append(readingRow(reading, nextRowName(mode)));
    standardFigures.add(reading.gloss);
    filing.outcome = Filing::Standard;
    filing.row = int(current.standard.size() - 1);
    // Every plain or standard reading becomes the reference at once.
    setReference(filing.row);
    return filing;
}

QString WindowReadings::nextRowName(MeasuringMode mode)
{
    switch (mode) {
    case MeasuringMode::Standard:
        return rowName(QStringLiteral("Std"), current.standardCount++);
    case MeasuringMode::Sample:
        return rowName(QStringLiteral("Sample"), current.sampleCount++);
    case MeasuringMode::Plain:
        break;
    }
    return rowName(QStringLiteral("Gloss"), current.plainCount++);
}

void WindowReadings::setReference(int standardRow)
{
    current.sample.clear();
    current.sampleCount = 0;
    sampleFigures.clear();
    current.referenceRow = -1;
    if (standardRow < 0 || standardRow >= current.standard.size())
        return;
    current.referenceRow = standardRow;
    const Reading &reference = current.standard.at(standardRow);
    current.sample.append(referenceCopy(reference));
    // A gloss cell that holds no number leaves the reference as it was.
    if (reference.cells[GlossColumn])
        current.referenceGloss = reference.gloss.value_or(0);
}

void WindowReadings::clear()
{
    current.standard.clear();
    current.sample.clear();
    current.chart.clear();
    current.referenceRow = -1;
    current.plainCount = 0;
    current.standardCount = 0;
    current.sampleCount = 0;
    standardFigures.clear();
    sampleFigures.clear();
}

QList<Reading> &WindowReadings::editableRows(ReadingTable table)
{
    return table == ReadingTable::Standard ? current.standard : current.sample;
}

void WindowReadings::recount(ReadingTable table)
{
    if (table == ReadingTable::Standard)
        recountStandard();
    else
        recountSample();
}

void WindowReadings::insertRows(ReadingTable table, int first, int count)
{
    QList<Reading> &rows = editableRows(table);
    if (first < 0 || first > rows.size() || count <= 0)
        return;
    rows.insert(first, count, Reading());
    if (table == ReadingTable::Standard && current.referenceRow >= first)
        current.referenceRow += count;
}

void WindowReadings::removeRows(ReadingTable table, int first, int count)
{
    QList<Reading> &rows = editableRows(table);
    if (first < 0 || count <= 0 || first + count > rows.size())
        return;
    rows.remove(first, count);
    if (table == ReadingTable::Standard && current.referenceRow >= first)
        current.referenceRow =
            current.referenceRow >= first + count ? current.referenceRow - count : -1;
    recount(table);
}

void WindowReadings::editCell(ReadingTable table, int row, int column, const QString &text)
{
    QList<Reading> &rows = editableRows(table);
    if (row < 0 || row >= rows.size() || column < 0 || column >= SampleColumnCount)
        return;
    Reading &reading = rows[row];
    reading.cells[size_t(column)] = text;
    if (column == GlossColumn)
        reading.gloss = glossFromText(text);
    else if (column == ResultColumn)
        reading.verdict = verdictFromText(text);
    else
        return;
    recount(table);
}

void WindowReadings::restore(ReadingsState state)
{
    current = std::move(state);
    recountStandard();
    recountSample();
}

void WindowReadings::recountStandard()
{
    standardFigures.clear();
    for (const Reading &reading : std::as_const(current.standard)) {
        if (reading.gloss)
            standardFigures.add(*reading.gloss);
    }
}

void WindowReadings::recountSample()
{
    sampleFigures.clear();
    for (qsizetype row = 1; row < current.sample.size(); ++row) {
        const Reading &reading = current.sample.at(row);
        if (reading.gloss)
            sampleFigures.add(*reading.gloss);
        if (reading.verdict != Verdict::None)
            sampleFigures.addVerdict(reading.verdict == Verdict::Pass);
    }
}
