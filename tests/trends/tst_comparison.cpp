// Batch comparison: box plots' five numbers, Student's t quantiles against the printed table,
// and Welch's difference of means.
#include "trends/batchgroups.h"
#include "trends/boxsummary.h"
#include "trends/meandifference.h"
#include "trends/studentquantile.h"

#include <QDateTime>
#include <QTest>

#include <cmath>

class tst_Comparison : public QObject
{
    Q_OBJECT

private slots:
    // The quartiles interpolate between sorted values at positions (n − 1) / 4 and 3(n − 1) / 4,
    // counted from 0. Sorted, the first row is 7 15 36 39 40 41: position 1.25 gives 15 + 0.25 ×
    // 21 = 20.25, and 3.75 gives 39 + 0.75 × 1 = 39.75.
    void fiveNumbers_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<double>>("summary");
        // QUARTILE.INC's own example, in any order.
        QTest::newRow("six") << QList<int>{40, 7, 39, 15, 41, 36}
                             << QList<double>{7, 20.25, 37.5, 39.75, 41};
        // Positions 1, 2 and 3 fall on values here, so nothing is interpolated.
        QTest::newRow("odd count") << QList<int>{5, 1, 3, 2, 4} << QList<double>{1, 2, 3, 4, 5};
        QTest::newRow("one") << QList<int>{862} << QList<double>{862, 862, 862, 862, 862};
    }

    void fiveNumbers()
    {
        QFETCH(QList<int>, values);
        QFETCH(QList<double>, summary);
        const std::optional<BoxSummary> box = boxSummary({values.begin(), values.end()});
        QVERIFY(box);
        QCOMPARE((QList<double>{box->minimum, box->lowerQuartile, box->median, box->upperQuartile,
                                box->maximum}),
                 summary);
        // No values must give no summary, rather than one made of zeros.
        QVERIFY(!boxSummary({}));
    }

    // Two-sided 95 % points of the t table.
    void quantiles_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("quantile");
        QTest::newRow("1") << 1.0 << 12.706;
        QTest::newRow("2") << 2.0 << 4.303;
        QTest::newRow("4") << 4.0 << 2.776;
        QTest::newRow("10") << 10.0 << 2.228;
        QTest::newRow("30") << 30.0 << 2.042;
        QTest::newRow("120") << 120.0 << 1.980;
        // At ten million degrees the t distribution agrees with the normal one to three decimals.
        QTest::newRow("normal") << 1e7 << 1.960;
    }

    void quantiles()
    {
        QFETCH(double, degrees);
        QFETCH(double, quantile);
        // The table prints three decimals, so the quantile is rounded to as many first. Two-sided
        // 95 % leaves 2.5 % in each tail, hence 0.975, and 0.025 must be its mirror image.
        QCOMPARE(std::round(studentQuantile(0.975, degrees) * 1000) / 1000, quantile);
        QCOMPARE(std::round(studentQuantile(0.025, degrees) * 1000) / 1000, -quantile);
        // A round trip, far stricter than the rounded table: the distribution at the 0.9 quantile
        // has to return 0.9.
        QVERIFY(qAbs(studentDistribution(studentQuantile(0.9, degrees), degrees) - 0.9) < 1e-9);
    }

    void equalGroups()
    {
        // Variances 4 and 4 over three readings each: se = √(8/3), 4 degrees of freedom and
        // t = 2.7764, so 10 ± 4.534.
        const std::optional<MeanDifference> found = meanDifference({100, 102, 104}, {90, 92, 94});
        QVERIFY(found);
        QCOMPARE(found->difference, 10.0);
        QCOMPARE(found->degrees, 4.0);
        QCOMPARE(found->standardError, std::sqrt(8.0 / 3));
        // The bounds in thousandths: 10 − 4.534 = 5.466 and 10 + 4.534 = 14.534.
        QCOMPARE(std::round(found->lower * 1000), 5466.0);
        QCOMPARE(std::round(found->upper * 1000), 14534.0);
    }

    void unequalGroups()
    {
        // Variances 4 over three and 80/3 over four: se = √8, and Welch's 64 / (8/9 + 400/27)
        // = 4.0755 degrees of freedom, between the table's rows 4 and 5.
        const std::optional<MeanDifference> found =
            meanDifference({100, 102, 104}, {90, 94, 98, 102});
        QVERIFY(found);
        // The means are 102 and 96.
        QCOMPARE(found->difference, 6.0);
        QCOMPARE(found->standardError, std::sqrt(8.0));
        // The sum 8/9 + 400/27 put over 27 is 424/27, and 64 divided by that gives this fraction.
        QCOMPARE(found->degrees, 64.0 * 27 / 424);
        const double half = found->upper - found->difference;
        QCOMPARE(found->difference - found->lower, half);
        // The t quantile falls as the degrees rise: 2.7764 belongs to 4 degrees and 2.5706 to 5.
        // The half width must lie strictly between them, so rounding 4.0755 to a whole number
        // would fail here.
        QVERIFY(half < 2.7764 * std::sqrt(8.0));
        QVERIFY(half > 2.5706 * std::sqrt(8.0));
    }

    void tooLittleToCompare()
    {
        // A single reading has no variance. In the second case both groups are constant, so the
        // standard error would be 0 and there is no interval to give.
        QVERIFY(!meanDifference({100}, {90, 92}));
        QVERIFY(!meanDifference({100, 100}, {90, 90, 90}));
    }

    // Batches by session keep their points' readings together and say which session they are;
    // the station is named only when the points come from more than one.
    void batchesBySession()
    {
        // Made from local time, as the names expected below show it, so the test does not hang on
        // the machine's time zone.
        const qint64 at = QDateTime(QDate(2026, 3, 20), QTime(9, 30)).toMSecsSinceEpoch();
        const QString first = QStringLiteral("1cc5d96e-7626-46ad-ac9d-feb04aa3dbcd");
        const QString second = QStringLiteral("9f00aa11-0000-4000-8000-000000000000");
        QList<TrendPoint> points = {{at, first, 7, "P-1", "S", {850, 851}},
                                    {at + 60000, first, 7, "P-2", "S", {852}},
                                    {at + 120000, first, 8, "Q-1", "S", {860}}};
        QList<Batch> batches = batchesOf(points, 0);
        QCOMPARE(batches.size(), 2);
        QCOMPARE(batches.at(0).name, "会话 7 · 2026-03-20 09:30");
        QCOMPARE(batches.at(0).specimens, 2);
        QCOMPARE(batches.at(0).readings, std::vector<int>({850, 851, 852}));
        // A batch is named by the time of its first point; session 8 begins two minutes after
        // 09:30.
        QCOMPARE(batches.at(1).name, "会话 8 · 2026-03-20 09:32");

        // Another station's session 7 must become a third batch, not join the first. The number
        // alone no longer tells them apart, so the names gain the first eight characters of the
        // station.
        points.append({at + 180000, second, 7, "P-3", "S", {870}});
        batches = batchesOf(points, 0);
        QCOMPARE(batches.size(), 3);
        QCOMPARE(batches.at(0).name, "1cc5d96e · 会话 7 · 2026-03-20 09:30");
        QCOMPARE(batches.at(2).name, "9f00aa11 · 会话 7 · 2026-03-20 09:33");
    }
};

QTEST_GUILESS_MAIN(tst_Comparison)
#include "tst_comparison.moc"
