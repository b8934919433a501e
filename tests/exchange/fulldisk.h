#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/resource.h>
#endif

// A folder where writing stops after a number of bytes the way it does on a full disk. Where
// the test may mount a file system (as root, which is how it runs here and in CI) the folder is
// a tmpfs of that size and the system refuses with ENOSPC. Elsewhere the process's file size
// limit stands in for it: the system then refuses a file beyond the size with EFBIG.
class FullDisk
{
public:
    explicit FullDisk(qint64 bytes)
    {
#ifdef Q_OS_LINUX
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted = ::mount("velmora-test", QFile::encodeName(folder.path()).constData(), "tmpfs", 0,
                          options.constData()) == 0;
        if (mounted) {
            systemError = ENOSPC;
            return;
        }
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        rlimit limit = oldLimit;
        limit.rlim_cur = rlim_t(bytes);
        // Writing past the limit raises SIGXFSZ, which would end the test; ignored, the write
        // fails with EFBIG instead.
        oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        systemError = EFBIG;
#else
        Q_UNUSED(bytes);
#endif
    }

    ~FullDisk()
    {
#ifdef Q_OS_LINUX
        if (mounted)
            ::umount2(QFile::encodeName(folder.path()).constData(), MNT_DETACH);
        if (limited) {
            setrlimit(RLIMIT_FSIZE, &oldLimit);
            std::signal(SIGXFSZ, oldSignal);
        }
#endif
    }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isUsable() const
    {
        return mounted || limited;
    }
    QString filePath(const QString &name) const
    {
        return folder.filePath(name);
    }
    QString path() const
    {
        return folder.path();
    }
    // The system's own words for the refusal.
    QString reason() const
    {
        return QString::fromLocal8Bit(std::strerror(systemError));
    }

    // Fills the folder's file system up to the given number of free bytes with a file named
    // "filler"; false where it is no file system of its own.
    bool fillLeaving(qint64 free)
    {
        if (!mounted)
            return false;
        QFile filler(folder.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        return filler.resize(qMax<qint64>(0, filler.size() - free));
    }

    // Makes the folder's file system read-only; false where it is no file system of its own.
    bool makeReadOnly()
    {
#ifdef Q_OS_LINUX
        if (mounted && ::mount(nullptr, QFile::encodeName(folder.path()).constData(), nullptr,
                               MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
            systemError = EROFS;
            return true;
        }
#endif
        return false;
    }

private:
    QTemporaryDir folder;
    bool mounted = false;
    bool limited = false;
    int systemError = 0;
#ifdef Q_OS_LINUX
    rlimit oldLimit = {};
    void (*oldSignal)(int) = SIG_DFL;
#endif
};
