// The instrument link alone, without a window, on the streams bench_link writes to the window.
//   delay: from a measurement frame's last byte written by the peer to the link's reading event,
//          at 5, 20 and 198.6 readings a second (the line's rate);
//   flood: random bytes written as fast as the link reads them: peak memory above the idle
//          program's, and how long calls posted to the event loop's thread wait.
// usage: bench_instrumentlink [delay] [flood] [--seconds N]   (both, 60 s of flood, by default)

#include "linkbench.h"

#include "link/instrumentlink.h"
#include "link/replyreader.h"

#include <QCoreApplication>

using namespace linkbench;

namespace {

void liveDelay(InstrumentLink &link, const Line &line, double rate)
{
    std::vector<Clock::time_point> told;
    told.reserve(size_t(readingsAt(rate)));
    const QMetaObject::Connection watch = QObject::connect(
        &link, &InstrumentLink::readingReceived, &link, [&] { told.push_back(Clock::now()); });
    streamReadings(line, rate, told);
    QObject::disconnect(watch);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Modes modes(app.arguments().mid(1));

    Line line;
    if (!line.open()) {
        std::fprintf(stderr, "bench_instrumentlink: no pseudo-terminal\n");
        return 1;
    }
    InstrumentLink link;
    link.openPort(line.path);
    if (!link.isOpen()) {
        std::fprintf(stderr, "bench_instrumentlink: %s did not open\n", qPrintable(line.path));
        return 1;
    }
    const Drain drain(line);
    runUntil([] { return false; }, 500ms);

    if (modes.has("delay")) {
        printDelayHeading("reading event");
        for (const double rate : {5.0, 20.0, WireReadingsPerSecond})
            liveDelay(link, line, rate);
    }
    if (modes.has("flood"))
        floodLine(&link, line, modes.seconds,
                  [&link] { return link.replyReader().skippedBytes(); });
    return 0;
}
