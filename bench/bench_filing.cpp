// How fast a shown measurement window files readings: the filing work per reading, a replay
// at the serial line's rate, peak memory, and a workbook's worth of readings back to back, up
// to the million readings one window holds.
// Run offscreen.

#include "measure/mdichild.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <qcustomplot.h>
#include <vector>

namespace {

// 29 bytes of 10 bits each at 57600 baud: 5.035 ms a frame, 198.6 readings a second.
constexpr qint64 FrameNs = 29LL * 10 * 1000000000 / 57600;
constexpr int ReplaySeconds = 3;

QElapsedTimer clock_;

qint64 nowNs()
{
    return clock_.nsecsElapsed();
}

double ms(qint64 ns)
{
    return ns / 1e6;
}

long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

template <typename T> T percentile(std::vector<T> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * (values.size() - 1) + 0.5));
    return values[index];
}

void file(MdiChild *child, int i)
{
    child->session().file(IncomingReading{QStringLiteral("2024/05/17 09:03:07"),
                                          QStringLiteral("60°"), 25, ushort(800 + (i * 37) % 150)});
}

// Notes the end of every paint of the window: a reading is on screen once a paint that
// follows a chart redraw including it has been flushed.
class ScreenWatch : public QObject
{
public:
    explicit ScreenWatch(QWidget *window) { window->installEventFilter(this); }

    struct Paint
    {
        qint64 end;
        int readingsDrawn;
    };
    std::vector<Paint> paints;
    // Readings contained in the chart's latest redraw, kept up to date by the replay.
    int readingsDrawn = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        const int drawn = readingsDrawn;
        const bool handled = watched->event(event);
        paints.push_back({nowNs(), drawn});
        return handled;
    }
};

// Runs the event loop until the window has been painted once more.
void drain(ScreenWatch &watch)
{
    const size_t paints = watch.paints.size();
    const qint64 deadline = nowNs() + 5000000000LL;
    while (watch.paints.size() == paints && nowNs() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

struct Replay
{
    qint64 maxLateNs = 0;
    qint64 maxLatencyNs = 0;
    qint64 p99LatencyNs = 0;
    int readings = 0;
    int unseen = 0;
};

Replay replayAtWireRate(MdiChild *child, QCustomPlot *plot, ScreenWatch &watch)
{
    const int total = int(ReplaySeconds * 1000000000LL / FrameNs);
    std::vector<qint64> due(total), filedAt(total), seenAt(total, -1);
    int filed = 0;
    watch.readingsDrawn = 0;
    QObject::connect(plot, &QCustomPlot::beforeReplot, plot, [&] { watch.readingsDrawn = filed; });
    watch.paints.clear();
    size_t paintsSeen = 0;
    int shown = 0;
    auto markSeen = [&] {
        for (; paintsSeen < watch.paints.size(); ++paintsSeen) {
            for (; shown < watch.paints[paintsSeen].readingsDrawn; ++shown)
                seenAt[shown] = watch.paints[paintsSeen].end;
        }
    };

    const qint64 start = nowNs() + 20000000;
    for (int i = 0; i < total; ++i)
        due[i] = start + i * FrameNs;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        markSeen();
        while (filed < total && due[filed] <= nowNs()) {
            filedAt[filed] = nowNs();
            file(child, filed);
            ++filed;
        }
        if (filed < total)
            timer.start(int(std::max<qint64>(0, (due[filed] - nowNs()) / 1000000)));
    });
    timer.start(20);
    while (filed < total)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 settleEnd = nowNs() + 500000000;
    while (nowNs() < settleEnd) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        markSeen();
    }
    QObject::disconnect(plot, &QCustomPlot::beforeReplot, plot, nullptr);

    Replay result;
    result.readings = total;
    std::vector<qint64> latencies;
    for (int i = 0; i < total; ++i) {
        result.maxLateNs = std::max(result.maxLateNs, filedAt[i] - due[i]);
        if (seenAt[i] < 0) {
            ++result.unseen;
            continue;
        }
        latencies.push_back(seenAt[i] - due[i]);
    }
    if (!latencies.empty()) {
        result.maxLatencyNs = *std::max_element(latencies.begin(), latencies.end());
        result.p99LatencyNs = percentile(latencies, 0.99);
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    clock_.start();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("%8s | %12s | %12s | %9s | %10s | %10s | %7s | %10s\n", "rows", "fill ms",
                "filing med", "p90", "late max", "shown max", "p99", "peak RSS");
    std::printf("%8s | %12s | %12s | %9s | %10s | %10s | %7s | %10s\n", "", "(+settle,paint)", "ms",
                "ms", "ms", "ms", "ms", "MB");

    for (int rows : {1000, 10000, 65536, 1000000}) {
        auto *child = new MdiChild(nullptr);
        child->resize(1280, 900);
        child->show();
        ScreenWatch watch(child);
        drain(watch);
        auto *plot = child->findChild<QCustomPlot *>(QStringLiteral("widget"));

        // A workbook's worth of readings in one go, as the import replays them.
        const qint64 fillStart = nowNs();
        for (int i = 0; i < rows; ++i)
            file(child, i);
        child->settle();
        drain(watch);
        const qint64 fillNs = nowNs() - fillStart;

        // One reading at a time with the event loop idle in between; the redraw is not timed.
        std::vector<qint64> filing;
        for (int i = 0; i < 200; ++i) {
            const qint64 t = nowNs();
            file(child, rows + i);
            child->settle();
            filing.push_back(nowNs() - t);
            drain(watch);
        }

        const Replay replay = replayAtWireRate(child, plot, watch);
        std::printf("%8d | %12.1f | %12.3f | %9.3f | %10.2f | %10.1f | %7.1f | %10.1f\n", rows,
                    ms(fillNs), ms(percentile(filing, 0.5)), ms(percentile(filing, 0.9)),
                    ms(replay.maxLateNs), ms(replay.maxLatencyNs), ms(replay.p99LatencyNs),
                    peakRssKb() / 1024.0);
        // An accessibility client attaches asynchronously, so this is read once work has run.
        std::printf("         accessibility %s\n", QAccessible::isActive() ? "active" : "inactive");
        if (replay.unseen)
            std::printf("         %d of %d replayed readings never reached the screen\n",
                        replay.unseen, replay.readings);
        std::fflush(stdout);
        child->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("replay: %d readings at %.1f a second; late = filed after its frame arrived, "
                "shown = painted after its frame arrived\n",
                int(ReplaySeconds * 1000000000LL / FrameNs), 1e9 / FrameNs);
    return 0;
}
