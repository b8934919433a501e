#include "exchange/report/readingsreport.h"

#include "exchange/report/glosschart.h"
#include "exchange/report/reportinfodialog.h"
#include "exchange/report/reportstyle.h"
#include "exchange/report/reporttext.h"
#include "exchange/report/specimenreport.h"
#include "measure/glossstatistics.h"
#include "measure/readingtablemodel.h"
#include "measure/records.h"
#include "measure/windowreadings.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <optional>

namespace {

const char TimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// The window's own texts: the report shows its statistics the way the window does.
QString windowText(const char *text)
{
    return QCoreApplication::translate("MdiChild", text);
}

// Every row as the window's table shows it, numbered as its row header numbers it. The rows
// are the window's as they are now: the copy shares them with the window until the window
// changes them, so a report shows what it was made from whatever is filed meanwhile.
ReportTable readingTable(const WindowReadings &readings, ReadingTable which)
{
    const QList<Reading> rows = readings.rows(which);
    const QStringList labels = ReadingTableModel::columnLabels(which);
    const int columns = int(labels.size());
    ReportTable table;
    table.headers = QStringList{ReportText::tr("序号")} + labels;
    table.rowCount = int(rows.size());
    table.row = [rows, columns](int row) {
        const Reading &reading = rows.at(row);
        ReportRow line;
        line.cells.reserve(columns + 1);
        line.cells.append(QString::number(row + 1));
        for (int column = 0; column < columns; ++column)
            line.cells.append(reading.text(column));
        line.failed = reading.verdict() == Verdict::Fail;
        line.warned = reading.verdict() == Verdict::Warning;
        return line;
    };
    // A cell shows its value in a form the value's kind fixes, unless it has a text of its own:
    // only the rows holding such texts need measuring.
    const auto digits = [](qint64 value) { return QString(QString::number(value).size(), u'0'); };
    const ReadingsState &state = readings.state();
    const QString counter =
        digits(std::max({state.plainCount, state.standardCount, state.sampleCount, 1000u}));
    table.cellForms = {{digits(table.rowCount)},
                       {QStringLiteral("Gloss") + counter, QStringLiteral("Std") + counter,
                        QStringLiteral("Sample") + counter},
                       {QStringLiteral("00000/00/00 00:00:00")},
                       {QStringLiteral("-000°")},
                       {QStringLiteral("000")},
                       {QStringLiteral("-000000.0")}};
    if (columns > ResultColumn)
        table.cellForms.append({verdictText(Verdict::Pass), verdictText(Verdict::Fail),
                                verdictText(Verdict::Warning)});
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows.at(row).hasOwnText())
            table.freeRows.append(int(row));
    }
    if (columns > ResultColumn)
        table.verdictColumn = ResultColumn + 1;
    return table;
}

// The chart as the window draws it: its points in the order they were filed, the samples from
// the sample table's row 1 on, and the reference with the tolerance in force, or a product's
// target with its band.
GlossChartData chartData(const WindowReadings &readings, int tolerance, MeasuringMode mode)
{
    GlossChartData chart;
    const QList<ChartPoint> &points = readings.state().chart;
    chart.readings.reserve(points.size());
    for (const ChartPoint &point : points)
        chart.readings.append(QPointF(point.key, point.value));
    const QList<Reading> &sample = readings.rows(ReadingTable::Sample);
    chart.samples.reserve(sample.size());
    for (qsizetype row = 1; row < sample.size(); ++row) {
        const Reading &reading = sample.at(row);
        if (const std::optional<int> gloss = reading.gloss())
            chart.samples.append({int(row), *gloss / 10.0, readings.samplePassed(int(row))});
    }
    chart.samplesShown = mode == MeasuringMode::Sample;
    chart.marks = readings.judgementMarks(tolerance);
    return chart;
}

ReportTable statisticsTable(const WindowReadings &readings)
{
    const QStringList labels{windowText("数量"),   windowText("平均值"), windowText("标准偏差"),
                             windowText("最小值"), windowText("最大值"), windowText("极差"),
                             windowText("合格"),   windowText("不合格"), windowText("合格率")};
    const QStringList standard = statisticsTexts(readings.standardStatistics(), false);
    const QStringList sample = statisticsTexts(readings.sampleStatistics(), true);
    QList<ReportRow> rows;
    for (int row = 0; row < StatisticsRowCount; ++row)
        rows.append(ReportRow{{labels.at(row), standard.value(row), sample.value(row)}});
    return ReportTable::ofRows({windowText("统计"), windowText("数据"), windowText("试样")}, rows);
}

// The lowest and highest instrument temperature of the readings: the standard table's and the
// samples' (the reference row is a copy of a standard row).
QString temperatureRange(const WindowReadings &readings)
{
    std::optional<int> lowest;
    std::optional<int> highest;
    const auto take = [&](const Reading &reading) {
        const std::optional<int> temperature = reading.temperature();
        if (!temperature)
            return;
        lowest = qMin(lowest.value_or(*temperature), *temperature);
        highest = qMax(highest.value_or(*temperature), *temperature);
    };
    for (const Reading &reading : readings.rows(ReadingTable::Standard))
        take(reading);
    const QList<Reading> &sample = readings.rows(ReadingTable::Sample);
    for (qsizetype row = 1; row < sample.size(); ++row)
        take(sample.at(row));
    if (!lowest)
        return QString();
    if (*lowest == *highest)
        return QString::number(*lowest);
    return ReportText::tr("%1 ~ %2").arg(QString::number(*lowest), QString::number(*highest));
}

// The tolerance the sample verdicts of the report were reached with: the tolerance can change
// between two samples, and a report must not state one its verdicts were not judged by. Each
// tolerance used, in the order first used; the one in force when no sample was judged here.
QString toleranceText(const WindowReadings &readings, int tolerance)
{
    QList<int> used;
    const QList<Reading> &sample = readings.rows(ReadingTable::Sample);
    for (qsizetype row = 1; row < sample.size(); ++row) {
        const std::optional<int> judged = sample.at(row).judgedTolerance();
        if (judged && !used.contains(*judged))
            used.append(*judged);
    }
    if (used.isEmpty())
        used.append(tolerance);
    QStringList texts;
    for (int tenths : used)
        texts.append(QStringLiteral("±%1 GU").arg(formatGloss(ushort(qBound(0, tenths, 0xffff)))));
    return texts.join(ReportText::tr("、"));
}

// A record of a document keeps no filing times: its readings' own times, as the instrument's
// clock gave them, are all there is.
std::optional<qint64> firstReadingAt(const WindowReadings &readings)
{
    if (readings.firstFiling())
        return readings.firstFiling();
    std::optional<QDateTime> earliest;
    const auto take = [&](const Reading &reading) {
        const std::optional<InstrumentTime> time =
            InstrumentTime::fromText(reading.text(TimeColumn));
        if (!time)
            return;
        const QDateTime at(QDate(time->year, time->month, time->day),
                           QTime(time->hour, time->minute, time->second));
        if (at.isValid() && (!earliest || at < *earliest))
            earliest = at;
    };
    for (const Reading &reading : readings.rows(ReadingTable::Standard))
        take(reading);
    const QList<Reading> &sample = readings.rows(ReadingTable::Sample);
    for (qsizetype row = 1; row < sample.size(); ++row)
        take(sample.at(row));
    if (!earliest)
        return std::nullopt;
    return earliest->toMSecsSinceEpoch();
}

std::optional<CalibrationAtStart> calibrationAtStart(const WindowReadings &readings,
                                                     const CalibrationLookup &lookup)
{
    if (readings.calibrationAtStart() || !lookup || readings.instrument().serial.isEmpty() ||
        !readings.holdsReadings())
        return readings.calibrationAtStart();
    const std::optional<qint64> first = firstReadingAt(readings);
    if (!first)
        return std::nullopt;
    return lookup(readings.instrument(), *first);
}

} // namespace

ReportContent readingsReport(const WindowReadings &readings, const ReportInfo &info, int tolerance,
                             const QDateTime &made, MeasuringMode mode,
                             const CalibrationLookup &lookup)
{
    ReportContent content;
    content.made = made.toString(QLatin1String(TimeFormat));
    content.program = QStringLiteral("My Velmora %1").arg(QStringLiteral(VELMORA_VERSION));
    content.operatorName = info.operatorName;
    content.sample = info.sample;
    content.batch = info.batch;
    content.testMethod = info.testMethod;
    content.notes = info.notes;

    const InstrumentInfo &instrument = readings.instrument();
    content.model = instrument.model;
    content.serial = instrument.serial;
    content.angle = instrument.angle;
    content.unit = instrument.unit;
    // The standardisation before the first reading, where the calibration log knew it; else
    // the last one the window saw.
    const std::optional<CalibrationAtStart> atStart = calibrationAtStart(readings, lookup);
    const std::optional<StandardisationResult> &standardisation =
        atStart && atStart->standardisation ? atStart->standardisation
                                            : readings.lastStandardisation();
    if (standardisation) {
        content.standardisation = (standardisation->succeeded ? ReportText::tr("定标：成功")
                                                              : ReportText::tr("定标：失败")) +
                                  QLatin1Char(' ') +
                                  standardisation->time.toString(QLatin1String(TimeFormat));
    }
    if (atStart && atStart->check) {
        const CheckSummary &check = *atStart->check;
        content.check =
            (check.passed ? ReportText::tr("校验：通过") : ReportText::tr("校验：失败")) +
            QLatin1Char(' ') +
            ReportText::tr("%1，校验板 %2，证书 %3（有效期至 %4），偏差 %5 GU")
                .arg(check.time.toString(QLatin1String(TimeFormat)), check.tileSerial,
                     check.certificate, check.expiry.toString(Qt::ISODate),
                     QString::asprintf("%+.2f", check.deviation));
    }
    if (!readings.overdueReadings().isEmpty())
        content.overdue = ReportText::tr("定标已过期：读数 %1")
                              .arg(readings.overdueReadings().join(ReportText::tr("、")));
    content.temperatureRange = temperatureRange(readings);

    // The sample table's row 0 is the reference, or a product's nominal target, as the window
    // shows it.
    const std::optional<InspectionPlan> &plan = readings.plan();
    const bool targetRow = readings.referenceRow() >= 0 || (plan && plan->nominal);
    if (targetRow && !readings.rows(ReadingTable::Sample).isEmpty()) {
        const Reading &reference = readings.rows(ReadingTable::Sample).constFirst();
        content.referenceName = reference.text(NameColumn);
        content.referenceTime = reference.text(TimeColumn);
        const QString gloss = reference.text(GlossColumn);
        if (!gloss.isEmpty())
            content.referenceGloss = gloss + QStringLiteral(" GU");
    }
    if (plan) {
        content.product = reportProduct(*plan);
        content.statisticsTable = specimenStatisticsTable(readings);
        content.specimenTable = specimenTable(readings);
    } else {
        content.tolerance = toleranceText(readings, tolerance);
        content.statisticsTable = statisticsTable(readings);
    }
    content.sampleTable = readingTable(readings, ReadingTable::Sample);
    content.standardTable = readingTable(readings, ReadingTable::Standard);
    content.chart = glossChart(chartData(readings, tolerance, mode), ReportStyle::chartSizeMm());
    return content;
}
