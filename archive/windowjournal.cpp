#include "archive/windowjournal.h"

#include "archive/documenthash.h"
#include "archive/readingarchive.h"
#include "measure/measurementsession.h"

#include <QFileInfo>

WindowJournal::WindowJournal(ReadingArchive &archive, MeasurementSession &session, QObject *parent)
    : QObject(parent), session(session), journal(archive)
{
    connect(&session, &MeasurementSession::readingFiled, this, [this](ReadingTable table, int row) {
        const Filing filing{table == ReadingTable::Standard ? Filing::Standard : Filing::Sample,
                            row};
        journal.readingFiled(this->session.readings(), filing, this->session.mode());
    });
    connect(&session, &MeasurementSession::specimenCompleted, this, [this](int specimen) {
        journal.specimenCompleted(this->session.readings(), specimen);
    });
    connect(&session, &MeasurementSession::planChanged, this, [this] {
        if (!restoring)
            journal.planChanged(this->session.readings());
    });
    connect(&session, &MeasurementSession::readingRemoved, this,
            [this](int row, const Reading &reading) { journal.readingRemoved(row, reading); });
    connect(&session, &MeasurementSession::referenceSelected, this,
            [this](int row) { journal.referenceChanged(row); });
    connect(&session, &MeasurementSession::cellEdited, this,
            [this](ReadingTable table, int row, int column) {
                journal.cellEdited(table, row, column,
                                   this->session.readings().rows(table).at(row).text(column));
            });
    connect(&session, &MeasurementSession::cleared, this, [this] { journal.cleared(); });
    // Readings that replace a window's from its own file are that document shown: archived
    // only once the window changes them, so opening a document again adds nothing.
    connect(&session, &MeasurementSession::replaced, this, [this] {
        if (restoring)
            return;
        const MeasurementSession &shown = this->session;
        if (shown.isUntitled() || shown.filePath().isEmpty()) {
            journal.replaced(shown.readings(), ReadingSource::Document);
            return;
        }
        journal.showingDocument(shown.readings(), QFileInfo(shown.filePath()).fileName(),
                                documentFileHash(shown.filePath()));
    });
    connect(&session, &MeasurementSession::instrumentChanged, this,
            [this] { journal.instrumentChanged(this->session.readings().instrument()); });
    journal.instrumentChanged(session.readings().instrument());
}

void WindowJournal::restore(const RestoredSession &restored, Restoring how)
{
    // The report names the instrument the readings came from; a window that takes the
    // connected instrument's readings already shows that one.
    if (session.readings().instrument().serial.isEmpty())
        session.setInstrument(restored.summary.instrument);
    restoring = true;
    session.restore(restored.state);
    restoring = false;
    if (restored.firstFiledAt)
        session.noteFirstFiling(*restored.firstFiledAt);
    if (how == Continue) {
        journal.resume(restored);
        continueSampleNumber();
    } else {
        journal.showing(session.readings());
    }
}

// The field held the open specimen's number, or the one after the last completed specimen's
// where it counts up; a number typed and not yet used is not journaled.
void WindowJournal::continueSampleNumber()
{
    const QList<Specimen> &specimens = session.readings().specimens();
    if (specimens.isEmpty())
        return;
    const QString last = specimens.constLast().sampleNumber;
    session.setSampleNumber(session.readings().hasOpenSpecimen() || !session.countsUp()
                                ? last
                                : nextSampleNumber(last));
}
