#include "archive/readingarchive.h"

#include "common/logcategories.h"
#include "archive/archivefile.h"
#include "archive/archiveowner.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

// How soon writes that found the file held by another instance are tried again.
constexpr int RetryMs = 50;

int connectionCounter = 0;

} // namespace

ReadingArchive::ReadingArchive(const QString &path, QObject *parent)
    : QObject(parent), filePath(QFileInfo(path).absoluteFilePath()),
      connectionName(QStringLiteral("velmora-archive-%1").arg(++connectionCounter)),
      host(QSysInfo::machineHostName())
{
    retryTimer.setSingleShot(true);
    retryTimer.setInterval(RetryMs);
    connect(&retryTimer, &QTimer::timeout, this, &ReadingArchive::commitPending);

    const ArchiveOpening opening = openArchiveFile(filePath, connectionName);
    QStringList told;
    if (!opening.movedAsideTo.isEmpty())
        told << tr("存档 %1 无法使用（%2），已改名为 %3 保留，并已新建存档。")
                    .arg(QDir::toNativeSeparators(filePath), opening.movedAsideReason,
                         QDir::toNativeSeparators(opening.movedAsideTo));
    if (opening.isOpen()) {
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
    qCInfo(lcArchive) << "Archive" << filePath << "open as instance" << owner->id();
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!pending.empty())
                flush();
        });
}

ReadingArchive::~ReadingArchive()
{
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

QString ReadingArchive::ownerId() const
{
    return owner ? owner->id() : QString();
}

QSqlDatabase ReadingArchive::database() const
{
    return QSqlDatabase::database(connectionName, false);
}

std::shared_ptr<ArchiveSession> ReadingArchive::startSession(const InstrumentInfo &instrument)
{
    auto session = std::make_shared<ArchiveSession>();
    session->instrument = instrument;
    return session;
}

std::shared_ptr<ArchiveSession> ReadingArchive::resumeSession(const RestoredSession &restored)
{
    auto session = std::make_shared<ArchiveSession>();
    session->id = restored.summary.id;
    session->startedAt = restored.summary.startedAt;
    session->lastAt = restored.summary.lastAt;
    session->nextSeq = restored.nextSeq;
    session->instrument = restored.summary.instrument;
    session->counts = restored.summary.counts;
    return session;
}

void ReadingArchive::addReading(const std::shared_ptr<ArchiveSession> &session,
                                const ArchivedReading &reading)
{
    SessionCounts &counts = session->counts;
    if (reading.table == ReadingTable::Standard) {
        ++counts.standardRows;
    } else {
        ++counts.sampleReadings;
        counts.passes += reading.verdict == Verdict::Pass;
        counts.fails += reading.verdict == Verdict::Fail;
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

void ReadingArchive::updateInstrument(const std::shared_ptr<ArchiveSession> &session)
{
    // A session not yet written takes its instrument with its first write.
    if (session->nextSeq > 1)
        enqueue(PendingWrite{session, InstrumentWrite{}});
}

void ReadingArchive::endSession(const std::shared_ptr<ArchiveSession> &session, bool clean)
{
    if (session->nextSeq == 1)
        return;
    enqueue(PendingWrite{session, EndWrite{QDateTime::currentMSecsSinceEpoch(), clean}});
}

void ReadingArchive::enqueue(PendingWrite write)
{
    if (!on)
        return;
    if (write.session->startedAt == 0)
        write.session->startedAt = QDateTime::currentMSecsSinceEpoch();
    pending.push_back(std::move(write));
    scheduleFlush();
}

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
