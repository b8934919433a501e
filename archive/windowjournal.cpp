#include "archive/windowjournal.h"

#include "archive/readingarchive.h"
#include "measure/measurementsession.h"

WindowJournal::WindowJournal(ReadingArchive &archive, MeasurementSession &session, QObject *parent)
    : QObject(parent), session(session), journal(archive)
{
    connect(&session, &MeasurementSession::readingFiled, this, [this](ReadingTable table, int row) {
        const Filing filing{table == ReadingTable::Standard ? Filing::Standard : Filing::Sample,
                            row};
        journal.readingFiled(this->session.readings(), filing, this->session.mode());
    });
    connect(&session, &MeasurementSession::referenceSelected, this,
            [this](int row) { journal.referenceChanged(row); });
    connect(&session, &MeasurementSession::cellEdited, this,
            [this](ReadingTable table, int row, int column) {
                journal.cellEdited(table, row, column,
                                   this->session.readings().rows(table).at(row).text(column));
            });
    connect(&session, &MeasurementSession::cleared, this, [this] { journal.cleared(); });
    connect(&session, &MeasurementSession::replaced, this, [this] {
        if (!restoring)
            journal.replaced(this->session.readings(), ReadingSource::Document);
    });
    connect(&session, &MeasurementSession::instrumentChanged, this,
            [this] { journal.instrumentChanged(this->session.readings().instrument()); });
    journal.instrumentChanged(session.readings().instrument());
}

void WindowJournal::restore(const RestoredSession &restored, Restoring how)
{
    restoring = true;
    session.restore(restored.state);
    restoring = false;
    if (how == Continue)
        journal.resume(restored);
    else
        journal.showing(session.readings());
}
