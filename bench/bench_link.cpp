// The link from outside: an instrument peer on a pseudo-terminal writes to a shown main window.
//   delay: from a measurement frame's last byte written by the peer to its reading filed in the
//          window's table, at 5, 20 and 198.6 readings a second (the line's rate);
//   flood: random bytes written as fast as the program reads them: peak memory above the idle
//          program's, and how long calls posted to the GUI thread wait.
// usage: bench_link [delay] [flood] [--seconds N]   (both, 60 s of flood, by default)
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "linkbench.h"

#include "app/mainwindow.h"
#include "link/instrumentlink.h"
#include "link/replyreader.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QStandardPaths>
#include <QTableView>

using namespace linkbench;

namespace {

void liveDelay(MainWindow &window, const Line &line, double rate)
{
    // A reading counts as filed once its row is in the table the window shows.
    auto *table = window.findChild<QTableView *>(QStringLiteral("tableWidget"));
    std::vector<Clock::time_point> filed;
    filed.reserve(size_t(readingsAt(rate)));
    const QMetaObject::Connection watch =
        QObject::connect(table->model(), &QAbstractItemModel::rowsInserted, table->model(),
                         [&](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 filed.push_back(Clock::now());
                         });
    streamReadings(line, rate, filed);
    QObject::disconnect(watch);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const Modes modes(app.arguments().mid(1));

    Line line;
    if (!line.open()) {
        std::fprintf(stderr, "bench_link: no pseudo-terminal\n");
        return 1;
    }
    MainWindow window;
    window.show();
    window.findChild<InstrumentLink *>()->openPort(line.path);
    const Drain drain(line);
    runUntil([] { return false; }, 500ms);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

    if (modes.has("delay")) {
        printDelayHeading("row filed");
        for (const double rate : {5.0, 20.0, WireReadingsPerSecond})
            liveDelay(window, line, rate);
    }
    if (modes.has("flood")) {
        const ReplyReader *reader = window.findChild<ReplyReader *>();
        floodLine(&window, line, modes.seconds,
                  [reader] { return reader ? reader->skippedBytes() : 0; });
    }
    return 0;
}
