/*
 * Checks how a session with an inspection plan files, groups and judges samples. setPlan gives the
 * target, rule and specimen size, setMode(Sample) sends readings to the sample table, and every
 * readingsPerSpecimen readings close a specimen, which gets a sample number and a verdict on its
 * mean. The tests then read the results back from the session's WindowReadings record. Row 0 of
 * the sample table is the target, so the first reading is row 1, while specimens count from 0.
 * Gloss, limits and spread are whole tenths of a GU.
 */
#include "measure/measurementsession.h"
#include "params/singleton.h"

#include <QSignalSpy>
#include <QTest>

// A session checking a product: its readings judged by the product's rule, grouped into
// specimens of the product's number of readings, each judged on its mean and numbered.
class tst_Specimens : public QObject
{
    Q_OBJECT

private slots:
    // One test sets the singleton's tolerance; releasing it after each test keeps that from
    // reaching the others.
    void cleanup() { Singleton::release(); }
    void specimensOfThreeAreJudgedOnTheirMean();
    void nominalTargetNeedsNoStandardReading();
    void readingAtAnotherGeometryIsNotFiled();
    void lastReadingOfTheOpenSpecimenComesBack();
    void sampleNumberCountsUp_data();
    void sampleNumberCountsUp();
    void countingUpCanBeTurnedOff();
    void productWithPlusMinusJudgesLikeTheTolerance();
    void editedGlossRejudgesItsSpecimen();
    void restoredStateKeepsItsPlanAndSpecimens();
    void chartMarksFollowTheRule_data();
    void chartMarksFollowTheRule();
    void samplePointsFailWithTheirSpecimen();
};

namespace {

IncomingReading reading(ushort gloss, const QString &angle = QStringLiteral("60°"))
{
    return IncomingReading{QStringLiteral("2024/05/17 09:03:07"), angle, 25, gloss,
                           ReadingSource::Instrument};
}

// 85.0 GU nominal, −2.0 / +3.0 GU with a 0.5 GU warning band, three readings a specimen and a
// spread limit of 1.0 GU.
InspectionPlan panelPlan()
{
    InspectionPlan plan;
    plan.productId = 4;
    plan.productVersion = 2;
    plan.productName = QStringLiteral("Panel");
    plan.nominal = 850;
    // The values are kind, allowance below, allowance above and warning band. Around 850 they put
    // the limits at 830 and 880, and the upper warning band reaches down to 875.
    plan.rule = ToleranceRule{ToleranceKind::Asymmetric, 20, 30, 5};
    plan.readingsPerSpecimen = 3;
    plan.spreadLimit = 10;
    return plan;
}

// The session must already be in Sample mode and have a target, since each reading has to come
// back as Filing::Sample.
void fileSamples(MeasurementSession &session, std::initializer_list<ushort> glosses)
{
    for (const ushort gloss : glosses)
        QCOMPARE(session.file(reading(gloss)).outcome, Filing::Sample);
}

} // namespace

void tst_Specimens::specimensOfThreeAreJudgedOnTheirMean()
{
    MeasurementSession session;
    session.setPlan(panelPlan());
    session.setMode(MeasuringMode::Sample);
    session.setSampleNumber(QStringLiteral("P-0099"));
    QSignalSpy completed(&session, &MeasurementSession::specimenCompleted);

    // Means 85.0 (pass), 87.6 (warning: within 0.5 of +3.0), 82.9 (fail), and a specimen whose
    // readings spread 1.2 GU: still judged on its mean, but marked.
    fileSamples(session, {849, 850, 851, 876, 876, 876, 829, 829, 830, 844, 856, 850});
    // A reference into the session, so the checks further down see readings filed after this line.
    const WindowReadings &record = session.readings();
    QCOMPARE(completed.size(), 4);
    QCOMPARE(record.specimens().size(), 4);

    struct Expected
    {
        QString number;
        int mean;
        int range;
        Verdict verdict;
        bool spread;
    };
    // Means are in whole tenths: 829, 829 and 830 give 829.33, kept as 829, which is below the
    // limit of 830. In the last specimen 856 - 844 is 12, over the spread limit of 10, yet the
    // verdict is still Pass.
    const QList<Expected> expected = {{"P-0099", 850, 2, Verdict::Pass, false},
                                      {"P-0100", 876, 0, Verdict::Warning, false},
                                      {"P-0101", 829, 1, Verdict::Fail, false},
                                      {"P-0102", 850, 12, Verdict::Pass, true}};
    for (int index = 0; index < expected.size(); ++index) {
        const SpecimenResult result = record.specimenResult(index);
        QCOMPARE(record.specimens().at(index).sampleNumber, expected[index].number);
        QCOMPARE(result.mean, expected[index].mean);
        QCOMPARE(result.range, expected[index].range);
        QCOMPARE(result.verdict, expected[index].verdict);
        QCOMPARE(result.spreadExceeded, expected[index].spread);
        QVERIFY(result.complete);
    }
    // The readings of a specimen have no verdict of their own; the pass rate counts specimens.
    QCOMPARE(record.sampleRows().at(1).verdict(), Verdict::None);
    QCOMPARE(record.sampleStatistics().count(), 12);
    QCOMPARE(record.specimenStatistics().count(), 4);
    // A warning is also a pass: the three passes include the one warning, so passes and fails add
    // up to the four specimens.
    QCOMPARE(record.specimenStatistics().passes(), 3);
    QCOMPARE(record.specimenStatistics().warnings(), 1);
    QCOMPARE(record.specimenStatistics().fails(), 1);
    QCOMPARE(record.spreadExceededCount(), 1);
    // Four closed specimens have used P-0099 to P-0102; the session already holds the number for
    // the next one.
    QCOMPARE(session.sampleNumber(), "P-0103");

    // An open specimen is not judged or counted yet.
    fileSamples(session, {700});
    QVERIFY(record.hasOpenSpecimen());
    // 700 is far below the lower limit, but with one reading of three there is no verdict, and the
    // count stays at 4.
    QCOMPARE(record.specimenResult(4).verdict, Verdict::None);
    QCOMPARE(record.specimenStatistics().count(), 4);
}

void tst_Specimens::nominalTargetNeedsNoStandardReading()
{
    MeasurementSession session;
    InspectionPlan plan = panelPlan();
    // With one reading a specimen, each reading closes its own specimen and its row shows the
    // verdict.
    plan.readingsPerSpecimen = 1;
    session.setPlan(plan);
    session.setMode(MeasuringMode::Sample);
    // Row 0 shows the target the samples are judged against.
    QCOMPARE(session.readings().sampleRows().size(), 1);
    QCOMPARE(session.readings().sampleRows().at(0).text(NameColumn), "标称值");
    QCOMPARE(session.readings().sampleRows().at(0).text(GlossColumn), "85.0");

    // The limits are 830 and 880, so 840 passes and 829 fails by one tenth.
    fileSamples(session, {840, 829});
    QCOMPARE(session.readings().sampleRows().at(1).text(ResultColumn), "合格");
    QCOMPARE(session.readings().sampleRows().at(2).text(ResultColumn), "不合格");

    // A standard reading does not restart a check against a nominal target.
    session.setMode(MeasuringMode::Standard);
    QCOMPARE(session.file(reading(900)).outcome, Filing::Standard);
    // Still the target and two samples: with a measured reference, a new standard would have
    // become the target.
    QCOMPARE(session.readings().sampleRows().size(), 3);
    QCOMPARE(session.readings().target(), 850);
}

void tst_Specimens::readingAtAnotherGeometryIsNotFiled()
{
    MeasurementSession session;
    session.setPlan(panelPlan());
    QSignalSpy refused(&session, &MeasurementSession::readingAtWrongAngle);
    QSignalSpy filed(&session, &MeasurementSession::readingFiled);
    // The angle is checked in both modes, so a standard is turned away just like a sample.
    for (const MeasuringMode mode : {MeasuringMode::Plain, MeasuringMode::Sample}) {
        session.setMode(mode);
        QCOMPARE(session.file(reading(850, QStringLiteral("20°"))).outcome, Filing::WrongAngle);
        // 600° begins with the same digits as 60°, so the angles must be compared whole and not by
        // prefix.
        QCOMPARE(session.file(reading(850, QStringLiteral("600°"))).outcome, Filing::WrongAngle);
    }
    QCOMPARE(refused.size(), 4);
    QCOMPARE(filed.size(), 0);
    // The degree sign is optional. The loop has left the session in Sample mode, hence the
    // outcome.
    QCOMPARE(session.file(reading(850, QStringLiteral("60"))).outcome, Filing::Sample);

    // Without a product every geometry is filed, as always.
    session.setPlan(std::nullopt);
    session.setMode(MeasuringMode::Plain);
    QCOMPARE(session.file(reading(850, QStringLiteral("20°"))).outcome, Filing::Standard);
}

void tst_Specimens::lastReadingOfTheOpenSpecimenComesBack()
{
    MeasurementSession session;
    session.setPlan(panelPlan());
    session.setMode(MeasuringMode::Sample);
    session.setSampleNumber(QStringLiteral("A7"));
    QSignalSpy removed(&session, &MeasurementSession::readingRemoved);

    // A complete specimen is not undone.
    fileSamples(session, {850, 851, 852});
    QVERIFY(!session.removeLastReading());
    fileSamples(session, {860, 990});
    QVERIFY(session.removeLastReading());
    QCOMPARE(removed.size(), 1);
    // The open specimen holds rows 4 and 5; the signal gives the row that was removed and the
    // reading that was in it.
    QCOMPARE(removed.first().at(0).toInt(), 5);
    QCOMPARE(removed.first().at(1).value<Reading>().gloss(), 990);
    QCOMPARE(session.readings().sampleRows().size(), 5);
    QCOMPARE(session.readings().sampleStatistics().count(), 4);
    // The maximum has to be worked out again from what is left: 990 was the largest value, and now
    // 860 is.
    QCOMPARE(session.readings().sampleStatistics().maximum(), 860);

    // The name is given again, and the specimen goes on with its own number.
    fileSamples(session, {861, 862});
    QCOMPARE(session.readings().sampleRows().at(5).text(NameColumn), "Sample0004");
    QCOMPARE(session.readings().specimens().size(), 2);
    // Removing a reading does not use up a number: A7 went to the first specimen and A8 still
    // belongs to this one.
    QCOMPARE(session.readings().specimens().at(1).sampleNumber, "A8");
    QCOMPARE(session.readings().specimenResult(1).mean, 861);

    // Taking a specimen's only reading back removes the specimen.
    fileSamples(session, {700});
    QVERIFY(session.removeLastReading());
    // An empty specimen left behind would count as open and take the next reading; the list must
    // go back to the two closed ones.
    QCOMPARE(session.readings().specimens().size(), 2);
    QVERIFY(!session.readings().hasOpenSpecimen());
}

void tst_Specimens::sampleNumberCountsUp_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("next");
    // Leading zeros are kept, so 0099 becomes 0100; only a number made up of nines gets longer.
    QTest::newRow("keeps width") << "P-0099" << "P-0100";
    QTest::newRow("grows a digit") << "P-9999" << "P-10000";
    QTest::newRow("digits only") << "0041" << "0042";
    QTest::newRow("no trailing number") << "LOT-A" << "LOT-A";
    // Only digits at the very end count; with none there, the text comes back unchanged.
    QTest::newRow("number inside") << "B12-X" << "B12-X";
    QTest::newRow("empty") << "" << "";
    // Full-width digits are decimal digits to Unicode and to QChar::isDigit, so the function has
    // to look for 0 to 9 only.
    QTest::newRow("wide digits are not counted") << "P-１２" << "P-１２";
}

void tst_Specimens::sampleNumberCountsUp()
{
    QFETCH(QString, number);
    QFETCH(QString, next);
    QCOMPARE(nextSampleNumber(number), next);
}

void tst_Specimens::countingUpCanBeTurnedOff()
{
    MeasurementSession session;
    InspectionPlan plan = panelPlan();
    plan.readingsPerSpecimen = 1;
    session.setPlan(plan);
    session.setMode(MeasuringMode::Sample);
    session.setSampleNumber(QStringLiteral("P-0099"));
    session.setCountsUp(false);
    fileSamples(session, {850, 851});
    // With counting off both specimens carry the same number, so a sample number need not be
    // unique within a session.
    QCOMPARE(session.readings().specimens().at(1).sampleNumber, "P-0099");
    QCOMPARE(session.sampleNumber(), "P-0099");
}

void tst_Specimens::productWithPlusMinusJudgesLikeTheTolerance()
{
    // ±0.2 GU around a measured reference, one reading a specimen: the verdicts of today.
    InspectionPlan plan;
    plan.rule = ToleranceRule{ToleranceKind::PlusMinus, 2, 2, std::nullopt};
    // The session without a plan takes its tolerance from here, so it has to match the 2 in the
    // rule above.
    Singleton::instance()->tolerance = 2;
    MeasurementSession judgedByProduct;
    MeasurementSession judgedToday;
    judgedByProduct.setPlan(plan);
    for (MeasurementSession *session : {&judgedByProduct, &judgedToday}) {
        // Filed before the switch to Sample mode, so 850 is the measured reference of both
        // sessions.
        session->file(reading(850));
        session->setMode(MeasuringMode::Sample);
        for (ushort gloss = 845; gloss <= 855; ++gloss)
            session->file(reading(gloss));
    }
    // Starts at row 1 because row 0 is the reference and has no verdict.
    for (int row = 1; row < judgedToday.readings().sampleRows().size(); ++row)
        QCOMPARE(judgedByProduct.readings().sampleRows().at(row).text(ResultColumn),
                 judgedToday.readings().sampleRows().at(row).text(ResultColumn));
    // 848 to 852 lie within 2 of 850, both ends included, which makes five of the eleven readings.
    QCOMPARE(judgedByProduct.readings().specimenStatistics().passes(), 5);
}

void tst_Specimens::editedGlossRejudgesItsSpecimen()
{
    MeasurementSession session;
    session.setPlan(panelPlan());
    session.setMode(MeasuringMode::Sample);
    fileSamples(session, {850, 850, 850});
    // Row 2 is the second reading of the first specimen, as row 0 is the target.
    session.editCell(ReadingTable::Sample, 2, GlossColumn, QStringLiteral("75.0"));
    // (850 + 750 + 850) / 3 is 816.67, rounded to 817 and not cut to 816. That is below 830, so an
    // edit can turn a closed specimen from Pass to Fail.
    QCOMPARE(session.readings().specimenResult(0).mean, 817);
    QCOMPARE(session.readings().specimenResult(0).verdict, Verdict::Fail);
    QCOMPARE(session.readings().specimenStatistics().fails(), 1);
    // The spread is worked out again too: 850 - 750 is 100, against a limit of 10.
    QCOMPARE(session.readings().spreadExceededCount(), 1);
}

void tst_Specimens::restoredStateKeepsItsPlanAndSpecimens()
{
    MeasurementSession session;
    session.setPlan(panelPlan());
    session.setMode(MeasuringMode::Sample);
    session.setSampleNumber(QStringLiteral("S1"));
    // One closed specimen with a mean of 851, and a second one still waiting for its third
    // reading.
    fileSamples(session, {850, 851, 852, 876, 876});

    MeasurementSession restored;
    restored.restore(session.readings().state());
    QCOMPARE(restored.plan(), panelPlan());
    QCOMPARE(restored.readings().specimens(), session.readings().specimens());
    // The restored figures cover the closed specimen only, as they did in the first session.
    QCOMPARE(restored.readings().specimenStatistics().passes(), 1);
    QVERIFY(restored.readings().hasOpenSpecimen());
    restored.setMode(MeasuringMode::Sample);
    // The third 876 must join the two restored readings: the mean 876 lies in the warning band
    // above 875. Starting a new specimen here would leave specimen 1 without a verdict.
    fileSamples(restored, {876});
    QCOMPARE(restored.readings().specimenResult(1).verdict, Verdict::Warning);
}

void tst_Specimens::chartMarksFollowTheRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("nominal");
    QTest::addColumn<bool>("withStandard");
    QTest::addColumn<double>("line");
    QTest::addColumn<int>("lineKind");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // A missing figure is NaN.
    const double none = qQNaN();
    QTest::newRow("asymmetric around a nominal target")
        << int(ToleranceKind::Asymmetric) << true << false << 85.0 << int(JudgementMarks::Nominal)
        << 83.0 << 88.0;
    // 20 tenths of a percent is 2 %, and 2 % of 90.0 is 1.8 to each side.
    QTest::newRow("percent around the measured standard")
        << int(ToleranceKind::Percent) << false << true << 90.0
        << int(JudgementMarks::Reference) << 88.2 << 91.8;
    // Allowances around a reference mean nothing until there is one, so neither a line nor a band
    // is expected.
    QTest::newRow("relative rule before any standard")
        << int(ToleranceKind::PlusMinus) << false << false << none << 0 << none << none;
    // Minimum, maximum and range read the rule's two figures as limits in themselves, not as
    // distances from a target: 20 is 2.0 and 30 is 3.0. A single limit is drawn as the line, two
    // limits as the band.
    QTest::newRow("minimum only") << int(ToleranceKind::Minimum) << false << false << 2.0
                                  << int(JudgementMarks::LowerLimit) << none << none;
    QTest::newRow("maximum only") << int(ToleranceKind::Maximum) << false << false << 3.0
                                  << int(JudgementMarks::UpperLimit) << none << none;
    QTest::newRow("range") << int(ToleranceKind::Range) << false << false << none << 0 << 2.0
                           << 3.0;
}

void tst_Specimens::chartMarksFollowTheRule()
{
    QFETCH(int, kind);
    QFETCH(bool, nominal);
    QFETCH(bool, withStandard);
    QFETCH(double, line);
    QFETCH(int, lineKind);
    QFETCH(double, lower);
    QFETCH(double, upper);
    InspectionPlan plan = panelPlan();
    // Without a nominal value the plan depends on a measured standard, which is filed below only
    // for the rows that ask for it.
    plan.nominal = nominal ? std::optional<int>(850) : std::nullopt;
    // Below and above: 2.0 / 3.0 GU, or 2.0 % each way for percent (tenths of a percent).
    plan.rule = kind == int(ToleranceKind::Percent)
                    ? ToleranceRule{ToleranceKind::Percent, 20, 20, std::nullopt}
                    : ToleranceRule{ToleranceKind(kind), 20, 30, std::nullopt};
    MeasurementSession session;
    session.setPlan(plan);
    if (withStandard)
        session.file(reading(900));
    const JudgementMarks marks = session.readings().judgementMarks(2);
    // NaN is not equal to anything, itself included, so it cannot be compared as a value; it asks
    // for an empty optional instead.
    const auto compare = [](const std::optional<double> &found, double wanted) {
        return qIsNaN(wanted) ? !found.has_value() : found && qFuzzyCompare(*found, wanted);
    };
    QVERIFY(compare(marks.line, line));
    // A row without a line gives 0 as its kind, which is only a filler and is not compared.
    if (marks.line)
        QCOMPARE(int(marks.lineKind), lineKind);
    QVERIFY(compare(marks.lower, lower));
    QVERIFY(compare(marks.upper, upper));
}

void tst_Specimens::samplePointsFailWithTheirSpecimen()
{
    MeasurementSession session;
    session.setPlan(panelPlan());
    session.setMode(MeasuringMode::Sample);
    // A failing specimen, then an open one.
    fileSamples(session, {829, 829, 829, 700});
    const WindowReadings &record = session.readings();
    // Rows 1 to 3 take the verdict of their specimen, whose mean of 829 is just under the limit of
    // 830.
    for (int row = 1; row <= 3; ++row)
        QVERIFY(!record.samplePassed(row));
    // 700 is far outside the limits, but its specimen is open and has no verdict, so the point
    // does not count as failed.
    QVERIFY(record.samplePassed(4));
}

QTEST_GUILESS_MAIN(tst_Specimens)
#include "tst_specimens.moc"
