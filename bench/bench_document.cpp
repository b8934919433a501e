// Reads hostile and large documents with the document decoder and prints, for each, the time,
// the bytes read, the longest line held and the peak memory of a process that did nothing else
// (Linux: read from /proc).
//
// usage: bench_document              writes every case and reads each in a process of its own
//        bench_document CASE FILE    reads one case's file

#include "exchange/documentformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr qint64 Megabyte = 1 << 20;

// Each case replaces %1 with its own number and appends the table line and rows it needs.
const QByteArray Header =
    "Velmora document\t1\ncounters\t%1\t0\t0\nreference\t-1\nstandardGloss\t0\n";

bool writeFile(const QString &path, const std::function<bool(QFile &)> &body)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && body(file);
}

// Runs of zero bytes are left as holes: the files cost no disk space.
bool sparse(const QString &path, const QByteArray &head, qint64 size)
{
    // resize() sets the total size, head included, and everything after head reads as zero bytes
    // without a line end.
    return writeFile(
        path, [&](QFile &file) { return file.write(head) == head.size() && file.resize(size); });
}

// Writes whole blocks until size is reached, so the file can run past it by up to a block. line
// must not be empty, or the block would never fill.
bool repeated(const QString &path, const QByteArray &head, const QByteArray &line, qint64 size)
{
    return writeFile(path, [&](QFile &file) {
        if (file.write(head) != head.size())
            return false;
        QByteArray block;
        // A 1000-byte line gives 1049 lines or 1,049,000 bytes, the first multiple not below
        // 1,048,576.
        while (block.size() < Megabyte)
            block += line;
        while (file.size() < size) {
            if (file.write(block) != block.size())
                return false;
        }
        return true;
    });
}

// A window of plain readings as the program writes it.
bool readings(const QString &path, int rows)
{
    // rows must be at least 1: the reference row is rows - 1, and the sample row is built from the
    // last standard row.
    DocumentContent content;
    content.plainCount = quint16(rows);
    content.standard.columns = StandardColumnCount;
    content.sample.columns = SampleColumnCount;
    content.referenceRow = rows - 1;
    content.standardGloss = 862;
    for (int r = 0; r < rows; ++r) {
        // Pads to four digits and no further: row 7 is Gloss0007, row 12345 is Gloss12345.
        const QString name = QStringLiteral("Gloss%1").arg(r, 4, 10, QLatin1Char('0'));
        content.standard.rows.append({name, QStringLiteral("2024/05/17 09:03:07"),
                                      QStringLiteral("60°"), QStringLiteral("25"),
                                      QStringLiteral("86.2")});
        // Keys are 16 bits wide, so with 1,048,576 rows they run through 0 to 65,535 sixteen
        // times.
        content.chart.append(DocumentPoint{quint16(r), 86});
    }
    // The single sample row is the last standard row with one empty cell added, for the sample
    // table's extra column.
    content.sample.rows.append(content.standard.rows.last() + DocumentRow{DocumentCell()});
    const QByteArray bytes = encodeDocument(content).toUtf8();
    return writeFile(path, [&](QFile &file) { return file.write(bytes) == bytes.size(); });
}

// make writes the case's file to the given path and tells whether that worked; name labels the
// printed row.
struct Case
{
    const char *name;
    std::function<bool(const QString &)> make;
};

// The position in this list is what the parent process passes to its child, so both must see the
// same order.
const QList<Case> &cases()
{
    static const QList<Case> all{
        {"200 MB on one line, not a document",
         [](const QString &path) { return repeated(path, {}, "A", 200 * Megabyte); }},
        {"200 MB on one line after the magic",
         [](const QString &path) { return sparse(path, "Velmora document\t1", 200 * Megabyte); }},
        {"20 MB of 1000-column rows",
         [](const QString &path) {
             // Header is copied because replace() works in place. Twenty blocks of 1049 lines make
             // 20,980 rows here.
             return repeated(path,
                             QByteArray(Header).replace("%1", "0") + "standard\t1000\t20000\n",
                             QByteArray(999, '\t') + '\n', 20 * Megabyte);
         }},
        {"20 MB of 1000-cell rows, five-column header",
         [](const QString &path) {
             return repeated(path, QByteArray(Header).replace("%1", "0") + "standard\t5\t20000\n",
                             QByteArray(999, '\t') + '\n', 20 * Megabyte);
         }},
        {"a 50 MB cell",
         [](const QString &path) {
             // The cell after the tab is never closed: zero bytes run to the end of the file with
             // no tab or newline.
             return sparse(path,
                           QByteArray(Header).replace("%1", "1") + "standard\t5\t1\nGloss0000\t",
                           50 * Megabyte);
         }},
        {"300 MB file",
         [](const QString &path) { return sparse(path, "Velmora document\t1\n", 300 * Megabyte); }},
        {"65,535 readings", [](const QString &path) { return readings(path, 65535); }},
        {"1,048,576 readings, the row limit",
         [](const QString &path) { return readings(path, 1 << 20); }},
    };
    return all;
}

// The process's own high-water mark of resident memory, which unlike getrusage() does not
// carry over the peak of the process that started it.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // Reads until an empty result, which only the end gives, since a blank line still holds its
    // newline. Files in /proc report a size of 0, so their size cannot guide the loop.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // A line such as "VmHWM:   12345 kB" yields 12345.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Returns 1 only if the file cannot be opened. A document the decoder refuses is a result like any
// other: its error is printed and the exit code stays 0.
int readCase(int index, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 1;
    QElapsedTimer timer;
    timer.start();
    const DecodedDocument decoded = readDocument(file);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-44s %8.1f MB %7.3f s %8.2f MB %8.2f MB %8.0f MB  %s\n", cases().at(index).name,
                file.size() / double(Megabyte), seconds, decoded.bytesRead / double(Megabyte),
                decoded.longestLine / double(Megabyte), peakKilobytes() / 1024.0,
                decoded.ok() ? "loaded" : qPrintable(decoded.error));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The program's own name is the first argument, so CASE and FILE make three.
    if (arguments.size() == 3)
        return readCase(arguments.at(1).toInt(), arguments.at(2));

    QTemporaryDir folder;
    std::printf("%-44s %11s %9s %11s %11s %11s\n", "case", "file", "time", "read", "line held",
                "peak memory");
    // The children write to the same output. Without the flush, a redirected heading would stay in
    // this process's buffer and come out after their rows.
    std::fflush(stdout);
    for (int i = 0; i < cases().size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("case%1.txt").arg(i));
        if (!cases().at(i).make(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedChannels);
        reader.start(app.applicationFilePath(), {QString::number(i), path});
        // Waits without a time limit, so cases run one after another and do not disturb each
        // other's times.
        reader.waitForFinished(-1);
        // Removed at once, so that no more than one case's file takes up space.
        QFile::remove(path);
        if (reader.exitCode() != 0)
            return 1;
    }
    return 0;
}
