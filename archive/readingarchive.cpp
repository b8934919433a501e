/*
 * Opens the archive file, settles which station writes to it and queues the writes of the windows'
 * journals. The constructor opens the file and reads the station, without which the archive stays
 * off, then compares the stored computer with this one. Calls from the journals keep the totals in
 * the ArchiveSession and pass a PendingWrite to enqueue(), which schedules a flush() for the next
 * pass. flush() leads to commitPending(), which writes the whole queue in one transaction.
 */
#include "archive/readingarchive.h"

#include "archive/archivefile.h"
#include "archive/archiveowner.h"
#include "archive/stationmachine.h"
#include "common/logcategories.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

namespace {

// How soon writes that found the file held by another instance are tried again.
constexpr int RetryMs = 50;

// Qt registers database connections by name for the whole process, so each archive object takes a
// new number; a second connection under the same name would replace the first.
int connectionCounter = 0;

} // namespace

QString ReadingArchive::movedAsideText(const QString &path, const QString &reason,
                                       const QString &target,
                                       const std::optional<SalvageResult> &salvage)
{
    // The three-string arg() fills its places in one pass, so a percent sign and digit inside a
    // path are not taken for a place marker.
    QString text =
        tr("存档 %1 无法使用（%2），已改名为 %3 保留，并已新建存档。")
            .arg(QDir::toNativeSeparators(path), reason, QDir::toNativeSeparators(target));
    if (salvage)
        text += tr("其中可读的 %1 条读数已带入新存档，%2 条读数无法读取。")
                    .arg(salvage->readingsCarried)
                    .arg(salvage->readingsLost);
    return text;
}

ReadingArchive::ReadingArchive(const QString &path, QObject *parent)
    : ReadingArchive(path, CheckAtOnceUpTo, parent)
{}

ReadingArchive::ReadingArchive(const QString &path, qint64 checkAtOnceUpTo, QObject *parent)
    : QObject(parent), filePath(QFileInfo(path).absoluteFilePath()),
      connectionName(QStringLiteral("velmora-archive-%1").arg(++connectionCounter)),
      host(QSysInfo::machineHostName())
{
    retryTimer.setSingleShot(true);
    retryTimer.setInterval(RetryMs);
    connect(&retryTimer, &QTimer::timeout, this, &ReadingArchive::commitPending);
    open(checkAtOnceUpTo);
}

void ReadingArchive::open(qint64 checkAtOnceUpTo)
{
    const ArchiveOpening opening = openArchiveFile(filePath, connectionName, checkAtOnceUpTo);
    QStringList told;
    if (!opening.movedAsideTo.isEmpty())
        told << movedAsideText(filePath, opening.movedAsideReason, opening.movedAsideTo,
                               opening.salvage);
    if (opening.isOpen()) {
        // The lock comes before the first query, and only a held lock with a readable station
        // turns the archive on. Either failure leaves its reason in offReason, which goes into the
        // notice below.
        owner = std::make_unique<ArchiveOwner>(filePath);
        QSqlQuery query(database());
        if (!owner->isHeld()) {
            offReason = tr("无法在 %1 建立本程序的锁文件。").arg(owner->errorString());
        } else if (!query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'station'")) ||
                   !query.next()) {
            offReason = tr("无法读取存档 %1：%2")
                            .arg(QDir::toNativeSeparators(filePath), query.lastError().text());
        } else {
            station = query.value(0).toString();
            query.finish();
            on = true;
        }
    } else {
        offReason = opening.problem;
    }
    if (!on)
        told << offReason << tr("本次运行的读数只保存在测量窗口中，不会存档。");
    notice = told.join(QStringLiteral("\n\n"));
    if (!on) {
        qCWarning(lcArchive) << "Archive off:" << offReason;
        return;
    }
    adoptMachine();
    qCInfo(lcArchive) << "Archive" << filePath << "open as instance" << owner->id() << "of station"
                      << station;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!pending.empty())
                flush();
        });
    if (!opening.checked)
        startCheck();
}

// A file that arrives from another computer or user (a copied data folder, a cloned disk, a
// backup restored on a new computer) goes on as a new station, so that two stations never
// write sessions under one id. Its earlier sessions stay the first station's: they are the
// same sessions there, and the server keeps one copy of each. The sessions it left open have
// no instance here, so recovery offers them, and carries them on as this station's.
void ReadingArchive::adoptMachine()
{
    const QString machine = thisMachine();
    QSqlQuery query(database());
    // The write lock is taken before the first read, so two instances started together cannot both
    // find the old computer and each make a new station: the second gets in only after the first
    // has finished. If the lock cannot be had, the archive goes on with the station already read.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        qCWarning(lcArchive) << "Cannot record the archive's computer:" << query.lastError().text();
        return;
    }
    bool ok = query.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'machine'"));
    // Three cases: with no stored computer, this one is recorded and the station stays; with the
    // same one, nothing is written; with another one, the station changes, open sessions lose
    // their owner and the computer is recorded. Both flags are worked out before finish() gives up
    // the row.
    const bool known = ok && query.next();
    const bool copied = known && query.value(0).toString() != machine;
    query.finish();
    const QString newStation = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (ok && copied) {
        query.prepare(QStringLiteral("UPDATE meta SET value = ? WHERE key = 'station'"));
        query.addBindValue(newStation);
        ok = query.exec() &&
             query.exec(QStringLiteral("UPDATE sessions SET owner = '' WHERE ended_at IS NULL"));
    }
    if (ok && (!known || copied)) {
        query.prepare(
            QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('machine', ?)"));
        query.addBindValue(machine);
        ok = query.exec();
    }
    if (!ok || !query.exec(QStringLiteral("COMMIT"))) {
        qCWarning(lcArchive) << "Cannot record the archive's computer:" << query.lastError().text();
        query.exec(QStringLiteral("ROLLBACK"));
        return;
    }
    if (!copied)
        return;
    qCWarning(lcArchive) << "Archive" << filePath << "came from another computer or user;"
                         << "station" << station << "goes on as" << newStation;
    // Set only after COMMIT, so the id in memory is the one in the file; a rollback keeps the old
    // one in both.
    station = newStation;
    stationNotice = tr("本机存档来自另一台计算机，已作为新工位继续");
}

ReadingArchive::~ReadingArchive()
{
    // The check reads at the speed of the disk; it ends within its file's reading.
    if (checkThread) {
        checkThread->wait();
        delete checkThread;
    }
    // Called directly because flush() declines while a retry is waiting. The prepared statements
    // must go before the connection is removed, since Qt requires that no query still uses it.
    commitPending();
    statements.clear();
    if (QSqlDatabase::contains(connectionName)) {
        database().close();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

QString ReadingArchive::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("archive.sqlite"));
}

QString ReadingArchive::takeNotice()
{
    QString told;
    told.swap(notice);
    return told;
}

QString ReadingArchive::takeStationNotice()
{
    QString told;
    told.swap(stationNotice);
    return told;
}

QString ReadingArchive::incompleteText(const RestoredSession &session)
{
    return tr("恢复不完整：%1 / %2 条读数")
        .arg(session.readingsRead)
        .arg(session.readingsExpected());
}

QString ReadingArchive::ownerId() const
{
    return owner ? owner->id() : QString();
}

QSqlDatabase ReadingArchive::database() const
{
    // The false keeps Qt from opening a closed connection as a side effect of asking for it.
    return QSqlDatabase::database(connectionName, false);
}

std::shared_ptr<ArchiveSession> ReadingArchive::startSession(const InstrumentInfo &instrument)
{
    auto session = std::make_shared<ArchiveSession>();
    session->instrument = instrument;
    return session;
}

// The id is already set, so the commit inserts no new session row. The counts must carry on from
// the restored values because each commit writes totals, not increments.
std::shared_ptr<ArchiveSession> ReadingArchive::resumeSession(const RestoredSession &restored)
{
    auto session = std::make_shared<ArchiveSession>();
    session->id = restored.summary.id;
    session->startedAt = restored.summary.startedAt;
    session->lastAt = restored.summary.lastAt;
    session->nextSeq = restored.nextSeq;
    session->instrument = restored.summary.instrument;
    session->counts = restored.summary.counts;
    session->productId = restored.summary.productId;
    session->productVersion = restored.summary.productVersion;
    return session;
}

// Three readings of a numbered specimen add 3 to sampleReadings and nothing to passes or fails;
// addSpecimen() then adds one verdict for them all. A sample reading without a number counts its
// own verdict.
void ReadingArchive::addReading(const std::shared_ptr<ArchiveSession> &session,
                                const ArchivedReading &reading)
{
    SessionCounts &counts = session->counts;
    if (reading.table == ReadingTable::Standard) {
        ++counts.standardRows;
    } else {
        ++counts.sampleReadings;
        // Under a product the specimens are counted, as they are judged.
        if (!reading.sampleNumber) {
            counts.passes += reading.verdict == Verdict::Pass;
            counts.fails += reading.verdict == Verdict::Fail;
        }
    }
    session->lastAt = std::max(session->lastAt, reading.filedAt);
    enqueue(PendingWrite{session, ReadingWrite{reading}});
}

void ReadingArchive::addEvent(const std::shared_ptr<ArchiveSession> &session,
                              const ArchivedEvent &event)
{
    session->lastAt = std::max(session->lastAt, event.at);
    enqueue(PendingWrite{session, EventWrite{event}});
}

void ReadingArchive::addSpecimen(const std::shared_ptr<ArchiveSession> &session,
                                 const ArchivedSpecimen &specimen)
{
    // A warning is still a pass: a specimen with that verdict raises passes by one and leaves
    // fails alone.
    session->counts.passes +=
        specimen.verdict == Verdict::Pass || specimen.verdict == Verdict::Warning;
    session->counts.fails += specimen.verdict == Verdict::Fail;
    session->lastAt = std::max(session->lastAt, specimen.completedAt);
    enqueue(PendingWrite{session, SpecimenWrite{specimen}});
}

void ReadingArchive::updateProduct(const std::shared_ptr<ArchiveSession> &session)
{
    // A session not yet written takes its product with its first write.
    if (session->nextSeq > 1)
        enqueue(PendingWrite{session, ProductWrite{}});
}

void ReadingArchive::updateInstrument(const std::shared_ptr<ArchiveSession> &session)
{
    // A session not yet written takes its instrument with its first write.
    if (session->nextSeq > 1)
        enqueue(PendingWrite{session, InstrumentWrite{}});
}

void ReadingArchive::endSession(const std::shared_ptr<ArchiveSession> &session, bool clean)
{
    // Without this return the EndWrite would make the commit store a session just to end it, and
    // an empty window would leave a row behind.
    if (session->nextSeq == 1)
        return;
    enqueue(PendingWrite{session, EndWrite{QDateTime::currentMSecsSinceEpoch(), clean}});
}

// The write shares ownership of its session, which keeps the session alive until the commit even
// if its window closes first. The start time is that of the first write, not of startSession().
// With the archive off the write is dropped here.
void ReadingArchive::enqueue(PendingWrite write)
{
    if (!on)
        return;
    if (write.session->startedAt == 0)
        write.session->startedAt = QDateTime::currentMSecsSinceEpoch();
    pending.push_back(std::move(write));
    scheduleFlush();
}

// A hundred readings filed in one pass post one call: the first sets flushQueued and the rest
// return. The flag is cleared before flush(), so a write filed from then on can post the next
// call.
void ReadingArchive::scheduleFlush()
{
    if (flushQueued)
        return;
    flushQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushQueued = false;
            flush();
        },
        Qt::QueuedConnection);
}

bool ReadingArchive::flush()
{
    // After a write found the file held, the next try is the retry's, not every pass's.
    return !retryTimer.isActive() && commitPending();
}
