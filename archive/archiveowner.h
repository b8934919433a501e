#pragma once

#include <QString>

#include <memory>

class QLockFile;

// An instance's mark on the sessions it writes: a lock file named after the instance, held
// for as long as the process lives. The operating system lets go of it when the process
// dies, however it dies, so another instance can tell a live writer's open sessions from
// those a crash left behind without guessing from times.
class ArchiveOwner
{
public:
    explicit ArchiveOwner(const QString &archivePath);
    ~ArchiveOwner();
    ArchiveOwner(const ArchiveOwner &) = delete;
    ArchiveOwner &operator=(const ArchiveOwner &) = delete;

    bool isHeld() const;
    QString errorString() const { return error; }
    QString id() const { return ownerId; }

    // Whether the instance `ownerId` still holds its lock. An id that is not one this program
    // gives (a file altered by hand) names no live instance.
    static bool isAlive(const QString &archivePath, const QString &ownerId);
    // Removes the locks of instances that are gone, those that left no open session too.
    static void removeDeadLocks(const QString &archivePath);

private:
    QString ownerId;
    QString error;
    std::unique_ptr<QLockFile> lock;
};
