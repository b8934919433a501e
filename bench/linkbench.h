#pragma once

// What the link benchmarks share: a pseudo-terminal whose far end plays the instrument, the
// streams it writes, and the figures printed about them.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <random>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace linkbench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// 29 bytes of 10 bits each at 57600 baud.
constexpr double WireReadingsPerSecond = 57600.0 / 10 / 29;

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5))];
}

inline long statusKb(const char *field)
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
inline bool resetPeakRss()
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

inline QByteArray measurementFrame(int gloss)
{
    QByteArray frame = QByteArray::fromHex("55C1001D0000") + QByteArray("VG-60", 5) +
                       QByteArray(5, '\0') + QByteArray::fromHex("2405170903073C17");
    frame.append(char(gloss & 0xFF));
    frame.append(char(gloss >> 8));
    frame.append(QByteArray::fromHex("FFFFFF"));
    return frame;
}

// Enough readings at rate for a p99, and six seconds at least.
inline int readingsAt(double rate)
{
    return std::max(100, int(rate * 6));
}

// Writes readingsAt(rate) measurement frames at rate from another thread while the event loop
// runs, then prints one row of delays: from each frame's last byte written to the moment the
// caller's receiver stamped its reading into arrived.
inline void streamReadings(const Line &line, double rate,
                           const std::vector<Clock::time_point> &arrived)
{
    const int readings = readingsAt(rate);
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
    const bool complete = runUntil([&] { return writerDone && int(arrived.size()) >= readings; },
                                   std::chrono::seconds(int(readings / rate) + 30));
    writer.join();

    std::vector<double> delays;
    for (size_t i = 0; i < std::min(arrived.size(), written.size()); ++i)
        delays.push_back(ms(arrived[i] - written[i]));
    std::printf("%7.1f /s | %8d | %10.2f | %8.2f | %8.2f%s\n", rate, readings,
                percentile(delays, 0.5), percentile(delays, 0.99),
                delays.empty() ? 0.0 : *std::max_element(delays.begin(), delays.end()),
                complete ? "" : "  (not all arrived)");
}

// Writes random bytes as fast as the program reads them for the given seconds, and prints the
// peak memory above the idle program's and how long calls posted to the GUI thread (to context)
// waited. skippedBytes: what the program's reader skipped in all.
inline void floodLine(QObject *context, const Line &line, int seconds,
                      const std::function<qint64()> &skippedBytes)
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
                context, [&waits, posted] { waits.push_back(ms(Clock::now() - posted)); },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(20ms);
        }
        probeDone = true;
    });

    const Clock::time_point start = Clock::now();
    runUntil([] { return false; }, std::chrono::seconds(seconds));
    const double elapsed = ms(Clock::now() - start) / 1000;
    stop = true;
    // The writer may wait in a full line; the program keeps reading until it is out.
    runUntil([&] { return writerDone && probeDone; }, 10s);
    writer.join();
    probe.join();
    runUntil([] { return false; }, 200ms);

    const long peakKb = statusKb("VmHWM:");
    std::printf("random bytes for %.0f s: %.1f MB written (%.1f MB/s), %.1f MB skipped\n", elapsed,
                bytesWritten / 1e6, bytesWritten / 1e6 / elapsed, skippedBytes() / 1e6);
    std::printf("memory: idle %.1f MB, peak %.1f MB, %.1f MB above idle%s\n", idleKb / 1024.0,
                peakKb / 1024.0, (peakKb - idleKb) / 1024.0,
                peakReset ? "" : " (peak since start: /proc/self/clear_refs not writable)");
    std::printf("GUI-thread calls: %zu, wait median %.2f ms, p95 %.2f ms, max %.2f ms, over "
                "500 ms: %ld\n",
                waits.size(), percentile(waits, 0.5), percentile(waits, 0.95),
                waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end()),
                long(std::count_if(waits.begin(), waits.end(), [](double w) { return w > 500; })));
}

// Reads and forgets what the program writes to the line (its commands) until stopped.
class Drain
{
public:
    explicit Drain(const Line &line)
        : thread([this, &line] {
              char sink[256];
              while (!quit) {
                  pollfd fd{line.master, POLLIN, 0};
                  if (::poll(&fd, 1, 50) > 0) [[maybe_unused]]
                      const ssize_t ignored = ::read(line.master, sink, sizeof sink);
              }
          })
    {}
    ~Drain()
    {
        quit = true;
        thread.join();
    }

private:
    std::atomic<bool> quit = false;
    std::thread thread;
};

// The modes named on the command line, delay and flood by default, and --seconds N of flood.
struct Modes
{
    QStringList names;
    int seconds = 60;

    explicit Modes(QStringList arguments)
    {
        names = std::move(arguments);
        if (const qsizetype at = names.indexOf(QStringLiteral("--seconds")); at >= 0) {
            seconds = names.value(at + 1).toInt();
            names.remove(at, 2);
        }
        if (names.isEmpty())
            names = {QStringLiteral("delay"), QStringLiteral("flood")};
    }
    bool has(const char *mode) const { return names.contains(QLatin1String(mode)); }
};

inline void printDelayHeading(const char *arrival)
{
    std::printf("   rate    | readings | median ms  |  p99 ms  |  max ms   (last byte written "
                "to %s)\n",
                arrival);
}

} // namespace linkbench
