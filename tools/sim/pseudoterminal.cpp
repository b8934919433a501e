/*
 * Opens a pseudo-terminal pair, puts both ends in raw mode and moves bytes through the master end
 * without blocking. A successful open() has to come first: linkAs() needs the path it stores, and
 * readAvailable() and write() need its non-blocking descriptor. The descriptors and the link
 * belong to the object until the destructor releases them.
 */
#include "tools/sim/pseudoterminal.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool makeRaw(int fd)
{
    termios settings{};
    // cfmakeraw() changes only some of the flags, so it starts from the terminal's current
    // settings. Raw mode turns off echo, line editing and character translation, which would
    // otherwise alter binary frames.
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    cfsetispeed(&settings, B57600);
    cfsetospeed(&settings, B57600);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

} // namespace

PseudoTerminal::~PseudoTerminal()
{
    // If the link has since been pointed at another terminal, it is left alone.
    if (!m_link.isEmpty() && QFile::symLinkTarget(m_link) == m_serialPath)
        QFile::remove(m_link);
    if (m_master >= 0)
        ::close(m_master);
    if (m_serial >= 0)
        ::close(m_serial);
}

bool PseudoTerminal::open(QString *error)
{
    char name[PATH_MAX] = {};
    if (openpty(&m_master, &m_serial, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(strerror(errno));
        return false;
    }
    // From here on, a failure leaves both descriptors in the members, and the destructor closes
    // them.
    if (!makeRaw(m_master) || !makeRaw(m_serial)) {
        *error = QStringLiteral("cannot set raw mode: %1").arg(strerror(errno));
        return false;
    }
    // readAvailable() reads until nothing is left; on a blocking descriptor its last read would
    // wait for more input. The flags already set are kept.
    const int flags = fcntl(m_master, F_GETFL);
    if (flags < 0 || fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0) {
        *error =
            QStringLiteral("cannot make the pseudo-terminal non-blocking: %1").arg(strerror(errno));
        return false;
    }
    m_serialPath = QString::fromLocal8Bit(name);
    return true;
}

bool PseudoTerminal::linkAs(const QString &path, QString *error)
{
    // exists() follows a link and is false when the target is gone, as with a terminal that has
    // closed. isSymLink() catches that dangling link.
    const QFileInfo existing(path);
    // Replace a link left behind by an earlier run, never a real file.
    if (existing.exists() || existing.isSymLink()) {
        if (!existing.isSymLink()) {
            *error = QStringLiteral("%1 exists and is not a symbolic link").arg(path);
            return false;
        }
        QFile::remove(path);
    }
    if (!QFile::link(m_serialPath, path)) {
        *error = QStringLiteral("cannot create the link %1").arg(path);
        return false;
    }
    // Stored only once the link is made, so the destructor has nothing to remove after a failure.
    m_link = path;
    return true;
}

QByteArray PseudoTerminal::readAvailable()
{
    QByteArray bytes;
    char chunk[4096];
    // An interrupted read is retried. No more data, end of file and errors all end the loop, and
    // the caller gets what was gathered, possibly nothing.
    while (true) {
        const ssize_t count = ::read(m_master, chunk, sizeof chunk);
        if (count > 0)
            bytes.append(chunk, count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return bytes;
}

bool PseudoTerminal::write(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(m_master, bytes.constData() + written, bytes.size() - written);
        // A write may take only part of the bytes, so the next one resumes at the offset. When
        // false is returned, the first bytes may already have gone out.
        if (count > 0)
            written += count;
        else if (count < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}
