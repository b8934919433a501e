/*
 * Forwards a window's signals to its session journal, reading the details back from the window's
 * record, and puts archived sessions into the window. The restoring flag ties the two together,
 * keeping a restore from being journaled as a document load.
 */
#include "archive/windowjournal.h"

#include "archive/readingarchive.h"
#include "measure/mdichild.h"

WindowJournal::WindowJournal(ReadingArchive &archive, MdiChild *window)
    : QObject(window), window(window), journal(archive)
{
    connect(window, &MdiChild::readingFiled, this, [this](ReadingTable table, int row) {
        const Filing filing{table == ReadingTable::Standard ? Filing::Standard : Filing::Sample,
                            row};
        journal.readingFiled(this->window->readings(), filing, this->window->measuringMode());
    });
    connect(window, &MdiChild::referenceSelected, this,
            [this](int row) { journal.referenceChanged(row); });
    connect(window, &MdiChild::cellEdited, this, [this](ReadingTable table, int row, int column) {
        // The record takes no edit outside its rows, and neither does the journal.
        const QList<Reading> &rows = this->window->readings().rows(table);
        // Takes the text the record now holds, not what was typed.
        if (row < rows.size())
            journal.cellEdited(table, row, column, rows.at(row).text(column));
    });
    connect(window, &MdiChild::readingsCleared, this, [this] { journal.cleared(); });
    connect(window, &MdiChild::readingsReplaced, this, [this] {
        if (!restoring)
            journal.replaced(this->window->readings(), ReadingSource::Document);
    });
    connect(window, &MdiChild::instrumentChanged, this,
            [this] { journal.instrumentChanged(this->window->readings().instrument()); });
    // The signal tells only of changes, so the instrument already set is passed on here.
    journal.instrumentChanged(window->readings().instrument());
}

void WindowJournal::restore(const RestoredSession &session, Restoring how)
{
    // Must be set before the call, because the readingsReplaced handler checks it while the
    // readings are swapped.
    restoring = true;
    window->restoreReadings(session.state);
    restoring = false;
    if (how == Continue)
        journal.resume(session);
    else
        journal.showing(window->readings());
}
