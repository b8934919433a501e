#include "exchange/documentrules.h"

#include "measure/records.h"

namespace DocumentRules {

namespace {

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
    const quint64 width = quint64(largestCount(version)) + 1;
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
    const qsizetype samples = qMax<qsizetype>(sampleRows - 1, 0);
    if (header.sampleCount != quint64(samples) % width)
        return DocumentFormatText::tr(
                   "计数器（counters）与试样表不符：试样表有 %1 个试样，试样计数却是 %2")
            .arg(samples)
            .arg(header.sampleCount);
    if (sampleRows > 0 && header.referenceRow < 0)
        return DocumentFormatText::tr("试样表（sample）有 %1 行，但文档没有参考行").arg(sampleRows);
    return {};
}

QString referenceGlossContradiction(const DocumentHeader &header,
                                    std::optional<QStringView> glossCell)
{
    if (!glossCell)
        return DocumentFormatText::tr("试样表（sample）的参考行没有光泽度");
    // A gloss cell that holds no number gives the window a reference of 0.
    const QString text = glossCell->toString();
    if (glossFromText(text).value_or(0) != header.standardGloss)
        return DocumentFormatText::tr("参考光泽度（standardGloss）%1 与参考行的光泽度“%2”不符")
            .arg(glossText(header.standardGloss), text);
    return {};
}

} // namespace DocumentRules
