#include "archive/archiveowner.h"

#include "common/logcategories.h"

#include <QDir>
#include <QLockFile>
#include <QUuid>

namespace {

QString lockFolder(const QString &archivePath)
{
    return archivePath + QStringLiteral(".owners");
}

// Only the canonical form of a valid id becomes a file name, so nothing read from the file
// can point the lock anywhere else.
QString lockPath(const QString &archivePath, const QUuid &owner)
{
    return lockFolder(archivePath) + QLatin1Char('/') + owner.toString(QUuid::WithoutBraces) +
           QStringLiteral(".lock");
}

} // namespace

ArchiveOwner::ArchiveOwner(const QString &archivePath)
{
    const QUuid owner = QUuid::createUuid();
    ownerId = owner.toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(lockFolder(archivePath))) {
        error = QDir::toNativeSeparators(lockFolder(archivePath));
        return;
    }
    lock = std::make_unique<QLockFile>(lockPath(archivePath, owner));
    // Held by a live process, a lock is never taken as stale however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        error = QDir::toNativeSeparators(lockPath(archivePath, owner));
        lock.reset();
    }
}

ArchiveOwner::~ArchiveOwner() = default;

bool ArchiveOwner::isHeld() const
{
    return lock && lock->isLocked();
}

bool ArchiveOwner::isAlive(const QString &archivePath, const QString &ownerId)
{
    const QUuid owner = QUuid::fromString(ownerId);
    if (owner.isNull())
        return false;
    QLockFile probe(lockPath(archivePath, owner));
    probe.setStaleLockTime(0);
    // Taking the lock succeeds only when no live process holds it; letting go removes the
    // file the dead instance left.
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    if (probe.error() != QLockFile::LockFailedError)
        qCWarning(lcArchive) << "Cannot tell whether instance" << ownerId
                             << "is alive:" << probe.error();
    return true;
}

void ArchiveOwner::removeDeadLocks(const QString &archivePath)
{
    const QDir folder(lockFolder(archivePath));
    for (const QString &name : folder.entryList({QStringLiteral("*.lock")}, QDir::Files))
        isAlive(archivePath, name.chopped(5));
}
