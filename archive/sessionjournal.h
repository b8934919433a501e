#pragma once

#include "measure/windowreadings.h"

#include <memory>
#include <optional>

class ReadingArchive;
struct ArchiveSession;
struct RestoredSession;

// What one measurement window does to its readings, written to the archive as it happens:
// each filing, each change of reference, each edited cell, each state loaded as a whole. The
// window's record is passed in after it has changed. Clearing ends the session and the next
// one starts with the next write; ending (the window closes) ends it cleanly.
class SessionJournal
{
public:
    explicit SessionJournal(ReadingArchive &archive);
    // The window is going away the ordinary way.
    ~SessionJournal();
    SessionJournal(const SessionJournal &) = delete;
    SessionJournal &operator=(const SessionJournal &) = delete;

    // A reading the record filed, with the mode it was filed in; under a product, with the
    // sample number of the specimen it joined.
    void readingFiled(const WindowReadings &readings, const Filing &filing, MeasuringMode mode);
    // The record's specimen of this index has all its readings.
    void specimenCompleted(const WindowReadings &readings, int specimen);
    // The window's product was chosen ("无" included). The session names the product version;
    // the choice itself is written with the session's first write, so that a window whose
    // product is chosen but that takes no reading leaves no session behind.
    void planChanged(const WindowReadings &readings);
    // The open specimen's last reading, at this row of the sample table, was taken back.
    void readingRemoved(int row, const Reading &reading);
    void referenceChanged(int standardRow);
    void cellEdited(ReadingTable table, int row, int column, const QString &text);
    // The window's "新建": the readings are gone from the window, not from the archive.
    void cleared();
    // The record was replaced by a state from outside the archive (a document): it is
    // archived at once, its rows marked with the source.
    void replaced(const WindowReadings &readings, ReadingSource source);
    // The record shows a session of the archive again: it is archived under a session of
    // this window only once the window changes it, so looking at the history adds nothing.
    void showing(const WindowReadings &readings);
    // The record shows a document, read from the file named, whose content has the hash given
    // (documentFileHash): as with a session of the archive, nothing is written until the
    // window changes it; then the session begins with the document's state and names the file
    // and its hash. Showing a document again, changed or not elsewhere, adds nothing by itself.
    void showingDocument(const WindowReadings &readings, const QString &fileName,
                         const QString &hash);
    // The record shows a session a dead instance left open: this window continues it. A
    // session the file brought from the computer it was copied from stays as it was there
    // (ended at its last write); the window continues from its state as this station's.
    void resume(const RestoredSession &restored);
    void instrumentChanged(const InstrumentInfo &instrument);
    // Ends the session cleanly and commits; later calls start a new session.
    void end();

    // The session this window writes to, 0 before its first write reached the file.
    qint64 sessionId() const;

private:
    void beforeChange();
    void opening();
    void followPlan(const std::optional<InspectionPlan> &plan);
    void archiveState(const ReadingsState &state, ReadingSource source);
    void startNext();

    ReadingArchive &archive;
    std::shared_ptr<ArchiveSession> session;
    std::optional<ReadingsState> shownState;
    QString shownName;
    QString shownHash;
    // The product the window's record judges by, which every session of the window begins with.
    std::optional<InspectionPlan> windowPlan;
    // The sequence numbers of the open specimen's readings as this journal filed them.
    QList<qint64> openSeqs;
};
