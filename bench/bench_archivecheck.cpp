// The page check of a large archive when it opens: how long SQLite's quick_check takes over a
// file of a million readings, and that opening the archive returns at once and takes the first
// reading while the check runs beside it. Real files on this disk; run offscreen.
//
//   bench_archivecheck [READINGS]   the archive's size, 1,000,000 readings unless given

#include "archivebench.h"

#include "archive/archivesalvage.h"
#include "archive/readingarchive.h"
#include "archive/sessionjournal.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void fill(const QString &path, int readings)
{
    ReadingArchive archive(path);
    constexpr int PerSession = 10000;
    for (int session = 0; session * PerSession < readings; ++session) {
        SessionJournal journal(archive);
        WindowReadings record;
        for (int i = 0; i < PerSession && session * PerSession + i < readings; ++i) {
            const Filing filing = record.file(reading(i), MeasuringMode::Plain, 2);
            journal.readingFiled(record, filing, MeasuringMode::Plain);
            if (i % 1000 == 999)
                archive.flush();
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    clock_.start();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int readings = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/bench-check-XXXXXX"));
    if (!folder.isValid())
        return 1;
    const QString path = folder.filePath(QStringLiteral("archive.sqlite"));
    const qint64 fillStart = clock_.nsecsElapsed();
    fill(path, readings);
    std::printf("archive of %d readings written in %.1f s: %.1f MB\n", readings,
                msSince(fillStart) / 1000, QFileInfo(path).size() / 1e6);

    // The check alone, on a file the page cache has just seen, as at a start after a run.
    bool failed = false;
    qint64 start = clock_.nsecsElapsed();
    const QString damage = quickCheckArchive(path, QStringLiteral("bench-check"), &failed);
    std::printf("quick_check alone: %.0f ms (%s)\n", msSince(start),
                failed             ? "could not run"
                : damage.isEmpty() ? "sound"
                                   : "damaged");

    // Opening: the constructor returns, a reading is filed and committed, and the check
    // reports later.
    start = clock_.nsecsElapsed();
    ReadingArchive archive(path);
    const double opened = msSince(start);
    const bool checking = archive.isChecking();
    SessionJournal journal(archive);
    WindowReadings record;
    const Filing filing = record.file(reading(0), MeasuringMode::Plain, 2);
    journal.readingFiled(record, filing, MeasuringMode::Plain);
    archive.flush();
    const double firstReading = msSince(start);
    QEventLoop loop;
    QObject::connect(&archive, &ReadingArchive::checkFinished, &loop, &QEventLoop::quit);
    if (archive.isChecking())
        loop.exec();
    std::printf("opening returned in %.1f ms (check %s), first reading committed at %.1f ms,"
                " check beside the program done at %.0f ms (goal: the first reading within"
                " 100 ms)\n",
                opened, checking ? "beside the program" : "done at once", firstReading,
                msSince(start));
    return 0;
}
