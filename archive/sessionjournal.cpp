/*
 * Turns what a window does into numbered rows of its archive session. Readings, specimens and
 * events draw from one counter, session->nextSeq, so their order is kept across all three; a
 * counter still at 1 means nothing has been written. Methods that record a change call
 * beforeChange, which writes out a state that was only being shown, then write the product's
 * choice if the session is still empty, and only then take their own number. Clearing, replacing,
 * showing and ending move on to a new session through startNext.
 */
#include "archive/sessionjournal.h"

#include "archive/plancodec.h"
#include "archive/readingarchive.h"
#include "archive/statecodec.h"

#include <QDateTime>

namespace {

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Takes the reference and tolerance the row was judged by, not the window's present ones, so the
// verdict stays explained after a change of reference. The sequence, mode and sample number are
// left to the caller.
ArchivedReading factsOf(const Reading &row, ReadingTable table)
{
    ArchivedReading reading;
    reading.table = table;
    reading.name = row.cell(NameColumn);
    reading.time = row.cell(TimeColumn);
    reading.angle = row.cell(AngleColumn);
    reading.temperature = row.temperature();
    reading.gloss = row.gloss();
    reading.verdict = row.verdict();
    reading.referenceGloss = row.judgedReference();
    reading.tolerance = row.judgedTolerance();
    reading.source = row.source();
    reading.filedAt = now();
    return reading;
}

// A mean or range that is missing is stored as 0. The caller gives the sequence number.
ArchivedSpecimen specimenFacts(const Specimen &specimen, const SpecimenResult &result)
{
    ArchivedSpecimen facts;
    facts.sampleNumber = specimen.sampleNumber;
    facts.readings = result.readings;
    facts.mean = result.mean.value_or(0);
    facts.spread = result.range.value_or(0);
    facts.verdict = result.verdict;
    facts.spreadExceeded = result.spreadExceeded;
    facts.completedAt = now();
    return facts;
}

} // namespace

// The instrument is blank until instrumentChanged tells it; startNext then carries it from session
// to session.
SessionJournal::SessionJournal(ReadingArchive &archive)
    : archive(archive), session(archive.startSession(InstrumentInfo()))
{}

SessionJournal::~SessionJournal()
{
    end();
}

qint64 SessionJournal::sessionId() const
{
    return session->id;
}

void SessionJournal::readingFiled(const WindowReadings &readings, const Filing &filing,
                                  MeasuringMode mode)
{
    if (filing.outcome == Filing::Refused)
        return;
    // beforeChange goes first: a shown state it writes moves nextSeq past 1 and brings its product
    // along, so opening adds no second choice.
    beforeChange();
    opening();
    const ReadingTable table =
        filing.outcome == Filing::Standard ? ReadingTable::Standard : ReadingTable::Sample;
    ArchivedReading reading = factsOf(readings.rows(table).at(filing.row), table);
    reading.seq = session->nextSeq++;
    reading.mode = mode;
    // Only sample rows under a product belong to a specimen; -1 stands for none.
    const int specimen = table == ReadingTable::Sample && readings.plan()
                             ? specimenOfRow(readings.specimens(), filing.row)
                             : -1;
    // For a specimen of three in a new session, the product's choice takes 1 and the readings 2, 3
    // and 4: openSeqs grows to 2, 3 and is emptied by the third, which completes the specimen.
    if (specimen >= 0) {
        reading.sampleNumber = readings.specimens().at(specimen).sampleNumber;
        if (readings.specimenResult(specimen).complete)
            openSeqs.clear();
        else
            openSeqs.append(reading.seq);
    }
    archive.addReading(session, reading);
}

void SessionJournal::specimenCompleted(const WindowReadings &readings, int specimen)
{
    if (specimen < 0 || specimen >= readings.specimens().size())
        return;
    beforeChange();
    opening();
    ArchivedSpecimen facts =
        specimenFacts(readings.specimens().at(specimen), readings.specimenResult(specimen));
    facts.seq = session->nextSeq++;
    archive.addSpecimen(session, facts);
}

// A shown state has to be written before followPlan, since archiveState sets the session's product
// from that state and would otherwise overwrite the new choice.
void SessionJournal::planChanged(const WindowReadings &readings)
{
    beforeChange();
    followPlan(readings.plan());
    // Nothing is written yet, so the choice waits for opening.
    if (session->nextSeq == 1)
        return;
    ArchivedEvent event;
    event.seq = session->nextSeq++;
    event.kind = ArchivedEvent::Plan;
    event.state = encodeInspectionPlan(windowPlan);
    event.at = now();
    archive.addEvent(session, event);
    archive.updateProduct(session);
}

void SessionJournal::readingRemoved(int row, const Reading &reading)
{
    beforeChange();
    opening();
    ArchivedEvent event;
    event.seq = session->nextSeq++;
    event.kind = ArchivedEvent::Removal;
    event.table = ReadingTable::Sample;
    event.row = row;
    // For a removal, column carries the sequence number of the reading taken back: with 2, 3 open
    // it is 3, and 2 stays open. -1 means the journal knows of no open reading. beforeChange must
    // have run, as it fills the list from a shown state.
    event.column = openSeqs.isEmpty() ? -1 : int(openSeqs.takeLast());
    event.text = reading.text(NameColumn);
    event.at = now();
    archive.addEvent(session, event);
}

void SessionJournal::referenceChanged(int standardRow)
{
    beforeChange();
    opening();
    ArchivedEvent event;
    event.seq = session->nextSeq++;
    event.kind = ArchivedEvent::Reference;
    event.row = standardRow;
    event.at = now();
    archive.addEvent(session, event);
}

// The cell is named by position, so the event means the right reading only in its place among the
// filings and removals before it.
void SessionJournal::cellEdited(ReadingTable table, int row, int column, const QString &text)
{
    beforeChange();
    opening();
    ArchivedEvent event;
    event.seq = session->nextSeq++;
    event.kind = ArchivedEvent::Edit;
    event.table = table;
    event.row = row;
    event.column = column;
    event.text = text;
    event.at = now();
    archive.addEvent(session, event);
}

void SessionJournal::cleared()
{
    // The record keeps its product through "新建": the next session begins with it.
    shownState.reset();
    // With shownState dropped, a session that was merely looked at is not written.
    startNext();
}

void SessionJournal::replaced(const WindowReadings &readings, ReadingSource source)
{
    shownState.reset();
    // Comes before startNext, which gives the new session whatever windowPlan holds.
    followPlan(readings.plan());
    startNext();
    archiveState(readings.state(), source);
}

void SessionJournal::showing(const WindowReadings &readings)
{
    followPlan(readings.plan());
    startNext();
    shownState = readings.state();
    // Cleared so that a state from the archive does not carry the name of a document shown
    // earlier.
    shownName.clear();
    shownHash.clear();
}

void SessionJournal::showingDocument(const WindowReadings &readings, const QString &fileName,
                                     const QString &hash)
{
    // Has to come before the two assignments, because showing empties both.
    showing(readings);
    shownName = fileName;
    shownHash = hash;
}

void SessionJournal::resume(const RestoredSession &restored)
{
    shownState.reset();
    followPlan(restored.state.plan);
    // Another station's session is closed and its state merely shown, so the first change writes
    // it into a session of this station.
    if (restored.summary.station != archive.stationId()) {
        archive.closeAbandonedSession(restored.summary.id);
        startNext();
        shownState = restored.state;
        shownName.clear();
        shownHash.clear();
        return;
    }
    archive.endSession(session, true);
    session = archive.resumeSession(restored);
    // Set after followPlan, which empties the list; with it, a removal can still name a reading
    // filed before the interruption.
    openSeqs = restored.openSeqs;
}

void SessionJournal::instrumentChanged(const InstrumentInfo &instrument)
{
    if (session->instrument == instrument)
        return;
    session->instrument = instrument;
    archive.updateInstrument(session);
}

void SessionJournal::end()
{
    shownState.reset();
    startNext();
    archive.flush();
}

// A shown session becomes this window's own once the window changes it: its state goes in
// first, as the state the change applies to.
void SessionJournal::beforeChange()
{
    if (!shownState)
        return;
    // Taken out and reset before anything is written, so the state goes in once.
    const ReadingsState state = std::move(*shownState);
    shownState.reset();
    session->sourceName = shownName;
    session->sourceHash = shownHash;
    archiveState(state, ReadingSource::Document);
}

// Writes the state as one event, then its rows as readings with filed set to false, since the
// event already restores them. A state with only a product counts as empty here; opening writes
// that choice instead.
void SessionJournal::archiveState(const ReadingsState &state, ReadingSource source)
{
    // A state with nothing in it is what a new session starts from anyway.
    if (state.standard.isEmpty() && state.sample.isEmpty() && state.chart.isEmpty() &&
        state.plainCount == 0 && state.standardCount == 0 && state.sampleCount == 0)
        return;
    ArchivedEvent event;
    event.seq = session->nextSeq++;
    event.kind = ArchivedEvent::LoadedState;
    event.state = encodeReadingsState(state);
    event.at = now();
    archive.addEvent(session, event);
    // The rows are readings of this session too, for the history and for the lab server;
    // the state above is what brings them back.
    const auto addRows = [&](const QList<Reading> &rows, ReadingTable table, qsizetype first) {
        for (qsizetype i = first; i < rows.size(); ++i) {
            ArchivedReading reading = factsOf(rows.at(i), table);
            reading.seq = session->nextSeq++;
            reading.filed = false;
            reading.source = source;
            archive.addReading(session, reading);
        }
    };
    addRows(state.standard, ReadingTable::Standard, 0);
    if (!state.plan) {
        // Row 0 of the sample table is the reference's copy, not a reading.
        addRows(state.sample, ReadingTable::Sample, 1);
        return;
    }
    // Under a product the readings name their specimens, and the completed specimens are
    // rows of their own after their last reading, as if filed.
    session->productId = state.plan->productId;
    session->productVersion = state.plan->productVersion;
    // Specimens are judged against the product's nominal gloss, or the state's reference where it
    // has none.
    const int target = state.plan->nominal.value_or(state.referenceGloss);
    openSeqs.clear();
    for (const Specimen &specimen : state.specimens) {
        for (int row = specimen.firstRow; row < specimen.firstRow + specimen.count; ++row) {
            ArchivedReading reading = factsOf(state.sample.at(row), ReadingTable::Sample);
            reading.seq = session->nextSeq++;
            reading.filed = false;
            reading.source = source;
            reading.sampleNumber = specimen.sampleNumber;
            archive.addReading(session, reading);
            openSeqs.append(reading.seq);
        }
        const SpecimenResult result = specimenResult(specimen, state.sample, *state.plan, target);
        // An incomplete specimen leaves its numbers in openSeqs, so that its last reading can be
        // taken back later.
        if (!result.complete)
            continue;
        openSeqs.clear();
        ArchivedSpecimen facts = specimenFacts(specimen, result);
        facts.seq = session->nextSeq++;
        archive.addSpecimen(session, facts);
    }
}

// A session that begins under a product begins with its choice, unless a state loaded as a
// whole brings it.
void SessionJournal::opening()
{
    if (session->nextSeq > 1 || !windowPlan)
        return;
    ArchivedEvent event;
    event.seq = session->nextSeq++;
    event.kind = ArchivedEvent::Plan;
    event.state = encodeInspectionPlan(windowPlan);
    event.at = now();
    archive.addEvent(session, event);
}

// Open readings belong to the former product's specimen, so they are forgotten. Without a product
// the session has no id and version 0.
void SessionJournal::followPlan(const std::optional<InspectionPlan> &plan)
{
    windowPlan = plan;
    openSeqs.clear();
    session->productId = plan ? std::optional<qint64>(plan->productId) : std::nullopt;
    session->productVersion = plan ? plan->productVersion : 0;
}

void SessionJournal::startNext()
{
    // Copied first, because session is about to point to the next one. followPlan then puts the
    // window's product on the new session, which starts without it.
    const InstrumentInfo instrument = session->instrument;
    archive.endSession(session, true);
    session = archive.startSession(instrument);
    followPlan(windowPlan);
}
