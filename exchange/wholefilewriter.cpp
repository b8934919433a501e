#include "exchange/wholefilewriter.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

WholeFileWriter::WholeFileWriter(const QString &path) : file(path) {}

bool WholeFileWriter::open(OpenMode mode)
{
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(errno);
        // An existing file that cannot be written is reported by QSaveFile in words of its
        // own; opening it in place, which changes nothing, gets the system's reason.
        QFile existing(file.fileName());
        if (existing.exists() && !existing.open(QIODevice::ReadWrite))
            setErrorString(existing.errorString());
        return false;
    }
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

bool WholeFileWriter::commit()
{
    if (broken) {
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit())
        return fail(errno);
    close();
    return true;
}

bool WholeFileWriter::seek(qint64 position)
{
    if (broken)
        return false;
    errno = 0;
    if (!QIODevice::seek(position) || !file.seek(position))
        return fail(errno);
    return true;
}

qint64 WholeFileWriter::size() const
{
    return file.size();
}

qint64 WholeFileWriter::writeData(const char *data, qint64 size)
{
    if (broken)
        return -1;
    // The system writes what fits and fails only on the next attempt, which names the reason.
    qint64 written = 0;
    while (written < size) {
        errno = 0;
        const qint64 chunk = file.write(data + written, size - written);
        if (chunk <= 0) {
            fail(errno);
            return -1;
        }
        written += chunk;
    }
    return size;
}

bool WholeFileWriter::fail(int systemError)
{
    broken = true;
    if (file.error() != QFileDevice::NoError)
        setErrorString(file.errorString());
    else if (systemError != 0)
        setErrorString(QString::fromLocal8Bit(std::strerror(systemError)));
    else
        setErrorString(QCoreApplication::translate("WholeFileWriter", "系统没有说明原因"));
    return false;
}
