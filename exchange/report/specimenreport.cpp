/*
 * Builds the product details and the two specimen tables of a report from a window's readings and
 * plan. The specimen table makes a row's texts only on request, through a function that holds its
 * own copies of the data. It also describes its columns by forms and lists the rows that may break
 * them, so that the column widths can be found without measuring each cell. The statistics table
 * is small and has its rows made at once.
 */
#include "exchange/report/specimenreport.h"

#include "exchange/report/reporttext.h"
#include "measure/glossstatistics.h"
#include "measure/records.h"
#include "measure/windowreadings.h"

#include <QCoreApplication>

namespace {

// Looks the text up in the "MdiChild" translation context; one without a translation there comes
// back as written.
QString windowText(const char *text)
{
    return QCoreApplication::translate("MdiChild", text);
}

QString glossUnits(int tenths)
{
    return ReportText::tr("%1 GU").arg(formatTenths(tenths));
}

} // namespace

ReportProduct reportProduct(const InspectionPlan &plan)
{
    ReportProduct product;
    product.name = plan.productName;
    product.version = QString::number(plan.productVersion);
    product.rule = plan.ruleText;
    product.perSpecimen = QString::number(plan.readingsPerSpecimen);
    if (plan.spreadLimit)
        product.spreadLimit = glossUnits(*plan.spreadLimit);
    return product;
}

ReportTable specimenTable(const WindowReadings &readings)
{
    // The readings must have a plan. It is copied because the row function still needs it after
    // this call returns.
    const InspectionPlan plan = *readings.plan();
    const int perSpecimen = plan.readingsPerSpecimen;
    ReportTable table;
    table.headers = QStringList{ReportText::tr("序号"), ReportText::tr("试样编号")};
    for (int reading = 1; reading <= perSpecimen; ++reading)
        table.headers.append(ReportText::tr("读数 %1").arg(reading));
    table.headers << windowText("平均值") << windowText("极差") << windowText("结果")
                  << ReportText::tr("离散");
    // Copies that share the window's lists until the window changes them, as the other tables
    // of the report keep theirs.
    const QList<Specimen> specimens = readings.specimens();
    const QList<Reading> rows = readings.sampleRows();
    const int target = readings.target();
    table.rowCount = int(specimens.size());
    table.row = [specimens, rows, plan, target](int index) {
        const Specimen &specimen = specimens.at(index);
        const SpecimenResult result = specimenResult(specimen, rows, plan, target);
        ReportRow line;
        line.cells << QString::number(index + 1) << specimen.sampleNumber;
        for (int reading = 0; reading < plan.readingsPerSpecimen; ++reading) {
            // A specimen's readings lie in consecutive rows. With firstRow 6, count 2 and three
            // readings asked for, the cells come from rows 6 and 7 and the third stays empty.
            const int row = specimen.firstRow + reading;
            line.cells << (reading < specimen.count && row < rows.size()
                               ? rows.at(row).text(GlossColumn)
                               : QString());
        }
        line.cells << (result.mean ? formatTenths(*result.mean) : QString())
                   << (result.range ? formatTenths(*result.range) : QString())
                   << (result.complete ? verdictText(result.verdict) : ReportText::tr("未完成"))
                   << (result.spreadExceeded ? ReportText::tr("离散过大") : QString());
        line.failed = result.verdict == Verdict::Fail;
        line.warned = result.verdict == Verdict::Warning;
        return line;
    };
    // The verdict stands just before the spread column: three readings make nine headers, and the
    // verdict is at index 7.
    table.verdictColumn = int(table.headers.size()) - 2;
    // Every column but the sample number's takes a form its values fix.
    const QString index(QString::number(table.rowCount).size(), u'0');
    // The forms follow the order of the headers. The index form has as many zeros as the row count
    // has digits, "000" for 120 rows; the empty list marks the sample number as free text, to be
    // measured in each row.
    table.cellForms = {{index}, {}};
    // Ordinary rows do not have these cells measured, so a number longer than this form would not
    // widen its column.
    for (int reading = 0; reading < perSpecimen; ++reading)
        table.cellForms.append({QStringLiteral("-000000.0")});
    // A new text in the row function's last two columns needs its form here as well.
    table.cellForms << QStringList{QStringLiteral("-000000.0")}
                    << QStringList{QStringLiteral("-000000.0")}
                    << QStringList{verdictText(Verdict::Pass), verdictText(Verdict::Fail),
                                   verdictText(Verdict::Warning), ReportText::tr("未完成")}
                    << QStringList{QString(), ReportText::tr("离散过大")};
    // A gloss cell typed over by hand holds any text.
    for (int index = 0; index < specimens.size(); ++index) {
        const Specimen &specimen = specimens.at(index);
        for (int row = specimen.firstRow; row < specimen.firstRow + specimen.count; ++row) {
            if (row < rows.size() && rows.at(row).hasOwnText()) {
                // One such cell frees the whole row. The indexes go in ascending and without
                // repeats, as the table's measuring requires.
                table.freeRows.append(index);
                break;
            }
        }
    }
    return table;
}

ReportTable specimenStatisticsTable(const WindowReadings &readings)
{
    // The labels must follow the order of statisticsTexts and number at least StatisticsRowCount,
    // since at() does not allow an index past the end; a figure missing from a shorter list just
    // leaves its cell empty.
    const QStringList labels{windowText("数量"),   windowText("平均值"), windowText("标准偏差"),
                             windowText("最小值"), windowText("最大值"), windowText("极差"),
                             windowText("合格"),   windowText("不合格"), windowText("合格率")};
    const QStringList standard = statisticsTexts(readings.standardStatistics(), false);
    const QStringList sample = statisticsTexts(readings.sampleStatistics(), false);
    const GlossStatistics &figures = readings.specimenStatistics();
    const QStringList specimens = statisticsTexts(figures, true);
    QList<ReportRow> rows;
    for (int row = 0; row < StatisticsRowCount; ++row)
        rows.append(ReportRow{
            {labels.at(row), standard.value(row), sample.value(row), specimens.value(row)}});
    // Warnings and excessive spread are counted for specimens alone, so the other two columns stay
    // empty.
    rows.append(ReportRow{{verdictText(Verdict::Warning), QString(), QString(),
                           QString::number(figures.warnings())}});
    rows.append(ReportRow{{ReportText::tr("离散过大"), QString(), QString(),
                           QString::number(readings.spreadExceededCount())}});
    return ReportTable::ofRows({windowText("统计"), windowText("数据"), ReportText::tr("试样读数"),
                                ReportText::tr("试样")},
                               rows);
}
