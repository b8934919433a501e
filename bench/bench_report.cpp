// The inspection report of a window's record of 1,000, 65,536 and 1,000,000 readings, as
// "打印预览..." and "导出报告..." make it once the dialogs are answered: the print preview opened
// (from the record to the first page on the screen) and the PDF written (to the committed file).
// Prints the wall time (the median of several runs where there are several), the processor time,
// the largest peak memory above what the process held before a run, the pages and the file size.
// Run offscreen.
// usage: bench_report [folder to keep the reports in [readings [preview|pdf]]]

#include "exchange/report/readingsreport.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportpageview.h"
#include "exchange/report/reportpreview.h"
#include "exchange/report/reportwriter.h"
#include "measure/windowreadings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// A tenth of the readings are plain readings on the chart (the last is the reference), the
// rest samples judged against it, shown on the chart as in sample mode.
void fill(WindowReadings &readings, int count)
{
    const int plain = qMax(1, count / 10);
    for (int i = 0; i < count; ++i) {
        IncomingReading reading;
        reading.dt = QStringLiteral("2024/05/17 %1:%2:%3")
                         .arg(i / 3600 % 24, 2, 10, QChar(u'0'))
                         .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                         .arg(i % 60, 2, 10, QChar(u'0'));
        reading.angle = QStringLiteral("60°");
        reading.tempture = uchar(22 + i % 4);
        reading.gloss = ushort(858 + i * 37 % 9);
        readings.file(reading, i < plain ? MeasuringMode::Plain : MeasuringMode::Sample, 2);
    }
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

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

struct Run
{
    double wall = 0;
    double cpu = 0;
    double peakMb = 0;
    int pages = 0;
    qint64 bytes = 0;
};

// One run of work; the kernel's high-water mark is reset to the current size first.
Run measure(const std::function<void(Run &)> &work)
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    refs.close();
    const long baseKb = statusKb("VmRSS:");
    Run run;
    const double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    work(run);
    run.wall = timer.nsecsElapsed() / 1e9;
    run.cpu = cpuSeconds() - cpu;
    run.peakMb = (statusKb("VmHWM:") - baseKb) / 1024.0;
    return run;
}

const ReportInfo Info{QStringLiteral("张伟"), QStringLiteral("涂层样板"),
                      QStringLiteral("B-2024-0517"), QStringLiteral("ISO 2813"),
                      QStringLiteral("批量检验。")};

void preview(const WindowReadings &readings, Run &run)
{
    ReportPreview shown(
        readingsReport(readings, Info, 2, QDateTime::currentDateTime(), MeasuringMode::Sample));
    shown.resize(900, 1000);
    shown.show();
    QApplication::processEvents();
    // The first page on the screen.
    shown.findChild<ReportPageView *>()->viewport()->repaint();
    run.pages = shown.pageCount();
}

void writePdf(const WindowReadings &readings, const QString &path, Run &run)
{
    QFile::remove(path);
    const ReportContent content =
        readingsReport(readings, Info, 2, QDateTime::currentDateTime(), MeasuringMode::Sample);
    const ReportOutcome outcome = writeReportPdf(content, path, nullptr);
    if (outcome.status != ReportOutcome::Written)
        std::fprintf(stderr, "report not written: %s\n", qPrintable(outcome.error));
    run.bytes = QFileInfo(path).size();
}

// The median time of the runs; the largest peak, which the first run on a fresh heap shows.
void print(const char *what, int count, std::vector<Run> runs, const char *goal)
{
    double peakMb = 0;
    for (const Run &run : runs)
        peakMb = qMax(peakMb, run.peakMb);
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.wall < b.wall; });
    const Run &median = runs[runs.size() / 2];
    std::printf("%9d readings, %-8s %7.3f s wall (%s%zu), %7.3f s processor, peak %6.1f MB "
                "above before",
                count, what, median.wall, runs.size() > 1 ? "median of " : "runs: ", runs.size(),
                median.cpu, peakMb);
    if (median.pages > 0)
        std::printf(", %d pages", median.pages);
    if (median.bytes > 0)
        std::printf(", %.1f MB", median.bytes / 1e6);
    std::printf("%s\n", goal);
    std::fflush(stdout);
}

struct Size
{
    int readings;
    int previewRuns;
    int pdfRuns;
    const char *pdfGoal;
};

const Size Sizes[] = {
    {1000, 3, 7, " (goal <= 0.5 s)"}, {65536, 3, 3, " (goal <= 6 s)"}, {1000000, 3, 1, ""}};

enum class Phase { Preview, Pdf };

void bench(const Size &size, Phase phase, const QString &folder)
{
    QElapsedTimer filing;
    filing.start();
    WindowReadings readings;
    fill(readings, size.readings);
    if (phase == Phase::Preview)
        std::printf("%9d readings filed in %.1f s, the process holds %.0f MB\n", size.readings,
                    filing.nsecsElapsed() / 1e9, statusKb("VmRSS:") / 1024.0);

    std::vector<Run> runs;
    if (phase == Phase::Preview) {
        for (int i = 0; i < size.previewRuns; ++i)
            runs.push_back(measure([&](Run &run) { preview(readings, run); }));
        print("preview", size.readings, runs, " (goal <= 2 s, <= 200 MB)");
        return;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("report-%1.pdf").arg(size.readings));
    for (int i = 0; i < size.pdfRuns; ++i)
        runs.push_back(measure([&](Run &run) { writePdf(readings, path, run); }));
    print("PDF", size.readings, runs, size.pdfGoal);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    QDir().mkpath(folder);
    if (argc > 2) {
        const int readings = QString::fromLocal8Bit(argv[2]).toInt();
        Size size{readings, 1, 1, ""};
        for (const Size &known : Sizes) {
            if (known.readings == readings)
                size = known;
        }
        const bool pdfOnly = argc > 3 && qstrcmp(argv[3], "pdf") == 0;
        const bool previewOnly = argc > 3 && qstrcmp(argv[3], "preview") == 0;
        if (!pdfOnly)
            bench(size, Phase::Preview, folder);
        if (!previewOnly)
            bench(size, Phase::Pdf, folder);
        return 0;
    }
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("load average before: %.2f (this machine has %d processors)\n", load[0],
                    QThread::idealThreadCount());
    std::fflush(stdout);
    // Each size and each of preview and PDF in a process of its own: memory that an earlier
    // run freed would hide the peak of the next.
    for (const Size &size : Sizes) {
        for (const char *phase : {"preview", "pdf"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {folder, QString::number(size.readings), QString::fromLatin1(phase)});
            child.waitForFinished(-1);
        }
    }
    return 0;
}
