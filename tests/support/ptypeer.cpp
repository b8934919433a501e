/*
 * Plays the instrument's side of a serial line through a pseudo-terminal. Bytes from the host
 * arrive through a read notifier and are stored as time-stamped pieces, from which received() and
 * frames() build their results. In the other direction write() pushes bytes out at once, while
 * queue() keeps what the line can't take and sends it from a write notifier. Both notifiers need
 * the event loop, which waitUntil() and the waits built on it keep running.
 */
#include "ptypeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool makeRaw(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

} // namespace

PtyPeer::PtyPeer()
{
    clock.start();
    char name[256] = {};
    if (::openpty(&masterFd, &slaveFd, name, nullptr, nullptr) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        masterFd = slaveFd = -1;
        return;
    }
    path = QString::fromLocal8Bit(name);
    // A fresh slave echoes and translates line endings until someone makes it raw; the
    // host's port does so only when it opens, so do it for both ends now.
    if (!makeRaw(masterFd) || !makeRaw(slaveFd)) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        closeMaster();
        return;
    }
    ::fcntl(masterFd, F_SETFL, ::fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    // The master was made non-blocking first, so readMaster() can read until nothing is left
    // without hanging.
    notifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &PtyPeer::readMaster);
    writable = new QSocketNotifier(masterFd, QSocketNotifier::Write, this);
    // A line with room is nearly always writable, so this notifier would fire without pause.
    // writeQueued() turns it on while bytes are waiting.
    writable->setEnabled(false);
    connect(writable, &QSocketNotifier::activated, this, &PtyPeer::writeQueued);
}

PtyPeer::~PtyPeer()
{
    closeMaster();
}

void PtyPeer::closeMaster()
{
    // The notifiers go before the descriptors they watch are closed. Clearing the pointers and
    // setting both descriptors to -1 makes a second call harmless.
    delete notifier;
    notifier = nullptr;
    delete writable;
    writable = nullptr;
    outgoing.clear();
    outgoingSent = 0;
    if (masterFd >= 0)
        ::close(masterFd);
    // The peer keeps its own slave descriptor only so that the master never reads EIO
    // while the host's port is closed; once the master is gone it has no use.
    if (slaveFd >= 0)
        ::close(slaveFd);
    masterFd = slaveFd = -1;
}

bool PtyPeer::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (masterFd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(masterFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // A full line is retried after a short sleep without running the event loop. A host in
            // the same thread gets no turn to read meanwhile, so use queue() for large data there.
            QThread::msleep(1);
        } else {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    return masterFd >= 0;
}

void PtyPeer::queue(const QByteArray &bytes)
{
    outgoing.append(bytes);
    writeQueued();
}

void PtyPeer::writeQueued()
{
    while (masterFd >= 0 && queuedBytes() > 0) {
        const ssize_t n =
            ::write(masterFd, outgoing.constData() + outgoingSent, size_t(queuedBytes()));
        if (n > 0) {
            // The sent part is counted rather than cut off. If 10000 bytes are queued and the line
            // takes 4096, queuedBytes() is 5904 and the next round starts at offset 4096.
            outgoingSent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN)
                error = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
    }
    if (queuedBytes() == 0) {
        outgoing.clear();
        outgoingSent = 0;
    }
    if (writable)
        writable->setEnabled(queuedBytes() > 0);
}

void PtyPeer::readMaster()
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(masterFd, chunk, sizeof chunk);
        if (n > 0) {
            pieces.append({clock.elapsed(), QByteArray(chunk, n)});
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            // A lasting error would make the notifier fire again and again, so it is turned off.
            notifier->setEnabled(false);
        }
        return;
    }
}

QByteArray PtyPeer::received() const
{
    QByteArray all;
    for (const Arrival &piece : pieces)
        all.append(piece.bytes);
    return all;
}

QList<PtyPeer::Arrival> PtyPeer::frames(int frameSize) const
{
    QList<Arrival> result;
    QByteArray pending;
    for (const Arrival &piece : pieces) {
        pending.append(piece.bytes);
        // frameSize must be above zero, or this loop never ends. With 11-byte frames, 8 bytes at 5
        // ms and 5 more at 9 ms give one frame stamped 9, and the last 2 bytes are left out.
        while (pending.size() >= frameSize) {
            result.append({piece.at, pending.left(frameSize)});
            pending.remove(0, frameSize);
        }
    }
    return result;
}

bool PtyPeer::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // The ticking timer wakes the blocking event loop so the deadline is noticed even
    // while nothing else happens.
    QTimer wake;
    wake.start(5);
    QDeadlineTimer deadline(timeoutMs);
    // A condition that already holds returns without handling any event. It is tested once more at
    // the end, since the last round of events may have met it.
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

bool PtyPeer::waitForBytes(int count, int timeoutMs)
{
    // The count covers everything since the last clearReceived(), not just what arrives during the
    // wait.
    return waitUntil([&] { return received().size() >= count; }, timeoutMs);
}

bool PtyPeer::waitForFrames(int count, int frameSize, int timeoutMs)
{
    return waitForBytes(count * frameSize, timeoutMs);
}

void PtyPeer::pump(int ms)
{
    // The condition never holds, so the full time passes.
    waitUntil([] { return false; }, ms);
}
