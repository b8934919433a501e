#pragma once

#include "measure/tolerancerule.h"

#include <QString>

#include <optional>

// The product a window checks its samples against, as the session judges by it: the version
// of a product of the library, copied in, so that a check keeps the limits it was judged with
// whatever becomes of the product. Gloss figures in tenths of a gloss unit.
struct InspectionPlan
{
    qint64 productId = 0;
    int productVersion = 0;
    QString productName;
    int angle = 60;
    // The nominal target; none when the target is the window's measured reference.
    std::optional<int> nominal;
    ToleranceRule rule;
    int readingsPerSpecimen = 1;
    // The largest range allowed between a specimen's readings.
    std::optional<int> spreadLimit;
    // The rule in words, as the library states it: "85.0 GU，−2.0 / +3.0 GU".
    QString ruleText;

    bool operator==(const InspectionPlan &other) const
    {
        return productId == other.productId && productVersion == other.productVersion &&
               productName == other.productName && angle == other.angle &&
               nominal == other.nominal && rule == other.rule &&
               readingsPerSpecimen == other.readingsPerSpecimen &&
               spreadLimit == other.spreadLimit && ruleText == other.ruleText;
    }
};
