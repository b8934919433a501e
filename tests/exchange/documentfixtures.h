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
