/*
 * Lays an analysed trend out in an in-memory workbook and saves it once, at the end. The headings
 * come first, and their number follows the subgroup size. Each row then joins a point with the
 * mean, range and broken rules that share its index.
 */
#include "trends/trendsworkbook.h"

#include "exchange/workbook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMultiHash>

// The chart's values and ranges must cover every point's index. error is written only on failure
// and must not be null then.
bool writeTrendWorkbook(const QString &path, const TrendAnalysis &analysis, QString *error)
{
    Workbook book;
    QStringList headers = {QCoreApplication::translate("TrendWorkbook", "序号"),
                           QCoreApplication::translate("TrendWorkbook", "时间"),
                           QCoreApplication::translate("TrendWorkbook", "工位"),
                           QCoreApplication::translate("TrendWorkbook", "会话"),
                           QCoreApplication::translate("TrendWorkbook", "样品编号"),
                           QCoreApplication::translate("TrendWorkbook", "仪器")};
    for (int i = 1; i <= analysis.subgroupSize; ++i)
        headers << QCoreApplication::translate("TrendWorkbook", "读数 %1").arg(i);
    headers << QCoreApplication::translate("TrendWorkbook", "均值 (GU)")
            << QCoreApplication::translate("TrendWorkbook", "极差 (GU)")
            << QCoreApplication::translate("TrendWorkbook", "判异准则");
    for (int column = 0; column < headers.size(); ++column)
        book.write(1, column + 1, headers.at(column));

    QMultiHash<int, RunRule> rules;
    for (const RuleBreak &found : analysis.breaks)
        rules.insert(found.index, found.rule);
    for (int i = 0; i < analysis.points.size(); ++i) {
        const TrendPoint &point = analysis.points.at(i);
        const int row = i + 2;
        int column = 1;
        book.write(row, column++, i + 1);
        book.write(row, column++,
                   QDateTime::fromMSecsSinceEpoch(point.at).toString("yyyy-MM-dd HH:mm:ss"));
        book.write(row, column++, point.station);
        book.write(row, column++, point.sessionId);
        book.write(row, column++, point.sampleNumber);
        book.write(row, column++, point.serial);
        // Readings are held in tenths, so 853 is written as 85.3. A point needs exactly
        // subgroupSize of them, or the later cells no longer sit under their headings.
        for (int reading : point.readings)
            book.write(row, column++, reading / 10.0);
        book.write(row, column++, analysis.chart.values[i] / 10.0);
        if (const std::optional<int> range = analysis.chart.ranges[i])
            book.write(row, column, *range / 10.0);
        // Stepping on even without a range leaves that cell empty and keeps the rules in their own
        // column.
        ++column;
        QStringList named;
        const QList<RunRule> broken = rules.values(i);
        // QMultiHash returns the latest insertion first, so walking backwards restores the order
        // of analysis.breaks.
        for (auto rule = broken.rbegin(); rule != broken.rend(); ++rule)
            named << RunRules::name(*rule);
        if (!named.isEmpty())
            book.write(row, column, named.join(QStringLiteral("；")));
    }
    if (book.saveAs(path))
        return true;
    *error = book.errorString();
    return false;
}
