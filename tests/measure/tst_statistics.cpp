/*
 * Feeds gloss readings in tenths and pass or fail verdicts into GlossStatistics and compares the
 * resulting table texts with hand-worked rows. The helpers above the test class build the figures,
 * join their texts into one string and recompute the deviation in two passes as an independent
 * reference. Further tests pin the rounding of integer quotients, the accuracy over long runs, and
 * how WindowReadings splits its figures between standards and the samples under the current
 * reference.
 */
#include "measure/glossstatistics.h"
#include "measure/windowreadings.h"

#include <QTest>

#include <cmath>

namespace {

// The statistics table's columns as texts, "|"-joined row by row: count, mean, deviation,
// minimum, maximum, range, passes, fails, pass rate.
QString column(const GlossStatistics &statistics, bool withVerdicts)
{
    // A figure without a value is an empty text but keeps its separator, so nine columns always
    // show eight bars and a blank stays in its place.
    return statisticsTexts(statistics, withVerdicts).join(u'|');
}

// Readings and verdicts are added independently, so the two lists need not match in length;
// without verdicts the pass columns have nothing to show.
GlossStatistics figuresOf(const QList<int> &tenths, const QList<bool> &passes = {})
{
    GlossStatistics statistics;
    for (const int value : tenths)
        statistics.add(value);
    for (const bool pass : passes)
        statistics.addVerdict(pass);
    return statistics;
}

// The textbook two-pass sample deviation, in gloss units, as the reference for the running one.
double twoPassDeviation(const QList<int> &tenths)
{
    // Needs at least two readings: the mean divides by the count and the variance by the count
    // less one.
    double mean = 0;
    for (const int value : tenths)
        mean += value / 10.0;
    mean /= tenths.size();
    // The mean is finished before squaring starts, so only small differences are squared, never
    // the large readings themselves.
    double squares = 0;
    for (const int value : tenths)
        squares += (value / 10.0 - mean) * (value / 10.0 - mean);
    return std::sqrt(squares / (tenths.size() - 1));
}

} // namespace

class tst_Statistics : public QObject
{
    Q_OBJECT

private slots:
    void handComputed_data();
    void handComputed();
    void roundsHalvesAwayFromZero_data();
    void roundsHalvesAwayFromZero();
    void stableAtTheLargestGloss();
    void stableAroundALargeMean();
    void recordFollowsTheReference();
};

void tst_Statistics::handComputed_data()
{
    QTest::addColumn<QList<int>>("tenths");
    QTest::addColumn<QList<bool>>("passes");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("sample");
    // With no readings only the count has a value. A single reading adds mean, minimum, maximum
    // and range, but its deviation stays blank because it would divide by zero.
    QTest::newRow("empty") << QList<int>{} << QList<bool>{} << "0||||||||"
                           << "0||||||||";
    QTest::newRow("one reading") << QList<int>{862} << QList<bool>{true}
                                 << "1|86.2||86.2|86.2|0.0|||"
                                 << "1|86.2||86.2|86.2|0.0|1|0|100.0%";
    // Mean 86.25 shows as 86.3; deviation sqrt(0.005) = 0.0707.
    QTest::newRow("two readings") << QList<int>{862, 863} << QList<bool>{true, false}
                                  << "2|86.3|0.07|86.2|86.3|0.1|||"
                                  << "2|86.3|0.07|86.2|86.3|0.1|1|1|50.0%";
    QTest::newRow("identical readings")
        << QList<int>{500, 500, 500} << QList<bool>{true, true, true}
        << "3|50.0|0.00|50.0|50.0|0.0|||"
        << "3|50.0|0.00|50.0|50.0|0.0|3|0|100.0%";
    // Six samples, five passing: 83.3%. Sum 5192 / 6 = 865.33 tenths; deviation 0.418.
    QTest::newRow("pass and fail mix")
        << QList<int>{862, 864, 860, 869, 866, 871}
        << QList<bool>{true, true, true, true, true, false} << "6|86.5|0.42|86.0|87.1|1.1|||"
        << "6|86.5|0.42|86.0|87.1|1.1|5|1|83.3%";
    // The mean 3276.75 shows as 3276.8, and the deviation is 6553.5 / sqrt(2) = 4634.02. Two fails
    // give a rate of 0.0%, not a blank.
    QTest::newRow("zero and the largest raw gloss")
        << QList<int>{0, 65535} << QList<bool>{false, false}
        << "2|3276.8|4634.02|0.0|6553.5|6553.5|||"
        << "2|3276.8|4634.02|0.0|6553.5|6553.5|0|2|0.0%";
}

void tst_Statistics::handComputed()
{
    QFETCH(QList<int>, tenths);
    QFETCH(QList<bool>, passes);
    QFETCH(QString, data);
    QFETCH(QString, sample);
    const GlossStatistics statistics = figuresOf(tenths, passes);
    QCOMPARE(column(statistics, false), data);
    QCOMPARE(column(statistics, true), sample);
}

void tst_Statistics::roundsHalvesAwayFromZero_data()
{
    QTest::addColumn<qlonglong>("numerator");
    QTest::addColumn<qlonglong>("denominator");
    QTest::addColumn<qlonglong>("rounded");
    QTest::newRow("half up") << 5LL << 2LL << 3LL;
    QTest::newRow("below half") << 7LL << 3LL << 2LL;
    QTest::newRow("above half") << 8LL << 3LL << 3LL;
    // -5 / 2 is -2.5 and must give -3; adding half and truncating would give -2.
    QTest::newRow("negative half") << -5LL << 2LL << -3LL;
    QTest::newRow("exact") << 10LL << 5LL << 2LL;
}

void tst_Statistics::roundsHalvesAwayFromZero()
{
    QFETCH(qlonglong, numerator);
    QFETCH(qlonglong, denominator);
    QFETCH(qlonglong, rounded);
    QCOMPARE(roundedQuotient(numerator, denominator), rounded);
}

void tst_Statistics::stableAtTheLargestGloss()
{
    GlossStatistics statistics;
    // 65536 equal readings must leave a deviation of exactly zero, so any drift in the running
    // mean would show.
    for (int i = 0; i < 65536; ++i)
        statistics.add(19999);
    const QStringList texts = statisticsTexts(statistics, false);
    QCOMPARE(texts[CountRow], "65536");
    QCOMPARE(texts[MeanRow], "1999.9");
    QCOMPARE(texts[DeviationRow], "0.00");
    QCOMPARE(*statistics.standardDeviation(), 0.0);
}

void tst_Statistics::stableAroundALargeMean()
{
    // Readings of a few tenths' spread on top of a mean of 6000 GU: a naive sum of squares
    // loses the spread in the rounding of the large mean.
    QList<int> tenths;
    quint32 seed = 12345;
    for (int i = 0; i < 100000; ++i) {
        // The unsigned seed wraps at 32 bits, which is well defined, and its fixed start gives the
        // same readings on each run. The remainder less 3 keeps them within 59997 to 60003 tenths.
        seed = seed * 1103515245u + 12345u;
        tenths << 60000 + int((seed >> 16) % 7) - 3;
    }
    const GlossStatistics statistics = figuresOf(tenths);
    const double expected = twoPassDeviation(tenths);
    QVERIFY2(std::abs(*statistics.standardDeviation() - expected) < 1e-9,
             qPrintable(QStringLiteral("%1 against %2")
                            .arg(*statistics.standardDeviation(), 0, 'g', 17)
                            .arg(expected, 0, 'g', 17)));
    QCOMPARE(statisticsTexts(statistics, false)[DeviationRow],
             QString::number(std::round(expected * 100) / 100, 'f', 2));
}

// The sample column describes the readings below the current reference only.
void tst_Statistics::recordFollowsTheReference()
{
    WindowReadings record;
    const auto reading = [](ushort gloss) {
        return IncomingReading{"2024/05/17 09:03:07", "60°", 25, gloss, ReadingSource::Instrument};
    };
    record.file(reading(862), MeasuringMode::Standard, 2);
    record.file(reading(900), MeasuringMode::Standard, 2);
    record.file(reading(901), MeasuringMode::Sample, 2);
    record.file(reading(905), MeasuringMode::Sample, 2);
    // The deviation of 86.2 and 90.0 is 3.8 / sqrt(2) = 2.69.
    QCOMPARE(column(record.standardStatistics(), false), "2|88.1|2.69|86.2|90.0|3.8|||");
    // The verdicts show that the latest standard, 900, is the reference: with a tolerance of 2,
    // 901 is one tenth off and passes, 905 is five off and fails.
    QCOMPARE(column(record.sampleStatistics(), true), "2|90.3|0.28|90.1|90.5|0.4|1|1|50.0%");

    // Going back to the first standard, 862, leaves no samples below it, and 863 then passes
    // against 862. Against 900 it would fail.
    record.setReference(0);
    QCOMPARE(column(record.sampleStatistics(), true), "0||||||||");
    record.file(reading(863), MeasuringMode::Sample, 2);
    QCOMPARE(column(record.sampleStatistics(), true), "1|86.3||86.3|86.3|0.0|1|0|100.0%");

    record.clear();
    QCOMPARE(column(record.standardStatistics(), false), "0||||||||");
    QCOMPARE(column(record.sampleStatistics(), true), "0||||||||");
}

QTEST_APPLESS_MAIN(tst_Statistics)
#include "tst_statistics.moc"
