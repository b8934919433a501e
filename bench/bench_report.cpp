// The inspection report of a shown measurement window: 1,000 and 65,536 readings written as a
// PDF, from the window's record and chart to the committed file, as "导出报告..." does once the
// dialogs are answered. Prints the wall time (the median of several runs), the processor time,
// the pages and the file size.
// Run offscreen. usage: bench_report [folder to keep the reports in [readings, once]]

#include "exchange/report/readingsreport.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportwriter.h"
#include "measure/mdichild.h"
#include "measure/windowreadings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// A tenth of the readings are plain readings on the chart (the last is the reference), the
// rest samples judged against it.
ReadingsState readingsOf(int count)
{
    WindowReadings readings;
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
    return readings.state();
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

struct Run
{
    double wall = 0;
    double cpu = 0;
    qint64 bytes = 0;
};

Run writeOnce(MdiChild &window, const QString &path)
{
    const ReportInfo info{QStringLiteral("张伟"), QStringLiteral("涂层样板"),
                          QStringLiteral("B-2024-0517"), QStringLiteral("ISO 2813"),
                          QStringLiteral("批量检验。")};
    QFile::remove(path);
    const double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const ReportContent content = readingsReport(
        window.readings(), info, 2, QDateTime::currentDateTime(), window.measuringMode());
    const ReportOutcome outcome = writeReportPdf(content, path, nullptr);
    const Run run{timer.nsecsElapsed() / 1e9, cpuSeconds() - cpu, QFileInfo(path).size()};
    if (outcome.status != ReportOutcome::Written)
        std::fprintf(stderr, "report not written: %s\n", qPrintable(outcome.error));
    return run;
}

void bench(int count, int runs, double goal, const QString &folder)
{
    QMainWindow host;
    auto *window = new MdiChild(nullptr);
    host.setCentralWidget(window);
    host.resize(1400, 900);
    host.show();
    window->restoreReadings(readingsOf(count));
    // Sample mode shows the samples on the chart, as after a session of measuring.
    window->findChild<QPushButton *>(QStringLiteral("pushButton_sample"))->click();
    window->settle();
    QApplication::processEvents();

    const QString path = QDir(folder).filePath(QStringLiteral("report-%1.pdf").arg(count));
    std::vector<Run> results;
    for (int i = 0; i < runs; ++i)
        results.push_back(writeOnce(*window, path));
    std::sort(results.begin(), results.end(),
              [](const Run &a, const Run &b) { return a.wall < b.wall; });
    const Run &median = results[results.size() / 2];
    std::printf("%6d readings: %.3f s wall (median of %d%s), %.3f s processor, %.1f MB\n", count,
                median.wall, runs,
                goal > 0 ? qPrintable(QStringLiteral(", goal <= %1 s").arg(goal)) : "", median.cpu,
                median.bytes / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    QDir().mkpath(folder);
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("load average before: %.2f (this machine has %d processors)\n", load[0],
                    QThread::idealThreadCount());
    if (argc > 2) {
        bench(QString::fromLocal8Bit(argv[2]).toInt(), 1, 0, folder);
        return 0;
    }
    bench(1000, 7, 0.5, folder);
    bench(65536, 3, 6.0, folder);
    return 0;
}
