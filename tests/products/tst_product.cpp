// A product's tolerance rules judged at their boundaries, in tenths and inclusive; the rule in
// words; and what the product form refuses and why.
#include "measure/records.h"
#include "products/product.h"

#include <QTest>

// Lets the enums be stored in a QVariant, which the data columns and QFETCH rely on.
Q_DECLARE_METATYPE(ToleranceKind)
Q_DECLARE_METATYPE(RuleVerdict)

namespace {

// A form the rules accept as it stands: 85.0 GU, 2.0 below to 3.0 above, three readings per
// specimen. The tests change only the fields they are about, so a refusal can be put down to that
// change. Limits are texts here, as a user would type them, while the accepted product holds them
// in tenths.
ProductForm validForm()
{
    ProductForm form;
    form.name = "面板 A";
    form.angle = 60;
    form.target = TargetKind::Nominal;
    form.nominal = "85.0";
    form.kind = ToleranceKind::Asymmetric;
    form.below = "2.0";
    form.above = "3.0";
    form.readingsPerSpecimen = 3;
    return form;
}

} // namespace

// Tests ToleranceRule directly with integers, and ProductRules through forms of typed text. The
// data functions list the cases by name and the function of the same name without the suffix runs
// once for each row.
class TestProduct : public QObject
{
    Q_OBJECT

private slots:
    // Gloss, target and absolute limits are in tenths of a gloss unit, so 850 is 85.0 GU; a
    // percentage is in tenths of a percent, so 50 is 5.0 %. What below and above mean depends on
    // the kind: distances from the target, or limits in their own right.
    void judgement_data()
    {
        QTest::addColumn<ToleranceKind>("kind");
        QTest::addColumn<int>("below");
        QTest::addColumn<int>("above");
        QTest::addColumn<int>("warning");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("gloss");
        QTest::addColumn<RuleVerdict>("verdict");

        const auto pass = RuleVerdict::Pass;
        const auto warn = RuleVerdict::Warning;
        const auto fail = RuleVerdict::Fail;
        const auto pm = ToleranceKind::PlusMinus;
        // A distance of 20 around 850 gives 830 to 870. Both ends pass, and one tenth further on
        // either side fails.
        QTest::newRow("± below the lower limit") << pm << 20 << 20 << 0 << 850 << 829 << fail;
        QTest::newRow("± at the lower limit") << pm << 20 << 20 << 0 << 850 << 830 << pass;
        QTest::newRow("± at the upper limit") << pm << 20 << 20 << 0 << 850 << 870 << pass;
        QTest::newRow("± above the upper limit") << pm << 20 << 20 << 0 << 850 << 871 << fail;
        // A tolerance of zero is a real rule that admits the target alone, not a rule that is
        // switched off.
        QTest::newRow("± 0 at the target") << pm << 0 << 0 << 0 << 850 << 850 << pass;
        QTest::newRow("± 0 a tenth off") << pm << 0 << 0 << 0 << 850 << 851 << fail;

        // 5.0 % of 85.0 GU is 4.25 GU: 80.75 to 89.25, so 80.8 and 89.2 are the last tenths in.
        const auto pc = ToleranceKind::Percent;
        // 850 × 50 / 1000 is 42.5 tenths, so the limits 807.5 and 892.5 fall between two readings.
        // Rounding the distance to 43 would let 807 and 893 in, and cutting it to 42 would still
        // admit these rows' passing values, so the failing rows matter as much as the passing
        // ones.
        QTest::newRow("% last tenth in below") << pc << 50 << 50 << 0 << 850 << 808 << pass;
        QTest::newRow("% first tenth out below") << pc << 50 << 50 << 0 << 850 << 807 << fail;
        QTest::newRow("% last tenth in above") << pc << 50 << 50 << 0 << 850 << 892 << pass;
        QTest::newRow("% first tenth out above") << pc << 50 << 50 << 0 << 850 << 893 << fail;
        // 10.0 % of 20.0 GU is exactly 2.0 GU.
        QTest::newRow("% exact lower limit") << pc << 100 << 100 << 0 << 200 << 180 << pass;
        QTest::newRow("% exact upper limit") << pc << 100 << 100 << 0 << 200 << 220 << pass;
        QTest::newRow("% past the exact limit") << pc << 100 << 100 << 0 << 200 << 221 << fail;

        const auto as = ToleranceKind::Asymmetric;
        // Each side has its own distance: 850 − 20 = 830 and 850 + 30 = 880. Swapping the two
        // would give 820 to 880 or so and pass 829, which must fail.
        QTest::newRow("−/+ below") << as << 20 << 30 << 0 << 850 << 829 << fail;
        QTest::newRow("−/+ lower limit") << as << 20 << 30 << 0 << 850 << 830 << pass;
        QTest::newRow("−/+ upper limit") << as << 20 << 30 << 0 << 850 << 880 << pass;
        QTest::newRow("−/+ above") << as << 20 << 30 << 0 << 850 << 881 << fail;

        // Absolute limits ignore the target.
        const auto mn = ToleranceKind::Minimum;
        // A minimum is held in below and leaves above unused. The target of 0 plays no part, and
        // there is no upper end: even 65535 passes.
        QTest::newRow("min below") << mn << 800 << 0 << 0 << 0 << 799 << fail;
        QTest::newRow("min at") << mn << 800 << 0 << 0 << 0 << 800 << pass;
        QTest::newRow("min far above") << mn << 800 << 0 << 0 << 0 << 65535 << pass;
        const auto mx = ToleranceKind::Maximum;
        // A maximum is held in above and leaves below unused. The target of 900 lies far outside
        // the limit of 50 on purpose, so a rule that looked at the target would get these rows
        // wrong.
        QTest::newRow("max at") << mx << 0 << 50 << 0 << 900 << 50 << pass;
        QTest::newRow("max above") << mx << 0 << 50 << 0 << 900 << 51 << fail;
        QTest::newRow("max zero gloss") << mx << 0 << 50 << 0 << 900 << 0 << pass;
        const auto rg = ToleranceKind::Range;
        // A range uses both fields as absolute limits, 300 and 700, each of them inside.
        QTest::newRow("range below") << rg << 300 << 700 << 0 << 0 << 299 << fail;
        QTest::newRow("range min") << rg << 300 << 700 << 0 << 0 << 300 << pass;
        QTest::newRow("range max") << rg << 300 << 700 << 0 << 0 << 700 << pass;
        QTest::newRow("range above") << rg << 300 << 700 << 0 << 0 << 701 << fail;
        // Equal limits are valid and admit exactly one value.
        QTest::newRow("range of one value") << rg << 500 << 500 << 0 << 0 << 500 << pass;

        // ±2.0 with a warning band of 0.5: 83.0 to 87.0 passes, 1.5 GU off and less is clear.
        QTest::newRow("warn: inner edge clear") << pm << 20 << 20 << 5 << 850 << 835 << pass;
        QTest::newRow("warn: inside the band") << pm << 20 << 20 << 5 << 850 << 834 << warn;
        QTest::newRow("warn: at the limit") << pm << 20 << 20 << 5 << 850 << 830 << warn;
        QTest::newRow("warn: past the limit") << pm << 20 << 20 << 5 << 850 << 829 << fail;
        QTest::newRow("warn: upper band") << pm << 20 << 20 << 5 << 850 << 866 << warn;
        QTest::newRow("warn: upper clear") << pm << 20 << 20 << 5 << 850 << 865 << pass;
        // A one-sided rule has a band on its one limit only: 800 + 10 makes 810 the first clear
        // value above a minimum, and 50 − 10 makes 40 the last clear one below a maximum.
        QTest::newRow("warn: minimum band") << mn << 800 << 0 << 10 << 0 << 809 << warn;
        QTest::newRow("warn: minimum clear") << mn << 800 << 0 << 10 << 0 << 810 << pass;
        QTest::newRow("warn: maximum band") << mx << 0 << 50 << 10 << 0 << 41 << warn;
        QTest::newRow("warn: maximum clear") << mx << 0 << 50 << 10 << 0 << 40 << pass;
    }

    void judgement()
    {
        QFETCH(ToleranceKind, kind);
        QFETCH(int, below);
        QFETCH(int, above);
        QFETCH(int, warning);
        QFETCH(int, target);
        QFETCH(int, gloss);
        QFETCH(RuleVerdict, verdict);

        ToleranceRule rule;
        rule.kind = kind;
        rule.below = below;
        rule.above = above;
        // A zero in the column stands for no warning band, so the optional field is left unset.
        if (warning > 0)
            rule.warning = warning;
        QCOMPARE(rule.judge(gloss, target), verdict);
    }

    // A product of ±0.2 GU judges every value exactly as the tolerance 2 of today.
    void plusMinusAgreesWithTodaysTolerance()
    {
        ToleranceRule rule;
        // The kind stays at its default here, so the test also depends on that default judging as
        // ±.
        rule.below = rule.above = 2;
        // The limits are 848 and 852, so the loop crosses both and runs eight tenths past each.
        for (int gloss = 840; gloss <= 860; ++gloss)
            QCOMPARE(rule.judge(gloss, 850) == RuleVerdict::Pass, judge(ushort(gloss), 850, 2));
    }

    // The entries are deliberately uneven, such as 2 beside 3.0, because the text must show one
    // decimal however the number was typed. A measured target is named in words since its value
    // isn't known yet, and the absolute kinds show no target at all.
    void ruleText_data()
    {
        QTest::addColumn<ToleranceKind>("kind");
        QTest::addColumn<bool>("nominal");
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("text");

        QTest::newRow("asymmetric") << ToleranceKind::Asymmetric << true << "2"
                                    << "3.0"
                                    << "85.0 GU，−2.0 / +3.0 GU";
        // A kind that needs a single number takes it from below, and the empty above must not be
        // refused. For a maximum it is the other way round.
        QTest::newRow("± measured") << ToleranceKind::PlusMinus << false << "0.2"
                                    << ""
                                    << "标样，±0.2 GU";
        QTest::newRow("percent") << ToleranceKind::Percent << true << "5"
                                 << ""
                                 << "85.0 GU，±5.0 %";
        QTest::newRow("minimum") << ToleranceKind::Minimum << false << "80"
                                 << ""
                                 << "≥ 80.0 GU";
        QTest::newRow("maximum") << ToleranceKind::Maximum << false << ""
                                 << "5"
                                 << "≤ 5.0 GU";
        QTest::newRow("range") << ToleranceKind::Range << false << "30"
                               << "70"
                               << "30.0 – 70.0 GU";
    }

    void ruleText()
    {
        QFETCH(ToleranceKind, kind);
        QFETCH(bool, nominal);
        QFETCH(QString, below);
        QFETCH(QString, above);
        QFETCH(QString, text);

        ProductForm form = validForm();
        form.kind = kind;
        // The nominal text of the base form stays filled in even for a measured target, so the
        // wording must follow the target kind and not the presence of a number.
        form.target = nominal ? TargetKind::Nominal : TargetKind::Measured;
        form.below = below;
        form.above = above;
        QString refusal;
        // The empty list means no other product names are taken, so the name can't be the reason
        // for a refusal.
        const std::optional<Product> product = ProductRules::accept(form, {}, &refusal);
        QVERIFY2(product, qPrintable(refusal));
        QCOMPARE(ProductRules::ruleText(*product), text);
        // The form shown for editing gives the same product back.
        const std::optional<Product> again =
            ProductRules::accept(ProductForm::of(*product), {}, &refusal);
        QVERIFY2(again, qPrintable(refusal));
        QVERIFY(again->sameContent(*product));
    }

    // Each row names the field to change, its value and the exact message expected; an empty
    // message means the form must be accepted. Accepted rows sit beside refused ones to fix the
    // limits from both sides.
    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");

        const QString nominal = "标称值须为 0 至 6553.5 GU 之间的数，最多一位小数。";
        const QString readings = "每个试样的读数须为 1 至 10 个。";
        // Two blanks are not a name: the text is trimmed or tested for content before it counts.
        QTest::newRow("no name") << "name"
                                 << "  "
                                 << "产品须有名称。";
        // The names already taken include Panel B, so the comparison must ignore case; the message
        // quotes the name as it was typed.
        QTest::newRow("name taken, other case") << "name"
                                                << "PANEL b"
                                                << "已有名为“PANEL b”的产品。";
        // One tenth above 6553.5, which is 65535 tenths and the most an unsigned 16-bit gloss can
        // hold.
        QTest::newRow("nominal above 6553.5") << "nominal"
                                              << "6553.6" << nominal;
        QTest::newRow("nominal negative") << "nominal"
                                          << "-1" << nominal;
        QTest::newRow("nominal of two decimals") << "nominal"
                                                 << "85.25" << nominal;
        QTest::newRow("nominal 6553.5 accepted") << "nominal"
                                                 << "6553.5"
                                                 << "";
        QTest::newRow("nominal 0 accepted") << "nominal"
                                            << "0"
                                            << "";
        // The value becomes the lower limit and the upper one is fixed at 70.0, so 70.1 crosses it
        // by a tenth, while 70.0 in the next row makes a valid range of one value.
        QTest::newRow("range crossing") << "range"
                                        << "70.1"
                                        << "范围的最小值不能大于最大值。";
        QTest::newRow("range of one value") << "range"
                                            << "70.0"
                                            << "";
        QTest::newRow("percent over 100") << "percent"
                                          << "100.1"
                                          << "百分比容差须为 0 至 100.0 % 之间的数，最多一位小数。";
        // The base form is asymmetric and needs both distances, so an empty upper one is refused
        // and not read as zero.
        QTest::newRow("no upper side") << "above"
                                       << ""
                                       << "容差与限值须为 0 至 6553.5 GU 之间的数，最多一位小数。";
        QTest::newRow("n 0") << "n"
                             << "0" << readings;
        QTest::newRow("n 11") << "n"
                              << "11" << readings;
        QTest::newRow("n 10 accepted") << "n"
                                       << "10"
                                       << "";
        // Unlike a tolerance, a warning band of zero is refused; having no band is expressed by
        // leaving the field empty, as the base form does.
        QTest::newRow("warning 0") << "warning"
                                   << "0"
                                   << "警告带须为大于 0、至多 6553.5 GU 的数，最多一位小数。";
        QTest::newRow("spread not a number")
            << "spread"
            << "x"
            << "离散限须为大于 0、至多 6553.5 GU 的数，最多一位小数。";
    }

    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, refusal);

        ProductForm form = validForm();
        if (field == "name")
            form.name = value;
        else if (field == "nominal")
            form.nominal = value;
        else if (field == "range") {
            // The kind has to change along with the limits, since the crossing check belongs to
            // ranges; under the asymmetric base the two numbers would be independent distances.
            form.kind = ToleranceKind::Range;
            form.below = value;
            form.above = "70.0";
        } else if (field == "percent") {
            form.kind = ToleranceKind::Percent;
            form.below = value;
        } else if (field == "above")
            form.above = value;
        else if (field == "n")
            form.readingsPerSpecimen = value.toInt();
        else if (field == "warning")
            form.warning = value;
        else if (field == "spread")
            form.spreadLimit = value;

        QString given;
        const std::optional<Product> product =
            ProductRules::accept(form, {"Panel B", "Trim"}, &given);
        // An accepted form leaves the message empty, which is what the accepting rows expect.
        QCOMPARE(given, refusal);
        // Ties the two results together: a product comes back exactly when no reason is given.
        QCOMPARE(product.has_value(), refusal.isEmpty());
    }
};

// The rules need no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestProduct)
#include "tst_product.moc"
