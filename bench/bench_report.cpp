// The inspection report of a measurement window: 1,000 and 65,536 readings written as a PDF,
// from the window's record to the committed file, chart included. Prints the wall time (the
// median of several runs), the processor time, the pages and the file size.
// Run offscreen. usage: bench_report [folder to keep the reports in [readings, once]]

#include "exchange/report/plotchart.h"
#include "exchange/report/readingsreport.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportstyle.h"
#include "exchange/report/reportwriter.h"
#include "measure/windowreadings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// A tenth of the readings are standard readings (the last is the reference), the rest samples.
WindowReadings readingsOf(int count)
{
    WindowReadings readings;
    readings.setInstrument({QStringLiteral("GM-60"), QStringLiteral("A1B2C3"),
                            QStringLiteral("60°"), QStringLiteral("Gs")});
    readings.noteStandardisation({true, QDateTime(QDate(2024, 5, 17), QTime(8, 55))});
    const int standards = qMax(1, count / 10);
    for (int i = 0; i < count; ++i) {
        IncomingReading reading;
        reading.dt = QStringLiteral("2024/05/17 %1:%2:%3")
                         .arg(i / 3600 % 24, 2, 10, QChar(u'0'))
                         .arg(i / 60 % 60, 2, 10, QChar(u'0'))
                         .arg(i % 60, 2, 10, QChar(u'0'));
        reading.angle = QStringLiteral("60°");
        reading.tempture = uchar(22 + i % 4);
        reading.gloss = ushort(858 + i * 37 % 9);
        readings.file(reading, i < standards ? MeasuringMode::Standard : MeasuringMode::Sample, 2);
    }
    return readings;
}

void fillPlot(QCustomPlot &plot, const WindowReadings &readings)
{
    auto *curve = new QCPCurve(plot.xAxis, plot.yAxis);
    curve->setName(QStringLiteral("原始数据"));
    curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    for (const ChartPoint &point : readings.state().chart)
        curve->addData(point.key, point.value);
    plot.legend->setVisible(true);
    plot.rescaleAxes();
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

Run writeOnce(const WindowReadings &readings, QCustomPlot &plot, const QString &path)
{
    const ReportInfo info{QStringLiteral("张伟"), QStringLiteral("涂层样板"),
                          QStringLiteral("B-2024-0517"), QStringLiteral("ISO 2813"),
                          QStringLiteral("批量检验。")};
    QFile::remove(path);
    const double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    ReportContent content = readingsReport(readings, info, 2, QDateTime::currentDateTime());
    content.chart = plotChart(plot, ReportStyle::chartSizeMm());
    const ReportOutcome outcome = writeReportPdf(content, path, nullptr);
    Run run{timer.nsecsElapsed() / 1e9, cpuSeconds() - cpu, QFileInfo(path).size()};
    if (outcome.status != ReportOutcome::Written)
        std::fprintf(stderr, "report not written: %s\n", qPrintable(outcome.error));
    return run;
}

void bench(int count, int runs, double goal, const QString &folder)
{
    const WindowReadings readings = readingsOf(count);
    QCustomPlot plot;
    plot.resize(900, 400);
    fillPlot(plot, readings);
    const QString path = QDir(folder).filePath(QStringLiteral("report-%1.pdf").arg(count));
    std::vector<Run> results;
    for (int i = 0; i < runs; ++i)
        results.push_back(writeOnce(readings, plot, path));
    std::sort(results.begin(), results.end(),
              [](const Run &a, const Run &b) { return a.wall < b.wall; });
    const Run &median = results[results.size() / 2];
    std::printf("%6d readings: %.3f s wall (median of %d, goal <= %.1f s), %.3f s processor, "
                "%.1f MB\n",
                count, median.wall, runs, goal, median.cpu, median.bytes / 1e6);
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
        std::printf("load average before: %.2f\n", load[0]);
    if (argc > 2) {
        bench(QString::fromLocal8Bit(argv[2]).toInt(), 1, 0, folder);
        return 0;
    }
    bench(1000, 7, 0.5, folder);
    bench(65536, 3, 6.0, folder);
    return 0;
}
