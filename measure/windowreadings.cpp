/*
 * Files incoming readings into the standard and sample tables and keeps the running figures in
 * step with them. A plain or standard reading also goes on the chart and becomes the reference; a
 * sample reading is judged on its own, or goes to a specimen when there is a plan. The rows,
 * counters and reference are held in current, which restore() replaces whole. The figures are
 * derived from it: added to as readings arrive, and rebuilt from the rows after an edit or a
 * restore.
 */
#include "measure/windowreadings.h"

#include "measure/records.h"

#include <QCoreApplication>

InstrumentInfo InstrumentInfo::announced(const QString &model, const QString &serial, int angle)
{
    // The unit belongs to the measurement window's translation context.
    return {model, serial, QString::number(angle) + QStringLiteral("°"),
            QCoreApplication::translate("MdiChild", "Gs")};
}

const QList<Reading> &WindowReadings::rows(ReadingTable table) const
{
    return table == ReadingTable::Standard ? current.standard : current.sample;
}

Filing WindowReadings::file(const IncomingReading &reading, MeasuringMode mode, int tolerance,
                            const QString &sampleNumber)
{
    Filing filing;
    // Tested before a row is made, because filedRow() advances a counter: a refused reading uses
    // up no number.
    if (current.plan && !isAtAngle(reading.angle, current.plan->angle)) {
        filing.outcome = Filing::WrongAngle;
        return filing;
    }
    if (mode == MeasuringMode::Sample) {
        // Row 0 is the reference every verdict below it was judged against; without it a
        // sample row would pass for the reference.
        if (current.sample.isEmpty())
            return filing;
        // The tolerance passed in is not used on this path; the plan brings its own rule.
        if (current.plan)
            return fileSpecimenReading(filedRow(reading, mode), sampleNumber);
        return fileSample(reading, tolerance);
    }
    // The point's key is the plain count before this reading's name advances it, so standard
    // readings share the key of the next plain reading.
    current.chart.append(ChartPoint{current.plainCount, reading.gloss / 10.0});
    current.standard.append(filedRow(reading, mode));
    standardFigures.add(reading.gloss);
    filing.outcome = Filing::Standard;
    filing.row = int(current.standard.size() - 1);
    // Every plain or standard reading becomes the reference at once.
    setReference(filing.row);
    return filing;
}

Filing WindowReadings::fileSample(const IncomingReading &reading, int tolerance)
{
    Reading row = filedRow(reading, MeasuringMode::Sample);
    // The tolerance comes with each reading, so a changed one applies from this row on and leaves
    // the verdicts already filed alone.
    const bool pass = judge(reading.gloss, current.referenceGloss, tolerance);
    row.judge(pass ? Verdict::Pass : Verdict::Fail, current.referenceGloss, tolerance);
    sampleFigures.add(reading.gloss);
    sampleFigures.addVerdict(pass);
    current.sample.append(row);
    Filing filing;
    filing.outcome = Filing::Sample;
    filing.row = int(current.sample.size() - 1);
    return filing;
}

Reading WindowReadings::filedRow(const IncomingReading &reading, MeasuringMode mode)
{
    // Each mode has its own counter, and the number handed over is the one before the increment:
    // the first plain reading after clear() gets 0. Calling this without filing the row would
    // leave a gap.
    switch (mode) {
    case MeasuringMode::Standard:
        return Reading::filed(NamePrefix::Std, current.standardCount++, reading.dt, reading.angle,
                              reading.tempture, reading.gloss, reading.source);
    case MeasuringMode::Sample:
        return Reading::filed(NamePrefix::Sample, current.sampleCount++, reading.dt, reading.angle,
                              reading.tempture, reading.gloss, reading.source);
    case MeasuringMode::Plain:
        break;
    }
    return Reading::filed(NamePrefix::Gloss, current.plainCount++, reading.dt, reading.angle,
                          reading.tempture, reading.gloss, reading.source);
}

// Runs for each plain or standard reading filed, so unless the plan has a nominal target, each of
// those starts the sample table over.
void WindowReadings::setReference(int standardRow)
{
    // A row outside the table means no reference row: referenceRow becomes -1, while
    // referenceGloss keeps its last value.
    const bool valid = standardRow >= 0 && standardRow < current.standard.size();
    current.referenceRow = valid ? standardRow : -1;
    // A gloss cell that holds no number leaves the reference as it was.
    if (valid && current.standard.at(standardRow).cell(GlossColumn))
        current.referenceGloss = current.standard.at(standardRow).gloss().value_or(0);
    // Samples judged against a nominal target do not depend on the reference.
    if (!current.plan || !current.plan->nominal)
        restartSampleTable();
}

void WindowReadings::clear()
{
    // The fields are reset one by one, not by assigning a fresh state, and the plan is not among
    // them.
    current.standard.clear();
    current.chart.clear();
    current.referenceRow = -1;
    current.plainCount = 0;
    current.standardCount = 0;
    standardFigures.clear();
    restartSampleTable();
    atStart.reset();
    overdue.clear();
    firstFiled.reset();
}

void WindowReadings::noteOverdueReading(ReadingTable table, int row)
{
    // The name is noted, not the row, because row numbers shift or are reused when readings are
    // removed or a table starts over.
    const QList<Reading> &filed = rows(table);
    if (row >= 0 && row < filed.size())
        overdue.append(filed.at(row).text(NameColumn));
}

void WindowReadings::recount(ReadingTable table)
{
    if (table == ReadingTable::Standard)
        recountStandard();
    else
        recountSample();
}

void WindowReadings::editCell(ReadingTable table, int row, int column, const QString &text)
{
    QList<Reading> &rows = table == ReadingTable::Standard ? current.standard : current.sample;
    if (row < 0 || row >= rows.size() || column < 0 || column >= SampleColumnCount)
        return;
    rows[row].edit(column, text);
    // Only the gloss and result cells feed the figures. They are counted again from the rows
    // instead of corrected, which also covers a gloss edited into text or back into a number.
    if (column == GlossColumn || column == ResultColumn)
        recount(table);
}

void WindowReadings::restore(ReadingsState state)
{
    // Must come before the recounts, which read current. The overdue names go too, as they belong
    // to the readings just replaced.
    current = std::move(state);
    recountStandard();
    recountSample();
    atStart.reset();
    overdue.clear();
    firstFiled.reset();
}

void WindowReadings::recountStandard()
{
    standardFigures.clear();
    for (const Reading &reading : std::as_const(current.standard)) {
        // A cell that holds no number is left out, so the figures may count fewer readings than
        // the table has rows.
        if (const std::optional<int> gloss = reading.gloss())
            standardFigures.add(*gloss);
    }
}

void WindowReadings::recountSample()
{
    sampleFigures.clear();
    // Starts at 1 because row 0 is the reference, not a sample: a table of five rows gives at most
    // four readings.
    for (qsizetype row = 1; row < current.sample.size(); ++row) {
        const Reading &reading = current.sample.at(row);
        if (const std::optional<int> gloss = reading.gloss())
            sampleFigures.add(*gloss);
        // With a plan the verdicts are passed on whole specimens, which are counted below, so the
        // rows add none here.
        if (!current.plan)
            sampleFigures.addVerdict(reading.verdict());
    }
    // Both totals start from nothing, since the loop goes through all the specimens again and
    // would otherwise count them twice.
    specimenFigures.clear();
    spreadExceeded = 0;
    for (int index = 0; index < current.specimens.size(); ++index)
        countSpecimen(index);
}
