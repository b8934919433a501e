/*
 * Fills a report's content from a finished analysis: labels, the table of figures, the recorded
 * chart, the rule breaks and the comparison notes. Sections made for the report of a single check
 * are given other captions or omitted. Gloss values arrive in tenths and are divided by ten only
 * when they become text. The rows of the break table are made on demand by a function that holds
 * its own copies of the data.
 */
#include "trends/trendsreport.h"

#include "exchange/report/chartrecording.h"
#include "exchange/report/reportlayout.h"
#include "exchange/report/reportstyle.h"
#include "trends/capabilitypanel.h"

#include <qcustomplot.h>

#include <QCoreApplication>

namespace {

// 852.5 tenths with two decimals become "85.25 GU"; a missing value becomes a dash.
QString glossText(std::optional<double> tenths, int decimals)
{
    return tenths ? QString::number(*tenths / 10.0, 'f', decimals) + QStringLiteral(" GU")
                  : QStringLiteral("—");
}

} // namespace

ReportContent trendsReport(const TrendAnalysis &analysis, const TrendsReportInfo &info,
                           QCustomPlot *chart, const QDateTime &made)
{
    ReportContent content;
    content.title = QCoreApplication::translate("TrendsReport", "趋势分析");
    // Points of many checks: no one instrument or reference stands for them.
    content.omitted = {ReportLayout::InstrumentSection, ReportLayout::ReferenceSection,
                       ReportLayout::ProductSection, ReportLayout::StandardSection};
    // The section keys stay those of the inspection report and only the headings change: the
    // breaks go where samples are listed, the batch comparison where notes stand.
    content.captions = {
        {ReportLayout::StatisticsSection, QCoreApplication::translate("TrendsReport", "过程能力")},
        {ReportLayout::ChartSection, QCoreApplication::translate("TrendsReport", "控制图")},
        {ReportLayout::SampleSection, QCoreApplication::translate("TrendsReport", "判异点")},
        {ReportLayout::NotesSection, QCoreApplication::translate("TrendsReport", "批次比较")}};
    content.sampleLabel = QCoreApplication::translate("TrendsReport", "产品");
    content.batchLabel = QCoreApplication::translate("TrendsReport", "日期");
    content.made = made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    content.program = QStringLiteral("My Velmora %1").arg(QStringLiteral(VELMORA_VERSION));
    // Without a rule the brackets are dropped too, so the line never ends in an empty pair.
    content.sample = info.rule.isEmpty()
                         ? info.product
                         : QCoreApplication::translate("TrendsReport", "%1（%2）")
                               .arg(info.product, info.rule);
    content.batch = info.dates;
    // A single reading has no range within its specimen, so a size of 1 is named as a chart of
    // individuals and moving ranges. A size of 3 gives the X̄-R name with 3 in the brackets.
    content.testMethod =
        analysis.subgroupSize > 1
            ? QCoreApplication::translate("TrendsReport", "X̄-R 控制图（每个试样 %1 个读数）")
                  .arg(analysis.subgroupSize)
            : QCoreApplication::translate("TrendsReport", "I-MR 控制图");
    const Capability &study = analysis.capability;
    // The four indices are ratios without a unit, so they bypass glossText and its division by
    // ten.
    QList<ReportRow> figures = {
        {{QCoreApplication::translate("TrendsReport", "试样数"), QString::number(study.specimens)}},
        {{QCoreApplication::translate("TrendsReport", "均值"), glossText(study.mean, 2)}},
        {{QCoreApplication::translate("TrendsReport", "组内标准差"),
          glossText(study.withinSigma, 3)}},
        {{QCoreApplication::translate("TrendsReport", "总体标准差"),
          glossText(study.overallSigma, 3)}},
        {{QStringLiteral("Cp"), CapabilityPanel::indexText(study.cp)}},
        {{QStringLiteral("Cpk"), CapabilityPanel::indexText(study.cpk)}},
        {{QStringLiteral("Pp"), CapabilityPanel::indexText(study.pp)}},
        {{QStringLiteral("Ppk"), CapabilityPanel::indexText(study.ppk)}},
    };
    // Without control limits both rows are left out, not shown as dashes.
    if (const std::optional<ControlLimits> &limits = analysis.limits) {
        figures << ReportRow{{QCoreApplication::translate("TrendsReport", "中心线"),
                              glossText(limits->centre, 2)}}
                << ReportRow{{QCoreApplication::translate("TrendsReport", "控制限"),
                              glossText(limits->lower(), 2) + QStringLiteral(" – ") +
                                  glossText(limits->upper(), 2)}};
    }
    content.statisticsTable =
        ReportTable::ofRows({QCoreApplication::translate("TrendsReport", "项目"),
                             QCoreApplication::translate("TrendsReport", "值")},
                            figures);
    // The plot is recorded at the chart size of the report's style, not at the size it has on
    // screen.
    content.chart = recordChart(*chart, ReportStyle::chartSizeMm());

    // Copies for the row function, which may be called when the analysis has already changed or
    // gone. The two lists are implicitly shared and cheap to copy; the vector is copied in full.
    const QList<RuleBreak> breaks = analysis.breaks;
    const QList<TrendPoint> points = analysis.points;
    const std::vector<double> values = analysis.chart.values;
    content.sampleTable.headers = {QCoreApplication::translate("TrendsReport", "点"),
                                   QCoreApplication::translate("TrendsReport", "时间"),
                                   QCoreApplication::translate("TrendsReport", "值"),
                                   QCoreApplication::translate("TrendsReport", "判异准则")};
    // The row function looks up breaks.at(row), so this count must not exceed the number of
    // breaks.
    content.sampleTable.rowCount = int(breaks.size());
    content.sampleTable.row = [breaks, points, values](int row) {
        const RuleBreak &found = breaks.at(row);
        // A break's index counts from 0 in both points and values, which have to run in parallel;
        // index 0 is printed as point 1.
        return ReportRow{{QString::number(found.index + 1),
                          QDateTime::fromMSecsSinceEpoch(points.at(found.index).at)
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                          QString::number(values[found.index] / 10.0, 'f', 2),
                          RunRules::name(found.rule)},
                         true};
    };
    content.notes = info.comparison;
    return content;
}
