#pragma once

#include "archive/archiverecords.h"
#include "archive/archivesalvage.h"
#include "archive/sessionsource.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

class ArchiveOwner;
class QSqlError;
class QSqlQuery;
class QThread;

// A session as the journal of one window knows it. The archive stores it with its first
// write, so a window that never holds a reading leaves no session behind.
struct ArchiveSession
{
    // 0 until stored.
    qint64 id = 0;
    qint64 startedAt = 0;
    qint64 lastAt = 0;
    qint64 nextSeq = 1;
    InstrumentInfo instrument;
    SessionCounts counts;
    // The document the session began as, when it did: its file's name and content hash.
    QString sourceName;
    QString sourceHash;
    // The product version the samples are judged with; none: no product.
    std::optional<qint64> productId;
    int productVersion = 0;
};

// Every reading of the program, journaled into one SQLite file.
//
// Writes are gathered during an event-loop pass and committed in one durable transaction
// before control goes back to the event loop: at the end of each step that files readings
// (flush()), else when the loop is about to wait, nested loops of modal boxes included, or at
// the latest when the next posted event is handled. What is on screen is on disk, and another
// instance writing to the same file waits for at most one pass.
//
// When the file cannot be used the program goes on without it: the archive is off, says why
// once, and takes no further writes.
//
// The file is checked page by page when it is opened: at once when it is small, else on a
// worker thread while the program measures. A damaged file is moved aside and whatever of it
// can be read is carried into a new one, the sessions being written included.
class ReadingArchive : public QObject, public SessionSource
{
    Q_OBJECT

public:
    // Files up to this size are checked before the constructor returns.
    static constexpr qint64 CheckAtOnceUpTo = 8 * 1024 * 1024;

    explicit ReadingArchive(const QString &path, QObject *parent = nullptr);
    ReadingArchive(const QString &path, qint64 checkAtOnceUpTo, QObject *parent = nullptr);
    ~ReadingArchive() override;

    // archive.sqlite in the application's data folder.
    static QString defaultPath();

    QString path() const { return filePath; }
    bool isOn() const { return on; }
    // Why the archive is off; empty while it is on.
    QString problem() const { return offReason; }
    // What the user has not yet been told: why the archive is off, or where an unusable or
    // damaged file was moved and how much of it was carried over. Reading it marks it told.
    QString takeNotice();
    // Once, after the file turned out to come from another computer or user and the archive
    // went on as a new station. Reading it marks it told.
    QString takeStationNotice();
    QString ownerId() const;
    QString stationId() const { return station; }
    // Whether the check of the file beside the running program is still under way.
    bool isChecking() const { return checkThread != nullptr; }
    // What the window shows when a session could not be read back whole.
    static QString incompleteText(const RestoredSession &session);

    // Writing, on behalf of the windows' journals.
    std::shared_ptr<ArchiveSession> startSession(const InstrumentInfo &instrument);
    // A session a dead instance left open, taken over by this one.
    std::shared_ptr<ArchiveSession> resumeSession(const RestoredSession &restored);
    void addReading(const std::shared_ptr<ArchiveSession> &session, const ArchivedReading &reading);
    void addEvent(const std::shared_ptr<ArchiveSession> &session, const ArchivedEvent &event);
    void addSpecimen(const std::shared_ptr<ArchiveSession> &session,
                     const ArchivedSpecimen &specimen);
    // The session's product as it stands in the ArchiveSession.
    void updateProduct(const std::shared_ptr<ArchiveSession> &session);
    void updateInstrument(const std::shared_ptr<ArchiveSession> &session);
    void endSession(const std::shared_ptr<ArchiveSession> &session, bool clean);
    // Commits what is pending. False when nothing could be written: the archive is off, or
    // another instance held the file for too long, and the writes are tried again shortly.
    bool flush();
    bool hasPendingWrites() const { return !pending.empty(); }

    // Reading and keeping, for recovery and the history.
    // Open sessions whose instance is gone, now marked as this instance's, oldest first.
    QList<qint64> claimAbandonedSessions();
    // Empty when the session is not there; one that reads back only in part comes with what
    // was read and complete false.
    std::optional<RestoredSession> restoreSession(qint64 id, QString *error);
    // Ends a claimed session that is not taken up again; its end is its last write.
    bool closeAbandonedSession(qint64 id);
    QList<SessionSummary> listSessions(const SessionFilter &filter, QString *error);
    void requestSessions(const SessionFilter &filter, QObject *context, Listed done) override;
    void requestRestore(const SessionSummary &session, QObject *context, Restored done) override;
    bool answersLater() const override { return false; }
    bool spansStations() const override { return false; }
    // Removes ended sessions with their readings; open ones stay. False with the reason when
    // the file could not be changed.
    bool deleteSessions(const QList<qint64> &ids, QString *error) override;

signals:
    // The archive stopped taking writes during the run.
    void switchedOff(const QString &problem);
    // Something for the user arrived after the opening: takeNotice() has it.
    void noticeAdded();
    // The file was found damaged during the run and replaced; connections of other threads to
    // the path must open it again.
    void fileReplaced();
    // The check beside the running program is over, the file found sound or replaced.
    void checkFinished();

private:
    struct ReadingWrite
    {
        ArchivedReading reading;
    };
    struct EventWrite
    {
        ArchivedEvent event;
    };
    struct SpecimenWrite
    {
        ArchivedSpecimen specimen;
    };
    struct InstrumentWrite
    {
    };
    struct ProductWrite
    {
    };
    struct EndWrite
    {
        qint64 at = 0;
        bool clean = false;
    };
    struct PendingWrite
    {
        std::shared_ptr<ArchiveSession> session;
        std::variant<ReadingWrite, EventWrite, SpecimenWrite, InstrumentWrite, ProductWrite,
                     EndWrite>
            write;
    };

    static QString movedAsideText(const QString &path, const QString &reason, const QString &target,
                                  const std::optional<SalvageResult> &salvage);
    void open(qint64 checkAtOnceUpTo);
    void adoptMachine();
    void startCheck();
    void finishCheck(const QString &damage);
    void replaceDamagedFile(const QString &damage);
    bool commitPending();
    void enqueue(PendingWrite write);
    void scheduleFlush();
    bool writePending(QList<ArchiveSession *> *created, QSqlError *error);
    bool storeSession(ArchiveSession &session, QSqlError *error);
    bool execute(const PendingWrite &write, QSqlError *error);
    QSqlQuery &statement(const char *sql);
    void switchOff(const QString &problem);
    QSqlDatabase database() const;

    QString filePath;
    QString connectionName;
    std::unique_ptr<ArchiveOwner> owner;
    QString station;
    QString host;
    bool on = false;
    QString offReason;
    QString notice;
    QString stationNotice;
    QThread *checkThread = nullptr;
    bool replacing = false;
    std::vector<PendingWrite> pending;
    bool flushQueued = false;
    QTimer retryTimer;
    std::vector<std::pair<const char *, std::unique_ptr<QSqlQuery>>> statements;
};
