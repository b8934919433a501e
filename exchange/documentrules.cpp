/*
 * Finds disagreements between the parts of a document and words each one as a translated message;
 * an empty string means the parts agree. The table checks compare the header's counters with the
 * row counts, and the gloss check compares the reference row's text with the plan's nominal or the
 * header. Tolerance kinds are turned into names and back, and a plan's values are held to their
 * ranges. SpecimenLayout alone keeps state between calls: next() takes the specimens in document
 * order, then finish() looks for rows left over.
 */
#include "exchange/documentrules.h"

#include "measure/records.h"

namespace DocumentRules {

namespace {

// Gloss is held in tenths: 857 gives "85.7".
QString glossText(int gloss)
{
    return QString::number(gloss / 10.0, 'f', 1);
}

} // namespace

quint32 largestCount(int version)
{
    return version == FirstVersion ? 0xFFFF : 0xFFFFFFFF;
}

QString standardTableContradiction(int version, const DocumentHeader &header,
                                   qsizetype standardRows)
{
    // Widened before adding one: in 32 bits 0xFFFFFFFF + 1 would wrap to 0, and the modulo below
    // would divide by zero.
    const quint64 width = quint64(largestCount(version)) + 1;
    // In the first version, counters of 65535 and 3 add up to 65538, which leaves 2 and so fits a
    // table of 2 or of 65538 rows.
    const quint64 counted = (quint64(header.plainCount) + header.standardCount) % width;
    if (counted != quint64(standardRows) % width)
        return DocumentFormatText::tr(
                   "计数器（counters）与标样表不符：标样表有 %1 行，普通计数 %2 与标样计数 %3 "
                   "之和却不等于它")
            .arg(standardRows)
            .arg(header.plainCount)
            .arg(header.standardCount);
    if (header.referenceRow < -1 || header.referenceRow >= standardRows)
        return DocumentFormatText::tr("参考行（reference）%1 不在标样表的 %2 行之内")
            .arg(header.referenceRow)
            .arg(standardRows);
    return {};
}

QString sampleTableContradiction(int version, const DocumentHeader &header, qsizetype sampleRows)
{
    const quint64 width = quint64(largestCount(version)) + 1;
    // Row 0 is not a sample, so six rows hold five samples, and an empty table holds none rather
    // than -1.
    const qsizetype samples = qMax<qsizetype>(sampleRows - 1, 0);
    if (header.sampleCount != quint64(samples) % width)
        return DocumentFormatText::tr(
                   "计数器（counters）与试样表不符：试样表有 %1 个试样，试样计数却是 %2")
            .arg(samples)
            .arg(header.sampleCount);
    // Tests whether a nominal is present, not its value, so a nominal of 0 also does without a
    // reference row.
    const bool nominal = header.plan && header.plan->nominal;
    if (sampleRows > 0 && header.referenceRow < 0 && !nominal)
        return DocumentFormatText::tr("试样表（sample）有 %1 行，但文档没有参考行").arg(sampleRows);
    return {};
}

QString referenceGlossContradiction(const DocumentHeader &header,
                                    std::optional<QStringView> glossCell)
{
    const std::optional<int> nominal = header.plan ? header.plan->nominal : std::nullopt;
    if (!glossCell)
        return nominal ? DocumentFormatText::tr("试样表（sample）的标称值行没有光泽度")
                       : DocumentFormatText::tr("试样表（sample）的参考行没有光泽度");
    // A gloss cell that holds no number gives the window a reference of 0.
    const QString text = glossCell->toString();
    if (nominal) {
        // Text that holds no number yields an empty optional, which differs from every nominal,
        // even 0. The header comparison further down takes such text as 0 instead.
        if (glossFromText(text) != *nominal)
            return DocumentFormatText::tr("产品的标称值 %1 与试样表标称值行的光泽度“%2”不符")
                .arg(glossText(*nominal), text);
        return {};
    }
    if (glossFromText(text).value_or(0) != header.standardGloss)
        return DocumentFormatText::tr("参考光泽度（standardGloss）%1 与参考行的光泽度“%2”不符")
            .arg(glossText(header.standardGloss), text);
    return {};
}

QString kindName(ToleranceKind kind)
{
    switch (kind) {
    case ToleranceKind::PlusMinus:
        return QStringLiteral("plusMinus");
    case ToleranceKind::Percent:
        return QStringLiteral("percent");
    case ToleranceKind::Asymmetric:
        return QStringLiteral("asymmetric");
    case ToleranceKind::Minimum:
        return QStringLiteral("minimum");
    case ToleranceKind::Maximum:
        return QStringLiteral("maximum");
    case ToleranceKind::Range:
        break;
    }
    // Outside the switch so that every path returns a name.
    return QStringLiteral("range");
}

// Compares with kindName()'s own output, so the two directions cannot drift apart, but a new kind
// must be added to this list to be recognised. Case matters, and an unknown name gives an empty
// result.
std::optional<ToleranceKind> kindFromName(QStringView name)
{
    for (const ToleranceKind kind :
         {ToleranceKind::PlusMinus, ToleranceKind::Percent, ToleranceKind::Asymmetric,
          ToleranceKind::Minimum, ToleranceKind::Maximum, ToleranceKind::Range}) {
        if (name == kindName(kind))
            return kind;
    }
    return std::nullopt;
}

QString planContradiction(const InspectionPlan &plan)
{
    // The geometries of ISO 2813 and ASTM D523, the only ones a product is measured at.
    if (plan.angle != 20 && plan.angle != 60 && plan.angle != 85)
        return DocumentFormatText::tr("产品的角度 %1 不是 20°、60° 或 85°").arg(plan.angle);
    if (plan.readingsPerSpecimen < 1 || plan.readingsPerSpecimen > 10)
        return DocumentFormatText::tr("产品每个试样的读数 %1 不在 1 至 10 之间")
            .arg(plan.readingsPerSpecimen);
    // Only a range has its limits compared with each other; equal limits pass.
    if (plan.rule.kind == ToleranceKind::Range && plan.rule.below > plan.rule.above)
        return DocumentFormatText::tr("产品范围的最小值 %1 大于最大值 %2")
            .arg(glossText(plan.rule.below), glossText(plan.rule.above));
    return {};
}

SpecimenLayout::SpecimenLayout(int readingsPerSpecimen, qsizetype sampleRows)
    : perSpecimen(readingsPerSpecimen), rows(sampleRows)
{}

QString SpecimenLayout::countContradiction(qsizetype specimens) const
{
    const qsizetype readings = qMax<qsizetype>(rows - 1, 0);
    if (specimens > readings)
        return DocumentFormatText::tr("有 %1 个试样（specimens），试样表却只有 %2 个读数")
            .arg(specimens)
            .arg(readings);
    return {};
}

// With 3 readings per specimen and 6 rows, a specimen at row 1 with 3 readings moves end to 4. One
// at row 4 with 2 readings moves it to 6 and, being incomplete, must be the last. A refused
// specimen leaves end and lastComplete as they were.
QString SpecimenLayout::next(const Specimen &specimen)
{
    const qsizetype number = ++index;
    if (!lastComplete)
        return DocumentFormatText::tr("第 %1 个试样（specimens）之前的试样不足 %2 个读数")
            .arg(number)
            .arg(perSpecimen);
    if (specimen.count < 1 || specimen.count > perSpecimen)
        return DocumentFormatText::tr("第 %1 个试样（specimens）有 %2 个读数，而产品每个试样有 "
                                      "1 至 %3 个")
            .arg(number)
            .arg(specimen.count)
            .arg(perSpecimen);
    // The last row is inclusive: first row 4 with 2 readings ends at 5.
    const qsizetype last = qsizetype(specimen.firstRow) + specimen.count - 1;
    if (specimen.firstRow < 1 || last >= rows)
        return DocumentFormatText::tr("第 %1 个试样（specimens）的第 %2 至 %3 行不在试样表的读数"
                                      "（第 1 至 %4 行）之内")
            .arg(number)
            .arg(specimen.firstRow)
            .arg(last)
            .arg(rows - 1);
    if (specimen.firstRow < end)
        return DocumentFormatText::tr("第 %1 个试样（specimens）与前一个试样重叠").arg(number);
    // Together with the overlap check this forces each specimen to start exactly at end, the first
    // row not yet claimed.
    if (specimen.firstRow > end)
        return DocumentFormatText::tr("试样表（sample）第 %1 行不属于任何试样").arg(end);
    end = last + 1;
    lastComplete = specimen.count == perSpecimen;
    return {};
}

QString SpecimenLayout::finish() const
{
    // With no rows or only row 0, end is still 1 and nothing is left over.
    if (end < rows)
        return DocumentFormatText::tr("试样表（sample）第 %1 行不属于任何试样").arg(end);
    return {};
}

} // namespace DocumentRules
