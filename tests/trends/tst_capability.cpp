// Capability against a product's limits: two-sided and one-sided rules, the reasons for "—",
// and the limits each kind of rule sets.
#include "trends/capability.h"

#include <QTest>

// Needed for a Product column in the test data; it has to stand at global scope, before the
// anonymous namespace.
Q_DECLARE_METATYPE(Product)

namespace {

// Twelve readings of 98 and of 102 and one of 100: 25 specimens, mean 100, overall standard
// deviation √(96 / 24) = 2.
std::vector<int> steadyReadings()
{
    std::vector<int> values(25, 100);
    // Indexes 0 to 11 become 98 and 12 to 23 become 102; index 24 keeps the 100 it was filled
    // with.
    for (int i = 0; i < 12; ++i) {
        values[i] = 98;
        values[12 + i] = 102;
    }
    return values;
}

ToleranceLimits limitsOf(std::optional<double> lower, std::optional<double> upper)
{
    ToleranceLimits limits;
    limits.lower = lower;
    limits.upper = upper;
    return limits;
}

// Four decimals let the expected indices be written as text, with the dash standing for an index
// that has no value.
QString shown(const CapabilityIndex &index)
{
    return index.value ? QString::number(*index.value, 'f', 4) : QStringLiteral("—");
}

// What below and above mean depends on the kind: distances from the nominal in tenths for
// PlusMinus and Asymmetric, tenths of a percent for Percent, and the limits themselves for
// Minimum, Maximum and Range.
Product productOf(TargetKind target, ToleranceKind kind, int below, int above)
{
    Product product;
    product.target = target;
    product.nominal = 850;
    product.rule.kind = kind;
    product.rule.below = below;
    product.rule.above = above;
    return product;
}

} // namespace

class tst_Capability : public QObject
{
    Q_OBJECT

private slots:
    // Within sigma 2.5 (from the control limits), overall 2.
    void indices_data()
    {
        QTest::addColumn<std::optional<double>>("lower");
        QTest::addColumn<std::optional<double>>("upper");
        QTest::addColumn<QString>("cp");
        QTest::addColumn<QString>("cpk");
        QTest::addColumn<QString>("pp");
        QTest::addColumn<QString>("ppk");
        // Cp = 25 / 15, Cpk = 10 / 7.5 (nearer the lower limit), Pp = 25 / 12, Ppk = 10 / 6.
        QTest::newRow("two-sided")
            << std::optional<double>(90) << std::optional<double>(115) << "1.6667"
            << "1.3333"
            << "2.0833"
            << "1.6667";
        // Only the lower side counts: Cpk = (100 − 94) / 7.5 = 0.8 and Ppk = 6 / 6 = 1. Cp and Pp
        // need the width between two limits, so they have no value.
        QTest::newRow("minimum") << std::optional<double>(94) << std::optional<double>() << "—"
                                 << "0.8000"
                                 << "—"
                                 << "1.0000";
        // The mirror case: Cpk = (109 − 100) / 7.5 = 1.2 and Ppk = 9 / 6 = 1.5.
        QTest::newRow("maximum") << std::optional<double>() << std::optional<double>(109) << "—"
                                 << "1.2000"
                                 << "—"
                                 << "1.5000";
        // The mean lies 1 below the lower limit, so Cpk = −1 / 7.5 and Ppk = −1 / 6; the negative
        // values must be kept, not cut off at 0. Cp = 19 / 15 and Pp = 19 / 12 take no notice of
        // where the mean lies.
        QTest::newRow("mean outside")
            << std::optional<double>(101) << std::optional<double>(120) << "1.2667"
            << "-0.1333"
            << "1.5833"
            << "-0.1667";
    }

    void indices()
    {
        QFETCH(std::optional<double>, lower);
        QFETCH(std::optional<double>, upper);
        // The 25 is the number of specimens, given separately because a flat list of readings does
        // not show where one specimen ends.
        const Capability study =
            CapabilityStudy::of(steadyReadings(), 25, 2.5, limitsOf(lower, upper));
        QCOMPARE(study.readings, 25);
        QCOMPARE(study.mean, 100.0);
        // QCOMPARE allows doubles a tiny relative error, so the square root need not come out as
        // exactly 2.
        QCOMPARE(study.overallSigma, 2.0);
        QTEST(shown(study.cp), "cp");
        QTEST(shown(study.cpk), "cpk");
        QTEST(shown(study.pp), "pp");
        QTEST(shown(study.ppk), "ppk");
        if (!lower || !upper)
            QCOMPARE(study.cp.reason, "单侧规格限，只有单侧指数。");
    }

    void tooFewSpecimens()
    {
        std::vector<int> values = steadyReadings();
        // Drops the 100 at the end, leaving twelve 98s and twelve 102s: the mean is still 100 and
        // still reported, while all four indices are withheld. With the 25 of indices(), this
        // fixes both sides of the bound.
        values.pop_back();
        const Capability study = CapabilityStudy::of(values, 24, 2.5, limitsOf(90, 115));
        QCOMPARE(study.mean, 100.0);
        for (const CapabilityIndex &index : {study.cp, study.cpk, study.pp, study.ppk}) {
            QVERIFY(!index.value);
            QCOMPARE(index.reason, "试样少于 25 个（24 个）。");
        }
    }

    void noVariation()
    {
        // Thirty specimens pass the count check, so it is the zero sigmas that withhold the
        // indices. Cp fails on the within sigma passed as 0.0 and Ppk on the overall sigma of
        // equal readings, hence two different reasons.
        const Capability study =
            CapabilityStudy::of(std::vector<int>(30, 100), 30, 0.0, limitsOf(90, 110));
        QVERIFY(!study.cp.value && !study.ppk.value);
        QCOMPARE(study.cp.reason, "试样内没有变差。");
        QCOMPARE(study.ppk.reason, "读数没有变差。");
    }

    void limitsOfEachRule_data()
    {
        QTest::addColumn<Product>("product");
        QTest::addColumn<std::optional<double>>("lower");
        QTest::addColumn<std::optional<double>>("upper");
        QTest::newRow("± GU") << productOf(TargetKind::Nominal, ToleranceKind::PlusMinus, 20, 20)
                              << std::optional<double>(830) << std::optional<double>(870);
        // 5 % of 85.0 GU: 80.75 to 89.25, which admits 80.8 to 89.2 as the judgement does.
        QTest::newRow("± %") << productOf(TargetKind::Nominal, ToleranceKind::Percent, 50, 50)
                             << std::optional<double>(807.5) << std::optional<double>(892.5);
        // 850 − 20 = 830 and 850 + 30 = 880; swapping the two distances would show here, unlike in
        // the symmetric rows.
        QTest::newRow("−a / +b") << productOf(TargetKind::Nominal, ToleranceKind::Asymmetric, 20,
                                              30)
                                 << std::optional<double>(830) << std::optional<double>(880);
        QTest::newRow("minimum") << productOf(TargetKind::Measured, ToleranceKind::Minimum, 800, 0)
                                 << std::optional<double>(800) << std::optional<double>();
        QTest::newRow("maximum") << productOf(TargetKind::Measured, ToleranceKind::Maximum, 0, 900)
                                 << std::optional<double>() << std::optional<double>(900);
        // The nominal 850 lies outside this range and plays no part in the limits.
        QTest::newRow("range") << productOf(TargetKind::Nominal, ToleranceKind::Range, 300, 700)
                               << std::optional<double>(300) << std::optional<double>(700);
        // With a measured target the centre changes from check to check, so ± 20 gives the product
        // no fixed limits.
        QTest::newRow("± GU of each check's standard")
            << productOf(TargetKind::Measured, ToleranceKind::PlusMinus, 20, 20)
            << std::optional<double>() << std::optional<double>();
    }

    void limitsOfEachRule()
    {
        QFETCH(Product, product);
        const ToleranceLimits limits = toleranceLimits(product);
        QTEST(limits.lower, "lower");
        QTEST(limits.upper, "upper");
        // The || asks whether a limit is present, not whether it is nonzero. A reason must be
        // given exactly when both limits are absent, and one limit is enough for Cpk to have a
        // value.
        QCOMPARE(limits.missing.isEmpty(), limits.lower || limits.upper);
        const Capability study = CapabilityStudy::of(steadyReadings(), 25, 2.5, limits);
        QCOMPARE(study.cpk.value.has_value(), limits.lower || limits.upper);
    }

    void warningLinesLieInside()
    {
        Product product = productOf(TargetKind::Nominal, ToleranceKind::Range, 300, 700);
        // Measured inwards from each limit: 300 + 15 = 315 and 700 − 15 = 685.
        product.rule.warning = 15;
        const ToleranceLimits limits = toleranceLimits(product);
        QCOMPARE(limits.lowerWarning, 315.0);
        QCOMPARE(limits.upperWarning, 685.0);
    }
};

// A QCoreApplication is enough for these tests. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Capability)
#include "tst_capability.moc"
