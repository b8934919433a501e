/*
 * Converts a product between the form a user types, the record in tenths and the plan a window
 * judges by. Filling a form and accepting it are counterparts: the form leaves blank what the
 * rule's kind does not use, and accepting puts fixed values in those places. A product comes out
 * of a form only when every check has passed; otherwise the first failed check gives the reason.
 */
#include "products/product.h"

#include "measure/records.h"

namespace {

// 100.0 %, in tenths of a percent.
constexpr int MaximumPercent = 1000;

// A missing limit becomes blank text, which accept() reads back as no limit.
QString optionalText(const std::optional<int> &tenths)
{
    return tenths ? ProductRules::glossText(*tenths) : QString();
}

} // namespace

bool Product::sameContent(const Product &other) const
{
    // The nominal value counts only for a nominal target, so a figure left over in a measured
    // product makes no difference.
    return name == other.name && angle == other.angle && target == other.target &&
           (target == TargetKind::Measured || nominal == other.nominal) && rule == other.rule &&
           readingsPerSpecimen == other.readingsPerSpecimen && spreadLimit == other.spreadLimit &&
           notes == other.notes;
}

ProductForm ProductForm::of(const Product &product)
{
    ProductForm form;
    form.name = product.name;
    form.angle = product.angle;
    form.target = product.target;
    form.nominal = product.target == TargetKind::Nominal ? ProductRules::glossText(product.nominal)
                                                         : QString();
    form.kind = product.rule.kind;
    const ToleranceKind kind = product.rule.kind;
    // A maximum has no lower figure; its stored 0 would otherwise show up as "0.0".
    if (kind != ToleranceKind::Maximum)
        form.below = ProductRules::glossText(product.rule.below);
    // For ± and percent the upper side merely repeats the lower one, so the field stays blank.
    if (kind == ToleranceKind::Asymmetric || kind == ToleranceKind::Maximum ||
        kind == ToleranceKind::Range)
        form.above = ProductRules::glossText(product.rule.above);
    form.warning = optionalText(product.rule.warning);
    form.readingsPerSpecimen = product.readingsPerSpecimen;
    form.spreadLimit = optionalText(product.spreadLimit);
    form.notes = product.notes;
    return form;
}

QList<ToleranceKind> ProductRules::kinds()
{
    return {ToleranceKind::PlusMinus, ToleranceKind::Percent, ToleranceKind::Asymmetric,
            ToleranceKind::Minimum,   ToleranceKind::Maximum, ToleranceKind::Range};
}

QString ProductRules::kindText(ToleranceKind kind)
{
    switch (kind) {
    case ToleranceKind::PlusMinus:
        return tr("± GU");
    case ToleranceKind::Percent:
        return tr("± %");
    case ToleranceKind::Asymmetric:
        return tr("− / + GU");
    case ToleranceKind::Minimum:
        return tr("最小值");
    case ToleranceKind::Maximum:
        return tr("最大值");
    case ToleranceKind::Range:
        break;
    }
    // Ranges leave the switch to end up here, so every path returns a text.
    return tr("范围");
}

std::optional<Product> ProductRules::accept(const ProductForm &form, const QStringList &takenNames,
                                            QString *refusal)
{
    // Id, version, state and saving time keep their defaults; the form does not carry them.
    Product product;
    product.name = form.name.trimmed();
    product.angle = form.angle;
    product.target = form.target;
    product.rule.kind = form.kind;
    product.readingsPerSpecimen = form.readingsPerSpecimen;
    product.notes = form.notes;
    const std::optional<int> nominal = glossTenthsFromField(form.nominal);
    const std::optional<int> below = glossTenthsFromField(form.below);
    const std::optional<int> above = glossTenthsFromField(form.above);
    // Blank text means no warning band, while text that gives no figure must be refused, so the
    // two are told apart here. The spread limit works the same way.
    const bool hasWarning = !form.warning.trimmed().isEmpty();
    const std::optional<int> warning = glossTenthsFromField(form.warning);
    const bool hasSpread = !form.spreadLimit.trimmed().isEmpty();
    const std::optional<int> spread = glossTenthsFromField(form.spreadLimit);
    // The names passed in must leave out the product being edited, or it would be refused for its
    // own name.
    const bool taken =
        std::any_of(takenNames.cbegin(), takenNames.cend(), [&](const QString &name) {
            return name.trimmed().compare(product.name, Qt::CaseInsensitive) == 0;
        });
    const ToleranceKind kind = form.kind;
    const bool needsBelow = kind != ToleranceKind::Maximum;
    const bool needsAbove = kind == ToleranceKind::Asymmetric || kind == ToleranceKind::Maximum ||
                            kind == ToleranceKind::Range;

    // The order matters: the first failed check sets the message, and later ones rely on earlier
    // ones. Percent comes before the general limit check to get its own wording (1000 passes as
    // 100.0 %, 1001 does not), and the range's ends are compared only once both are known to be
    // present. Equal ends are allowed.
    if (product.name.isEmpty())
        *refusal = tr("产品须有名称。");
    else if (taken)
        *refusal = tr("已有名为“%1”的产品。").arg(product.name);
    else if (!geometryAngles().contains(form.angle))
        *refusal = tr("产品的角度须为 20°、60° 或 85°。");
    else if (form.target == TargetKind::Nominal && !nominal)
        *refusal = tr("标称值须为 0 至 6553.5 GU 之间的数，最多一位小数。");
    else if (kind == ToleranceKind::Percent && (!below || *below > MaximumPercent))
        *refusal = tr("百分比容差须为 0 至 100.0 % 之间的数，最多一位小数。");
    else if ((needsBelow && !below) || (needsAbove && !above))
        *refusal = tr("容差与限值须为 0 至 6553.5 GU 之间的数，最多一位小数。");
    else if (kind == ToleranceKind::Range && *below > *above)
        *refusal = tr("范围的最小值不能大于最大值。");
    else if (form.readingsPerSpecimen < 1 || form.readingsPerSpecimen > MaximumReadings)
        *refusal = tr("每个试样的读数须为 1 至 10 个。");
    else if (hasWarning && (!warning || *warning == 0))
        *refusal = tr("警告带须为大于 0、至多 6553.5 GU 的数，最多一位小数。");
    else if (hasSpread && (!spread || *spread == 0))
        *refusal = tr("离散限须为大于 0、至多 6553.5 GU 的数，最多一位小数。");
    else {
        if (form.target == TargetKind::Nominal)
            product.nominal = *nominal;
        product.rule.below = needsBelow ? *below : 0;
        // A symmetric band is stored on both sides: "2.0" for ± gives 20 below and 20 above.
        product.rule.above = needsAbove ? *above : product.rule.below;
        // Takes back the copy just made: a minimum of 800 must not also stand as an upper figure.
        if (kind == ToleranceKind::Minimum)
            product.rule.above = 0;
        if (hasWarning)
            product.rule.warning = *warning;
        if (hasSpread)
            product.spreadLimit = *spread;
        return product;
    }
    return std::nullopt;
}

QString ProductRules::glossText(int tenths)
{
    // Dividing by 10.0 keeps the decimal: 853 gives "85.3" and 20 gives "2.0".
    return QString::number(tenths / 10.0, 'f', 1);
}

QString ProductRules::ruleText(const Product &product)
{
    const ToleranceRule &rule = product.rule;
    // Only the kinds with a band around a target name it; minimum, maximum and range stand on
    // their own figures.
    const QString target = product.target == TargetKind::Nominal
                               ? tr("%1 GU").arg(glossText(product.nominal))
                               : tr("标样");
    switch (rule.kind) {
    case ToleranceKind::PlusMinus:
        return tr("%1，±%2 GU").arg(target, glossText(rule.below));
    case ToleranceKind::Percent:
        return tr("%1，±%2 %").arg(target, glossText(rule.below));
    case ToleranceKind::Asymmetric:
        return tr("%1，−%2 / +%3 GU").arg(target, glossText(rule.below), glossText(rule.above));
    case ToleranceKind::Minimum:
        return tr("≥ %1 GU").arg(glossText(rule.below));
    case ToleranceKind::Maximum:
        return tr("≤ %1 GU").arg(glossText(rule.above));
    case ToleranceKind::Range:
        break;
    }
    return tr("%1 – %2 GU").arg(glossText(rule.below), glossText(rule.above));
}

InspectionPlan ProductRules::plan(const Product &product)
{
    InspectionPlan plan;
    plan.productId = product.id;
    plan.productVersion = product.version;
    plan.productName = product.name;
    plan.angle = product.angle;
    // Left unset for a measured target, which makes the window judge against its reference
    // instead.
    if (product.target == TargetKind::Nominal)
        plan.nominal = product.nominal;
    plan.rule = product.rule;
    plan.readingsPerSpecimen = product.readingsPerSpecimen;
    plan.spreadLimit = product.spreadLimit;
    plan.ruleText = ruleText(product);
    return plan;
}
