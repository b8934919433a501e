// The archive as the program uses it, in a shown main window: filing a reading with its durable
// commit at 65,536 rows, a stream at the serial line's rate, a 65,536-row Excel import with and
// without archiving, and a 65,536-row session restored into a window. Real files in a folder
// on this disk, WAL with synchronous=FULL. Run offscreen.

#include "archivebench.h"

#include "app/mainwindow.h"
#include "common/prompts.h"
#include "archive/readingarchive.h"
#include "archive/windowjournal.h"
#include "exchange/workbook.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Rows = 65536;
// 29 bytes of 10 bits each at 57600 baud: 5.035 ms a frame, 198.6 readings a second.
constexpr qint64 FrameNs = 29LL * 10 * 1000000000 / 57600;

class BenchPrompts : public Prompts
{
public:
    QString path;
    QMessageBox::StandardButton message(const MessageRequest &) override
    {
        return QMessageBox::Yes;
    }
    QString fileName(const FileRequest &) override { return path; }
};

// A program as its entry point builds it, with or without an archive.
struct Program
{
    std::unique_ptr<ReadingArchive> archive;
    MainWindow window;

    explicit Program(const QString &archivePath)
    {
        if (!archivePath.isEmpty())
            archive = std::make_unique<ReadingArchive>(archivePath);
        window.resize(1280, 900);
        window.show();
        if (archive)
            window.useArchive(archive.get());
        QCoreApplication::processEvents();
    }
    MdiChild *child() { return window.measurementArea().windows().constFirst(); }
};

struct FilingCost
{
    double medianMs = 0;
    // How long the disk was left alone before each commit, at the median.
    double idleMs = 0;
};

// One reading at a time, each shown and committed before the next, at 65,536 rows.
FilingCost medianFiling(Program &program)
{
    MdiChild *child = program.child();
    for (int i = 0; i < Rows; ++i)
        child->session().file(reading(i));
    child->settle();
    QCoreApplication::processEvents();
    std::vector<double> costs, idle;
    qint64 lastCommit = clock_.nsecsElapsed();
    for (int i = 0; i < 200; ++i) {
        const qint64 start = clock_.nsecsElapsed();
        child->session().file(reading(Rows + i));
        child->settle();
        if (program.archive) {
            idle.push_back(msSince(lastCommit));
            program.archive->flush();
            lastCommit = clock_.nsecsElapsed();
        }
        costs.push_back(msSince(start));
        QCoreApplication::processEvents();
    }
    return {percentile(costs, 0.5), idle.empty() ? 0 : percentile(idle, 0.5)};
}

void benchFiling(const QString &folder)
{
    double without = 0;
    {
        Program program{QString()};
        without = medianFiling(program).medianMs;
    }
    Program program(folder + QStringLiteral("/filing.sqlite"));
    MdiChild *child = program.child();
    const FilingCost with = medianFiling(program);
    std::printf("filing at %d rows (filing, settle, and the commit when archived): median %.3f ms"
                " with the archive, %.3f ms without; a bare durable commit takes %.3f ms back to"
                " back, %.3f ms after the same %.1f ms idle as the archive's commits\n",
                Rows, with.medianMs, without, bareCommitMs(folder),
                bareCommitMs(folder, with.idleMs), with.idleMs);

    // The serial line's full rate for three seconds: each reading filed when its frame is due
    // and committed before its pass ends, as the window's own pass would. A stream that the
    // commits cannot follow files later and later.
    const int total = int(3000000000LL / FrameNs);
    int filed = 0;
    std::vector<double> lateness, passes;
    const qint64 start = clock_.nsecsElapsed() + 20000000;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 passStart = clock_.nsecsElapsed();
        while (filed < total && start + filed * FrameNs <= clock_.nsecsElapsed()) {
            lateness.push_back((clock_.nsecsElapsed() - (start + filed * FrameNs)) / 1e6);
            child->session().file(reading(filed));
            ++filed;
        }
        program.archive->flush();
        passes.push_back(msSince(passStart));
        if (filed < total)
            timer.start(int(
                std::max<qint64>(0, (start + filed * FrameNs - clock_.nsecsElapsed()) / 1000000)));
    });
    timer.start(20);
    while (filed < total)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    QString error;
    const qint64 committed =
        program.archive->listSessions(SessionFilter(), &error).value(0).counts.standardRows;
    std::printf("a stream at %.1f readings a second for 3 s: a pass files and commits in %.3f ms"
                " at the median; filed %.2f ms after its frame at the median, %.2f ms at most;"
                " %lld of %d committed once the loop waited\n",
                1e9 / FrameNs, percentile(passes, 0.5), percentile(lateness, 0.5),
                *std::max_element(lateness.begin(), lateness.end()), committed - Rows - 200, total);
}

QString writeImportWorkbook(const QString &folder)
{
    Workbook book;
    const QStringList header = {"名称", "测量时间", "测量角度", "温度", "光泽度"};
    for (int column = 0; column < header.size(); ++column)
        book.write(1, column + 1, header.at(column));
    for (int i = 0; i < Rows; ++i) {
        const IncomingReading r = reading(i);
        book.write(i + 2, 1, QStringLiteral("GM"));
        book.write(i + 2, 2, r.dt);
        book.write(i + 2, 3, r.angle);
        book.write(i + 2, 4, double(r.tempture));
        book.write(i + 2, 5, QString::number(r.gloss / 10.0, 'f', 1));
    }
    const QString path = folder + QStringLiteral("/import.xlsx");
    return book.saveAs(path) ? path : QString();
}

double timeImport(const QString &workbook, const QString &archivePath)
{
    BenchPrompts prompts;
    prompts.path = workbook;
    Prompts::install(&prompts);
    Program program(archivePath);
    const qint64 start = clock_.nsecsElapsed();
    program.child()->findChild<QPushButton *>(QStringLiteral("pushButton_5"))->click();
    // Until the rows are on screen and, with the archive, committed.
    program.child()->settle();
    QCoreApplication::processEvents();
    const double ms = msSince(start);
    Prompts::install(nullptr);
    if (program.archive && program.archive->hasPendingWrites())
        std::printf("import left writes pending\n");
    return ms;
}

void benchImport(const QString &folder)
{
    const QString workbook = writeImportWorkbook(folder);
    std::vector<double> without, with;
    for (int run = 0; run < 3; ++run) {
        without.push_back(timeImport(workbook, QString()));
        with.push_back(timeImport(workbook, folder + QStringLiteral("/import-%1.sqlite").arg(run)));
    }
    const double plain = percentile(without, 0.5);
    const double archived = percentile(with, 0.5);
    std::printf("import of %d rows: %.0f ms without the archive, %.0f ms with it (%.2fx), "
                "medians of 3\n",
                Rows, plain, archived, archived / plain);
}

void benchRestore(const QString &folder)
{
    const QString path = folder + QStringLiteral("/restore.sqlite");
    {
        Program program(path);
        for (int i = 0; i < Rows; ++i)
            program.child()->session().file(reading(i));
        QCoreApplication::processEvents();
    }
    Program program(path);
    QString error;
    const qint64 start = clock_.nsecsElapsed();
    const std::optional<RestoredSession> session = program.archive->restoreSession(1, &error);
    const double read = msSince(start);
    MdiChild *child = program.child();
    child->findChild<WindowJournal *>()->restore(*session, WindowJournal::Show);
    child->settle();
    QCoreApplication::processEvents();
    std::printf(
        "restore of a %lld-row session into a window: %.0f ms (read and replayed %.0f ms)\n",
        qint64(child->session().readings().standardRows().size()), msSince(start), read);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    clock_.start();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/bench-archivewindow-XXXXXX"));
    if (!folder.isValid())
        return 1;
    benchFiling(folder.path());
    benchImport(folder.path());
    benchRestore(folder.path());
    std::printf("goals: filing median <= 0.6 ms, import <= 1.5x, restore <= 2000 ms\n");
    return 0;
}
