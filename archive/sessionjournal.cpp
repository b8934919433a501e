#include "archive/sessionjournal.h"

#include "archive/readingarchive.h"
#include "archive/statecodec.h"

#include <QDateTime>

namespace {

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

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

} // namespace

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
    beforeChange();
    const ReadingTable table =
        filing.outcome == Filing::Standard ? ReadingTable::Standard : ReadingTable::Sample;
    ArchivedReading reading = factsOf(readings.rows(table).at(filing.row), table);
    reading.seq = session->nextSeq++;
    reading.mode = mode;
    archive.addReading(session, reading);
}

void SessionJournal::referenceChanged(int standardRow)
{
    beforeChange();
    ArchivedEvent event;
    event.seq = session->nextSeq++;
    event.kind = ArchivedEvent::Reference;
    event.row = standardRow;
    event.at = now();
    archive.addEvent(session, event);
}

void SessionJournal::cellEdited(ReadingTable table, int row, int column, const QString &text)
{
    beforeChange();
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
    shownState.reset();
    startNext();
}

void SessionJournal::replaced(const WindowReadings &readings, ReadingSource source)
{
    shownState.reset();
    startNext();
    archiveState(readings.state(), source);
}

void SessionJournal::showing(const WindowReadings &readings)
{
    startNext();
    shownState = readings.state();
    shownName.clear();
    shownHash.clear();
}

void SessionJournal::showingDocument(const WindowReadings &readings, const QString &fileName,
                                     const QString &hash)
{
    showing(readings);
    shownName = fileName;
    shownHash = hash;
}

void SessionJournal::resume(const RestoredSession &restored)
{
    shownState.reset();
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
    const ReadingsState state = std::move(*shownState);
    shownState.reset();
    session->sourceName = shownName;
    session->sourceHash = shownHash;
    archiveState(state, ReadingSource::Document);
}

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
    // Row 0 of the sample table is the reference's copy, not a reading.
    addRows(state.sample, ReadingTable::Sample, 1);
}

void SessionJournal::startNext()
{
    const InstrumentInfo instrument = session->instrument;
    archive.endSession(session, true);
    session = archive.startSession(instrument);
}
