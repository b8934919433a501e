// What the reading archive costs: a durable commit per filed reading, a large session restored,
// and the history of a large archive listed. Real files in a temporary folder on this disk,
// WAL with synchronous=FULL. Run offscreen.

#include "archivebench.h"

#include "archive/historydialog.h"
#include "archive/readingarchive.h"
#include "archive/sessionjournal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A standard, then samples judged against it, as an inspector measures.
MeasuringMode modeOf(int i)
{
    // Rows 0, 50, 100 and so on are standards; the 49 after each are samples.
    return i % 50 == 0 ? MeasuringMode::Standard : MeasuringMode::Sample;
}

// The window's readings take the reading first, because the journal records it from the Filing
// that file() returns.
void fileInto(WindowReadings &readings, SessionJournal &journal, int i)
{
    const MeasuringMode mode = modeOf(i);
    const Filing filing = readings.file(reading(i), mode, 2);
    journal.readingFiled(readings, filing, mode);
}

// The filing of one reading with its commit, one at a time, at a given size of the session.
void benchFiling(const QString &folder)
{
    std::printf("a bare durable commit on this disk: median %.3f ms\n", bareCommitMs(folder));
    ReadingArchive archive(folder + QStringLiteral("/filing.sqlite"));
    SessionJournal journal(archive);
    WindowReadings readings;
    int i = 0;
    std::printf("%8s | %12s | %9s | %9s\n", "rows", "file+commit", "p90", "max");
    for (int rows : {1000, 10000, 65536}) {
        // i runs on across the sizes: after 1000 rows and 200 timed ones, the next fill goes from
        // 1200 to 10000.
        for (; i < rows; ++i)
            fileInto(readings, journal, i);
        // Writes out the backlog of the fill, so that the first timed flush pays for one reading
        // only.
        archive.flush();
        std::vector<double> costs;
        for (int n = 0; n < 200; ++n, ++i) {
            const qint64 start = clock_.nsecsElapsed();
            fileInto(readings, journal, i);
            archive.flush();
            costs.push_back(msSince(start));
        }
        // rows is the size when timing began; the 200 timed readings take the session to rows +
        // 200.
        std::printf("%8d | %9.3f ms | %6.3f ms | %6.3f ms\n", rows, percentile(costs, 0.5),
                    percentile(costs, 0.9), *std::max_element(costs.begin(), costs.end()));
    }
}

void benchRestore(const QString &folder)
{
    const QString path = folder + QStringLiteral("/restore.sqlite");
    {
        // The scope destroys readings, journal and archive in that order, so the archive outlives
        // its journal and is closed before the file is opened again below.
        ReadingArchive archive(path);
        SessionJournal journal(archive);
        WindowReadings readings;
        for (int i = 0; i < 65536; ++i) {
            const Filing filing = readings.file(reading(i), MeasuringMode::Plain, 2);
            journal.readingFiled(readings, filing, MeasuringMode::Plain);
        }
    }
    ReadingArchive archive(path);
    QString error;
    // Starts after the archive is open, so opening it is not part of the restore time.
    const qint64 start = clock_.nsecsElapsed();
    const std::optional<RestoredSession> restored = archive.restoreSession(1, &error);
    // A failed restore still prints its time, with -1 as the row count.
    std::printf("restore of a 65,536-row session from the archive: %.1f ms (%lld rows)\n",
                msSince(start), restored ? qint64(restored->state.standard.size()) : -1);
}

void benchHistory(const QString &folder)
{
    const QString path = folder + QStringLiteral("/history.sqlite");
    const qint64 fillStart = clock_.nsecsElapsed();
    {
        ReadingArchive archive(path);
        for (int session = 0; session < 1000; ++session) {
            // Each session gets its own journal and empty readings, and its rows count from 0
            // again.
            SessionJournal journal(archive);
            journal.instrumentChanged(
                InstrumentInfo{"VG-60", QStringLiteral("VM%1").arg(session), "60°", "Gs"});
            WindowReadings readings;
            for (int i = 0; i < 1000; ++i)
                fileInto(readings, journal, i);
        }
    }
    std::printf("history: 1,000 sessions of 1,000 readings written in %.1f s\n",
                msSince(fillStart) / 1000);

    const qint64 start = clock_.nsecsElapsed();
    ReadingArchive archive(path);
    // Both marks count from the same start, so the listing alone is their difference: opened at 5
    // ms and listed at 30 ms gives 25 ms.
    const double opened = msSince(start);
    HistoryDialog dialog(archive, nullptr);
    const double listed = msSince(start);
    dialog.show();
    // Lets the shown dialog handle its pending events before the total is taken.
    QCoreApplication::processEvents();
    std::printf("history: %d sessions shown in %.1f ms (archive opened %.1f ms, listed %.1f ms)\n",
                dialog.findChild<QTableView *>()->model()->rowCount(), msSince(start), opened,
                listed - opened);
}

} // namespace

int main(int argc, char *argv[])
{
    // QApplication picks its platform when constructed, so the variable has to be set before that;
    // a value already given wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    clock_.start();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Under the current directory, since a system's temporary folder may live in memory, where a
    // durable commit costs next to nothing.
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/bench-archive-XXXXXX"));
    if (!folder.isValid())
        return 1;
    std::printf("archive files in %s\n", qPrintable(folder.path()));
    benchFiling(folder.path());
    benchRestore(folder.path());
    benchHistory(folder.path());
    return 0;
}
