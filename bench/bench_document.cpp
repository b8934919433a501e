// Reads hostile and large documents with the whole-document decoder and prints, for each, the
// time, the bytes read, the longest line held and the peak memory of a process that did nothing
// else (Linux: read from /proc). Then, in a shown main window, saves a window of 1,000,000
// readings as a document, opens it in a new window of a fresh program, and scrolls to its
// last row: time, file size and peak memory. Run offscreen.
//
// usage: bench_document              writes every case and reads each in a process of its own
//        bench_document CASE FILE    reads one case's file
//        bench_document open FILE    opens a saved window in a fresh main window

#include "app/mainwindow.h"
#include "exchange/documentcontroller.h"
#include "exchange/documentformat.h"
#include "exchange/documentreadings.h"
#include "exchange/wholefilewriter.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr qint64 Megabyte = 1 << 20;
constexpr int MillionReadings = 1'000'000;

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

// Plain readings as the instrument sends them, one a second.
void fill(MeasurementSession &session, int rows)
{
    for (int i = 0; i < rows; ++i)
        session.file(IncomingReading{QStringLiteral("2024/05/17 %1:%2:%3")
                                         .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(i % 60, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("60°"), uchar(20 + i % 8),
                                     ushort(800 + i * 37 % 150), ReadingSource::Instrument});
}

// A window of plain readings as the program writes it.
bool readings(const QString &path, int rows)
{
    MeasurementSession session;
    fill(session, rows);
    const ReadingsDocumentSource source(session.readings().state(), InstrumentInfo());
    WholeFileWriter file(path);
    return file.open(QIODevice::WriteOnly) && writeDocument(file, source).ok() && file.commit();
}

// make writes the case's file to the given path and tells whether that worked; name labels the
// printed row.
struct Case
{
    const char *name;
    std::function<bool(const QString &)> make;
};

const QList<Case> &cases()
{
    static const QList<Case> all{
        {"200 MB on one line, not a document",
         [](const QString &path) { return repeated(path, {}, "A", 200 * Megabyte); }},
        {"200 MB on one line after the magic",
         [](const QString &path) { return sparse(path, "Velmora document\t1", 200 * Megabyte); }},
        {"20 MB of 1000-column rows",
         [](const QString &path) {
             return repeated(path,
                             QByteArray(Header).replace("%1", "0") + "standard\t1000\t20000\n",
                             QByteArray(999, '\t') + '\n', 20 * Megabyte);
         }},
        {"20 MB of 1000-cell rows, five-column header",
         [](const QString &path) {
             return repeated(path,
                             QByteArray(Header).replace("%1", "20000") + "standard\t5\t20000\n",
                             QByteArray(999, '\t') + '\n', 20 * Megabyte);
         }},
        {"a 50 MB cell",
         [](const QString &path) {
             return sparse(path,
                           QByteArray(Header).replace("%1", "1") + "standard\t5\t1\nGloss0000\t",
                           50 * Megabyte);
         }},
        {"1.1 GB file",
         [](const QString &path) {
             return sparse(path, "Velmora document\t1\n", 1100 * Megabyte);
         }},
        {"65,535 readings", [](const QString &path) { return readings(path, 65535); }},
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

// Wall time and this thread's processor time, so that a figure taken while other programs share
// the processors still says what the work costs.
class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart()
    {
        wall.start();
        cpuStart = cpuSeconds();
    }
    QString figures() const
    {
        return QStringLiteral("%1 s (processor %2 s)")
            .arg(wall.nsecsElapsed() / 1e9, 0, 'f', 3)
            .arg(cpuSeconds() - cpuStart, 0, 'f', 3);
    }

private:
    static double cpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + now.tv_nsec / 1e9;
    }

    QElapsedTimer wall;
    double cpuStart = 0;
};

int openWindow(const QString &path)
{
    MainWindow window;
    window.resize(1400, 900);
    window.show();
    QApplication::processEvents();
    Stopwatch timer;
    const bool opened = window.findChild<DocumentController *>()->openPath(path);
    MdiChild *child = window.measurementArea().activeWindow();
    child->settle();
    QApplication::processEvents();
    std::printf("%-40s %s %6.0f MB peak, %lld rows  %s\n", "open in a new window, shown",
                qPrintable(timer.figures()), peakKilobytes() / 1024.0,
                qlonglong(child->session().readings().standardRows().size()),
                opened ? "" : "not opened");
    auto *table = child->findChild<QTableView *>(QStringLiteral("tableWidget"));
    timer.restart();
    table->scrollToBottom();
    table->viewport()->repaint();
    std::printf(
        "%-40s %s  last row %s\n", "scroll to the last row, painted", qPrintable(timer.figures()),
        qPrintable(table->model()->index(table->model()->rowCount() - 1, 0).data().toString()));
    return opened ? 0 : 1;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QStringLiteral("open"))
        return openWindow(arguments.at(2));
    if (arguments.size() == 3)
        return readCase(arguments.at(1).toInt(), arguments.at(2));

    QTemporaryDir folder;
    std::printf("%-44s %11s %9s %11s %11s %11s\n", "case", "file", "time", "read", "line held",
                "peak memory");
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
        reader.waitForFinished(-1);
        QFile::remove(path);
        if (reader.exitCode() != 0)
            return 1;
    }

    const QString path = folder.filePath(QStringLiteral("window.txt"));
    {
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        MdiChild *child = window.measurementArea().activeWindow();
        fill(child->session(), MillionReadings);
        child->settle();
        QApplication::processEvents();
        Stopwatch timer;
        const bool saved = window.findChild<DocumentController *>()->store(child, path);
        std::printf("\n%d readings, %.1f MB\n", MillionReadings,
                    QFileInfo(path).size() / double(Megabyte));
        std::printf("%-40s %s %6.0f MB peak  %s\n", "save from a shown window",
                    qPrintable(timer.figures()), peakKilobytes() / 1024.0,
                    saved ? "" : "not saved");
        std::fflush(stdout);
    }
    QProcess opener;
    opener.setProcessChannelMode(QProcess::ForwardedChannels);
    opener.start(app.applicationFilePath(), {QStringLiteral("open"), path});
    opener.waitForFinished(-1);
    std::printf("goals: a million readings save within 2 s and open within 3 s; the last row "
                "answers within 50 ms\n");
    return opener.exitCode();
}
