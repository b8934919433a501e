// The lab server uploader against a throw-away PostgreSQL 15 cluster on this machine (started
// with tools/pgcluster.sh, removed at the end): a backlog of 65,536 readings cleared, as
// readings a second and in all; then two stations filing at the wire's full rate, 198.6
// readings a second each, whose backlog must not grow. Run offscreen.
//
//   bench_upload [SECONDS]   the two stations' run, 60 s unless given

#include "archivebench.h"
#include "benchcluster.h"

#include "archive/readingarchive.h"
#include "archive/serversettings.h"
#include "archive/serveruploader.h"
#include "archive/sessionjournal.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr double WireRate = 198.6;

// A station: its own archive, and one window's journal filing into it.
struct Station
{
    explicit Station(const QString &path) : archive(path), journal(archive) {}

    // The running count picks the reading, and the Filing that the window's readings return is
    // what the journal is handed, so the two calls must stay in this order.
    void file()
    {
        const Filing filing = readings.file(reading(filed), MeasuringMode::Standard, 2);
        journal.readingFiled(readings, filing, MeasuringMode::Standard);
        ++filed;
    }

    // Declared before the journal, which is constructed from it: members are built in this order
    // and destroyed in reverse.
    ReadingArchive archive;
    SessionJournal journal;
    WindowReadings readings;
    int filed = 0;
};

// Waits by running the event loop rather than sleeping, so timers and queued signals on this
// thread are still served.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A pending count of 0 is accepted only once the uploader has reported and is online. The timeout
// is checked between 5 ms turns, so the wait can overrun it slightly.
bool waitUntilUploaded(ServerUploader &uploader, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!(uploader.hasReported() && uploader.isOnline() && uploader.pending() == 0)) {
        if (waited.elapsed() > timeoutMs)
            return false;
        runFor(5);
    }
    return true;
}

void benchBacklog(const QString &folder, const ServerSettings &settings)
{
    constexpr int Backlog = 65536;
    Station station(folder + QStringLiteral("/backlog.sqlite"));
    for (int i = 0; i < Backlog; ++i) {
        station.file();
        if (i % 1000 == 999)
            station.archive.flush();
    }
    station.archive.flush();
    const qint64 start = clock_.nsecsElapsed();
    auto uploader = std::make_unique<ServerUploader>(station.archive, settings);
    if (!waitUntilUploaded(*uploader, 600000)) {
        std::printf("backlog: not cleared: %s\n", qPrintable(uploader->problem()));
        return;
    }
    const double seconds = msSince(start) / 1000;
    std::printf("backlog of %d readings cleared in %.2f s: %.0f readings/s"
                " (goals: <= 30 s, >= 2,000 readings/s)\n",
                Backlog, seconds, Backlog / seconds);
    uploader.reset();

    // The marks lost, as after a crash between the server's commit and the station's: every
    // reading goes again and the server compares each with the one it holds.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "marks");
        db.setDatabaseName(station.archive.path());
        db.open();
        QSqlQuery(db).exec(
            QStringLiteral("UPDATE sessions SET uploaded_seq = 0, uploaded_revision = -1"));
        db.close();
    }
    QSqlDatabase::removeDatabase("marks");
    const qint64 again = clock_.nsecsElapsed();
    ServerUploader repeat(station.archive, settings);
    if (!waitUntilUploaded(repeat, 600000) || !repeat.conflicts().isEmpty()) {
        std::printf("backlog sent again: not cleared\n");
        return;
    }
    const double repeated = msSince(again) / 1000;
    std::printf("the same backlog sent again, each reading compared: %.2f s, %.0f readings/s\n",
                repeated, Backlog / repeated);
}

void benchTwoStations(const QString &folder, const ServerSettings &settings, int seconds)
{
    Station first(folder + QStringLiteral("/first.sqlite"));
    Station second(folder + QStringLiteral("/second.sqlite"));
    ServerUploader firstUploader(first.archive, settings);
    ServerUploader secondUploader(second.archive, settings);

    // Readings due by the wire's clock are filed on each turn of the event loop; the journal
    // commits them before the loop waits, as in the program.
    QElapsedTimer wire;
    wire.start();
    QTimer filing;
    filing.setTimerType(Qt::PreciseTimer);
    QObject::connect(&filing, &QTimer::timeout, [&] {
        const int due = int(wire.elapsed() * WireRate / 1000);
        while (first.filed < due) {
            first.file();
            second.file();
        }
    });
    filing.start(5);
    std::printf("two stations at %.1f readings/s each for %d s; readings waiting, per second:\n",
                WireRate, seconds);
    qint64 worst = 0;
    qint64 firstHalfWorst = 0;
    for (int second_ = 1; second_ <= seconds; ++second_) {
        runFor(1000);
        const qint64 waiting = std::max(firstUploader.pending(), secondUploader.pending());
        worst = std::max(worst, waiting);
        if (second_ <= seconds / 2)
            firstHalfWorst = std::max(firstHalfWorst, waiting);
        std::printf("%s%lld", second_ == 1 ? "  " : " ", static_cast<long long>(waiting));
        std::fflush(stdout);
    }
    filing.stop();
    std::printf("\n  filed %d each; most waiting: %lld (first half %lld); online %s/%s\n",
                first.filed, static_cast<long long>(worst), static_cast<long long>(firstHalfWorst),
                firstUploader.isOnline() ? "yes" : "no", secondUploader.isOnline() ? "yes" : "no");
    const bool caughtUp =
        waitUntilUploaded(firstUploader, 30000) && waitUntilUploaded(secondUploader, 30000);
    std::printf("  after the stream: %s\n", caughtUp ? "both backlogs at 0" : "a backlog is left");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    clock_.start();
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    QTemporaryDir folder;
    BenchCluster cluster;
    if (!cluster.start(folder.path())) {
        std::printf("cannot start a PostgreSQL cluster\n");
        return 1;
    }
    benchBacklog(folder.path(), cluster.settings);
    benchTwoStations(folder.path(), cluster.settings, seconds);
    return 0;
}
