// Control limits against a published textbook example and hand-computed subgroups, the
// baseline's choice of points, and each run rule with a point that breaks it beside a near miss.
#include "pointsfixture.h"
#include "trends/baseline.h"
#include "trends/controllimits.h"
#include "trends/runrules.h"

#include <QTest>

namespace {

// Montgomery, Introduction to Statistical Quality Control, example 6.5 (loan processing
// costs): x̄ = 300.5, MR̄ = 7.79, UCL = 321.22, LCL = 279.78, and the moving range chart's
// UCL = 25.45. Taken here as tenths of a gloss unit.
const QList<int> LoanCosts = {310, 288, 297, 298, 307, 303, 294, 297, 308, 306,
                              294, 299, 297, 299, 314, 295, 293, 306, 301, 304};

// Writes each break as index:rule, with points counted from 0 and rules from 1. The order found is
// kept, so "2:1 2:2" also fixes the order in which breaks are reported.
QString breaksText(const QList<RuleBreak> &breaks)
{
    QStringList texts;
    for (const RuleBreak &found : breaks)
        texts << QStringLiteral("%1:%2").arg(found.index).arg(int(found.rule) + 1);
    return texts.join(QLatin1Char(' '));
}

} // namespace

class tst_ControlCharts : public QObject
{
    Q_OBJECT

private slots:
    void individualsMatchTheTextbook()
    {
        // The range 0 to 20 excludes its end, and the last argument is the subgroup size. At size
        // 1 the spread comes from the ranges between neighbouring points.
        const std::optional<ControlLimits> limits =
            controlLimits(individualsOf(LoanCosts), 0, 20, 1);
        QVERIFY(limits);
        QCOMPARE(limits->points, 20);
        QCOMPARE(limits->centre, 300.5);
        // Compared in hundredths because the book prints two decimals: the 19 moving ranges sum to
        // 148, and 148 / 19 = 7.789.
        QCOMPARE(qRound(limits->rangeCentre * 100), 779);
        QCOMPARE(qRound(limits->upper() * 100), 32122);
        QCOMPARE(qRound(limits->lower() * 100), 27978);
        QCOMPARE(qRound(limits->rangeUpper * 100), 2545);
        QCOMPARE(limits->rangeLower, 0.0);
        // With single readings the plotted values are the readings themselves, so both sigmas are
        // the same; for subgroup means they differ.
        QCOMPARE(limits->withinSigma, limits->sigma);
    }

    void meansAndRangesOfSubgroups()
    {
        // Sums 36, 36, 33 of nine readings; ranges 4, 3, 3. A2 = 1.023, D4 = 2.574 and
        // d2 = 1.693 for three readings.
        const QList<TrendPoint> points = pointsOf("10 12 14|11 11 14|9 12 12");
        const std::optional<ControlLimits> limits = controlLimits(points, 0, 3, 3);
        QVERIFY(limits);
        QCOMPARE(limits->subgroupSize, 3);
        QCOMPARE(limits->centre, 105.0 / 9);
        QCOMPARE(limits->rangeCentre, 10.0 / 3);
        // A2 × mean range is the whole three-sigma distance for means: 11.667 + 1.023 × 3.333 =
        // 15.077.
        QCOMPARE(limits->upper(), 105.0 / 9 + 1.023 * 10.0 / 3);
        QCOMPARE(limits->rangeUpper, 2.574 * 10.0 / 3);
        QCOMPARE(limits->rangeLower, 0.0);
        QCOMPARE(limits->withinSigma, 10.0 / 3 / 1.693);

        const ChartValues chart = chartValues(points, 3);
        // The values plotted are the subgroup means 36 / 3, 36 / 3 and 33 / 3. The first range is
        // 14 − 10 = 4, so here even the first point has one.
        QCOMPARE(chart.values, (std::vector<double>{12.0, 12.0, 11.0}));
        QCOMPARE(chart.ranges.at(0), 4);
    }

    void largeSubgroupsHaveALowerRangeLimit()
    {
        // D3 = 0.223 for ten readings.
        const std::optional<ControlLimits> limits =
            controlLimits(pointsOf("1 2 3 4 5 6 7 8 9 10|2 2 2 2 2 2 2 2 2 8"), 0, 2, 10);
        QVERIFY(limits);
        // The ranges are 10 − 1 = 9 and 8 − 2 = 6, with mean 7.5.
        QCOMPARE(limits->rangeCentre, 7.5);
        QCOMPARE(limits->rangeLower, 0.223 * 7.5);
    }

    void pointsOfAnotherSizeAreLeftOut()
    {
        const QList<TrendPoint> points = pointsOf("10 12|99|11 13|12 14 16");
        const std::optional<ControlLimits> limits = controlLimits(points, 0, 4, 2);
        QVERIFY(limits);
        // Only "10 12" and "11 13" hold two readings; their means 11 and 12 give the centre 11.5.
        QCOMPARE(limits->points, 2);
        QCOMPARE(limits->centre, 11.5);
        // No specimen has eleven readings, so there is nothing to set limits from. In the next
        // line a lone individual has no neighbour to form a moving range with.
        QVERIFY(!controlLimits(points, 0, 4, 11));
        QVERIFY(!controlLimits(individualsOf({5}), 0, 1, 1));
    }

    void movingRangesStartAtTheSecondPoint()
    {
        const ChartValues chart = chartValues(individualsOf({310, 288, 297}), 1);
        // The first entry is empty rather than left out, so ranges and values share one index:
        // |288 − 310| = 22 belongs to point 1 and |297 − 288| = 9 to point 2.
        QVERIFY(!chart.ranges.at(0));
        QCOMPARE(chart.ranges.at(1), 22);
        QCOMPARE(chart.ranges.at(2), 9);
    }

    void baselineChoosesItsPoints()
    {
        const QList<TrendPoint> points = individualsOf(LoanCosts);
        Baseline first;
        QCOMPARE(baselineRange(points, first).last, 20);
        first.count = 5;
        QCOMPARE(baselineRange(points, first).last, 5);
        Baseline dates;
        dates.kind = Baseline::Kind::DateRange;
        // The start is included and the end is not: points 3 to 6 are chosen, and last = 7 is one
        // past them.
        dates.from = points.at(3).at;
        dates.to = points.at(7).at;
        const PointRange range = baselineRange(points, dates);
        QCOMPARE(range.first, 3);
        QCOMPARE(range.last, 7);
        // One millisecond after the last point nothing matches; the range must be empty and not
        // fall back to all points.
        dates.from = dates.to = points.last().at + 1;
        QVERIFY(baselineRange(points, dates).isEmpty());
    }

    // Centre 100, sigma 10: the zones end at 110, 120 and 130.
    void runRules_data()
    {
        // An empty text in this column means that no rule may be broken.
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("breaks");
        QTest::newRow("beyond 3σ above") << QList<int>{100, 131} << "1:1";
        QTest::newRow("beyond 3σ below") << QList<int>{69, 100} << "0:1";
        QTest::newRow("on 3σ is not beyond") << QList<int>{130, 70} << "";
        QTest::newRow("2 of 3 beyond 2σ") << QList<int>{121, 105, 122} << "2:2";
        QTest::newRow("2 of 3 in a row beyond 2σ") << QList<int>{95, 121, 122} << "2:2";
        QTest::newRow("2 of 3 on opposite sides") << QList<int>{121, 105, 79} << "";
        // The points beyond 2σ are at indexes 0 and 3, so no three points in a row hold both.
        QTest::newRow("2 beyond 2σ, 4 points apart") << QList<int>{121, 105, 110, 122} << "";
        QTest::newRow("4 of 5 beyond 1σ") << QList<int>{111, 112, 105, 113, 114} << "4:3";
        QTest::newRow("4 of 5 beyond 1σ below") << QList<int>{89, 88, 95, 87, 86} << "4:3";
        QTest::newRow("3 of 5 beyond 1σ") << QList<int>{111, 105, 112, 104, 113} << "";
        // At index 3 four points are beyond 1σ, but there are not yet five to judge. Index 4
        // completes the five but lies inside 1σ itself, and a break is charged only to a point
        // that is beyond.
        QTest::newRow("4 of 5, the last inside") << QList<int>{111, 112, 113, 114, 105} << "";
        QTest::newRow("8 on one side")
            << QList<int>{101, 101, 101, 101, 101, 101, 101, 101} << "7:4";
        // Points 0 to 7 and points 1 to 8 both make eight on one side, so each further point of a
        // long run is reported as well.
        QTest::newRow("the run goes on")
            << QList<int>{99, 99, 99, 99, 99, 99, 99, 99, 99} << "7:4 8:4";
        // A point on the centre belongs to neither side and ends the run; the 101 after it starts
        // again at one.
        QTest::newRow("7, then on the centre")
            << QList<int>{101, 101, 101, 101, 101, 101, 101, 100, 101} << "";
        QTest::newRow("7, then across") << QList<int>{101, 101, 101, 101, 101, 101, 101, 99} << "";
        // 131 is beyond 3σ and, with 125, also makes two of three beyond 2σ. Both rules are
        // reported for the same point, the lower number first.
        QTest::newRow("one point, two rules") << QList<int>{100, 125, 131} << "2:1 2:2";
    }

    void runRules()
    {
        QFETCH(QList<int>, values);
        QFETCH(QString, breaks);
        const std::vector<double> plotted(values.begin(), values.end());
        QCOMPARE(breaksText(findRuleBreaks(plotted, 100, 10)), breaks);
    }

    // With sigma 0 the zones shrink onto the centre and 200 and 300 would count as beyond them, so
    // no breaks may be reported at all.
    void noRulesWithoutVariation() { QVERIFY(findRuleBreaks({100, 200, 300}, 100, 0).isEmpty()); }
};

QTEST_GUILESS_MAIN(tst_ControlCharts)
#include "tst_controlcharts.moc"
