#pragma once

#include <QIODevice>
#include <QSaveFile>

// A file that appears whole or not at all, with the system's own reason when it cannot be
// written. QSaveFile alone buffers writes and ignores a failure to flush that buffer at its
// commit (a full disk then commits a cut-off file and reports success), and hands a short
// write to its caller without an error (the reason then reads "Unknown error"). Here every
// write goes to the system at once and is repeated until all of it is written or the system
// says why not; errorString() keeps that reason.
class WholeFileWriter : public QIODevice
{
public:
    explicit WholeFileWriter(const QString &path);

    // WriteOnly, with Text for the platform's line ends.
    bool open(OpenMode mode) override;
    // Puts what was written in place of the file; after any failure, leaves the file as it was.
    bool commit();
    bool failed() const { return broken; }

    // Random access passes through, so that a zip writer can go back to a local header.
    bool isSequential() const override { return false; }
    bool seek(qint64 position) override;
    qint64 size() const override;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int systemError);

    QSaveFile file;
    bool broken = false;
};
