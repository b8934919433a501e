// The link from outside: an instrument peer on a pseudo-terminal writes to a shown main window.
//   delay: from a measurement frame's last byte written by the peer to its reading filed in the
//          window's table, at 5, 20 and 198.6 readings a second (the line's rate);
//   flood: random bytes written as fast as the program reads them: peak memory above the idle
//          program's, and how long calls posted to the GUI thread wait.
// usage: bench_link [delay] [flood] [--seconds N]   (both, 60 s of flood, by default)
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "app/mainwindow.h"
#include "link/replyreader.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <random>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// 29 bytes of 10 bits each at 57600 baud.
constexpr double WireReadingsPerSecond = 57600.0 / 10 / 29;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5))];
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Makes the peak resident size start again from the current one.
bool resetPeakRss()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Runs the event loop until done() or the deadline.
template <typename Done> bool runUntil(Done done, Clock::duration timeout)
{
    QTimer wake;
    wake.start(5);
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done() && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

struct Line
{
    int master = -1;
    int slave = -1;
    QString path;

    bool open()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return false;
        termios raw{};
        ::tcgetattr(master, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        path = QString::fromLocal8Bit(name);
        return true;
    }
    ~Line()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    bool writeAll(const QByteArray &bytes) const
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n =
                ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno != EINTR)
                return false;
            done += std::max<ssize_t>(n, 0);
        }
        return true;
    }
};

QByteArray measurementFrame(int gloss)
{
    QByteArray frame = QByteArray::fromHex("55C1001D0000") + QByteArray("VG-60", 5) +
                       QByteArray(5, '\0') + QByteArray::fromHex("2405170903073C17");
    frame.append(char(gloss & 0xFF));
    frame.append(char(gloss >> 8));
    frame.append(QByteArray::fromHex("FFFFFF"));
    return frame;
}

void liveDelay(MainWindow &window, const Line &line, double rate)
{
    // Enough readings for a p99, and six seconds at least.
    const int readings = std::max(100, int(rate * 6));
    // A reading counts as filed once its row is in the table the window shows.
    auto *table = window.findChild<QTableView *>(QStringLiteral("tableWidget"));
    std::vector<Clock::time_point> filed;
    filed.reserve(size_t(readings));
    const QMetaObject::Connection watch =
        QObject::connect(table->model(), &QAbstractItemModel::rowsInserted, table->model(),
                         [&](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 filed.push_back(Clock::now());
                         });

    std::vector<Clock::time_point> written(static_cast<size_t>(readings));
    std::atomic<bool> writerDone = false;
    std::thread writer([&] {
        const Clock::time_point start = Clock::now() + 100ms;
        const auto period = std::chrono::duration<double>(1.0 / rate);
        for (int i = 0; i < readings; ++i) {
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(period * i));
            line.writeAll(measurementFrame(800 + i % 150));
            written[size_t(i)] = Clock::now();
        }
        writerDone = true;
    });
    const bool complete = runUntil([&] { return writerDone && int(filed.size()) >= readings; },
                                   std::chrono::seconds(int(readings / rate) + 30));
    writer.join();
    QObject::disconnect(watch);

    std::vector<double> delays;
    for (size_t i = 0; i < std::min(filed.size(), written.size()); ++i)
        delays.push_back(ms(filed[i] - written[i]));
    std::printf("%7.1f /s | %8d | %10.2f | %8.2f | %8.2f%s\n", rate, readings,
                percentile(delays, 0.5), percentile(delays, 0.99),
                delays.empty() ? 0.0 : *std::max_element(delays.begin(), delays.end()),
                complete ? "" : "  (not all filed)");
}

void flood(MainWindow &window, const Line &line, int seconds)
{
    std::mt19937 random(1);
    QByteArray noise(1 << 20, '\0');
    for (char &byte : noise)
        byte = char(std::uniform_int_distribution<int>(0, 255)(random));

    runUntil([] { return false; }, 1s);
    const long idleKb = statusKb("VmRSS:");
    const bool peakReset = resetPeakRss();

    std::atomic<bool> stop = false;
    std::atomic<bool> writerDone = false;
    std::atomic<qint64> bytesWritten = 0;
    std::thread writer([&] {
        while (!stop) {
            if (!line.writeAll(noise))
                break;
            bytesWritten += noise.size();
        }
        writerDone = true;
    });
    // A call posted to the GUI thread every 20 ms, timed from posting to running.
    std::vector<double> waits;
    std::atomic<bool> probeDone = false;
    std::thread probe([&] {
        while (!stop) {
            const Clock::time_point posted = Clock::now();
            QMetaObject::invokeMethod(
                &window, [&waits, posted] { waits.push_back(ms(Clock::now() - posted)); },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(20ms);
        }
        probeDone = true;
    });

    const Clock::time_point start = Clock::now();
    runUntil([] { return false; }, std::chrono::seconds(seconds));
    const double elapsed = ms(Clock::now() - start) / 1000;
    stop = true;
    // The writer may wait in a full line; the window keeps reading until it is out.
    runUntil([&] { return writerDone && probeDone; }, 10s);
    writer.join();
    probe.join();
    runUntil([] { return false; }, 200ms);

    const long peakKb = statusKb("VmHWM:");
    const ReplyReader *reader = window.findChild<ReplyReader *>();
    std::printf("random bytes for %.0f s: %.1f MB written (%.1f MB/s), %.1f MB skipped\n", elapsed,
                bytesWritten / 1e6, bytesWritten / 1e6 / elapsed,
                reader ? reader->skippedBytes() / 1e6 : 0.0);
    std::printf("memory: idle %.1f MB, peak %.1f MB, %.1f MB above idle%s\n", idleKb / 1024.0,
                peakKb / 1024.0, (peakKb - idleKb) / 1024.0,
                peakReset ? "" : " (peak since start: /proc/self/clear_refs not writable)");
    std::printf("GUI-thread calls: %zu, wait median %.2f ms, p95 %.2f ms, max %.2f ms, over "
                "500 ms: %ld\n",
                waits.size(), percentile(waits, 0.5), percentile(waits, 0.95),
                waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end()),
                long(std::count_if(waits.begin(), waits.end(), [](double w) { return w > 500; })));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QStringList modes = app.arguments().mid(1);
    int seconds = 60;
    if (const qsizetype at = modes.indexOf(QStringLiteral("--seconds")); at >= 0) {
        seconds = modes.value(at + 1).toInt();
        modes.remove(at, 2);
    }
    if (modes.isEmpty())
        modes = {QStringLiteral("delay"), QStringLiteral("flood")};

    Line line;
    if (!line.open()) {
        std::fprintf(stderr, "bench_link: no pseudo-terminal\n");
        return 1;
    }
    MainWindow window;
    window.show();
    QMetaObject::invokeMethod(&window, "OpenSerialPort", Q_ARG(QString, line.path));
    // What the window writes (its connect frame) is read and forgotten.
    std::atomic<bool> quit = false;
    std::thread drain([&] {
        char sink[256];
        while (!quit) {
            pollfd fd{line.master, POLLIN, 0};
            if (::poll(&fd, 1, 50) > 0) [[maybe_unused]]
                const ssize_t ignored = ::read(line.master, sink, sizeof sink);
        }
    });
    runUntil([] { return false; }, 500ms);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

    if (modes.contains(QStringLiteral("delay"))) {
        std::printf("   rate    | readings | median ms  |  p99 ms  |  max ms   (last byte written "
                    "to row filed)\n");
        for (const double rate : {5.0, 20.0, WireReadingsPerSecond})
            liveDelay(window, line, rate);
    }
    if (modes.contains(QStringLiteral("flood")))
        flood(window, line, seconds);

    quit = true;
    drain.join();
    return 0;
}
