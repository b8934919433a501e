#pragma once

#include "exchange/documentformat.h"

#include <initializer_list>

// A document row from UTF-8 texts; nullptr stands for a cell without an item.
inline DocumentRow documentRow(std::initializer_list<const char *> texts)
{
    DocumentRow cells;
    for (const char *text : texts) {
        if (text)
            cells << QString::fromUtf8(text);
        else
            cells << DocumentCell();
    }
    return cells;
}

// Readings as a window holds them after two plain readings, the second made the reference,
// and two samples; the texts carry everything a cell can hold.
inline DocumentContent awkwardContent()
{
    DocumentContent content;
    content.plainCount = 2;
    content.sampleCount = 2;
    content.referenceRow = 1;
    content.standardGloss = 862;
    content.standard.columns = 5;
    content.standard.rows << documentRow({"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "85.0"})
                          << documentRow({"Gloss0001", "a, \"quoted\", b", "line one\nline two",
                                          "tab\there", "86.2"});
    content.sample.columns = 6;
    content.sample.rows << documentRow({"Gloss0001", "a, \"quoted\", b", "line one\nline two",
                                        "tab\there", "86.2", nullptr})
                        << documentRow({"Sample0000", "光泽度 合格", "back\\slash \\N", "\r\n",
                                        "86.4", "合格"})
                        << documentRow({"", " spaces ", "\\", "", "86.7", "不合格"});
    // Both plain readings, at the plain counts they were filed at.
    content.chart << DocumentPoint{0, 85} << DocumentPoint{1, 86};
    return content;
}

// A window checking a product of nominal 85.0 GU with three readings a specimen: no standard
// reading, the target in row 0, two complete specimens and an open one.
inline DocumentContent planContent()
{
    InspectionPlan plan;
    plan.productId = 7;
    plan.productVersion = 2;
    plan.productName = QString::fromUtf8("面板\tA \\N");
    plan.nominal = 850;
    plan.rule = ToleranceRule{ToleranceKind::Asymmetric, 20, 30, 5};
    plan.readingsPerSpecimen = 3;
    plan.spreadLimit = 15;
    plan.ruleText = QString::fromUtf8("85.0 GU，−2.0 / +3.0 GU");
    DocumentContent content;
    content.plan = plan;
    content.sampleCount = 7;
    content.standard.columns = 5;
    content.sample.columns = 6;
    content.sample.rows << documentRow({"标称值", "", "60°", "", "85.0", nullptr});
    const char *gloss[] = {"84.0", "85.0", "86.0", "82.0", "83.5", "90.0", "85.1"};
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "Sample000" + QByteArray::number(i);
        content.sample.rows << documentRow(
            {name.constData(), "2024/05/17 09:03:07", "60°", "25", gloss[i], ""});
    }
    content.specimens << Specimen{"P-0099", 1, 3} << Specimen{"P-0100", 4, 3}
                      << Specimen{"P-0101", 7, 1};
    return content;
}
