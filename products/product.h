#pragma once

#include "measure/inspectionplan.h"
#include "measure/tolerancerule.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

// A product of the library: what an inspection checks a specimen against. Gloss figures are
// in tenths of a gloss unit.
enum class TargetKind : quint8 { Measured, Nominal };

struct Product
{
    // Every version of a product shares its id; editing adds the next version.
    qint64 id = 0;
    int version = 0;
    QString name;
    int angle = 60;
    TargetKind target = TargetKind::Measured;
    int nominal = 0;
    ToleranceRule rule;
    int readingsPerSpecimen = 1;
    // The largest range allowed between a specimen's readings.
    std::optional<int> spreadLimit;
    QString notes;
    bool retired = false;
    // When this version was saved, in milliseconds since the epoch.
    qint64 savedAt = 0;

    // The same limits and settings, whatever the id, version and state.
    bool sameContent(const Product &other) const;
};

// The product dialog's form as the user filled it in; figures as typed, in gloss units (a
// percent rule's band in percent).
struct ProductForm
{
    QString name;
    int angle = 60;
    TargetKind target = TargetKind::Measured;
    QString nominal;
    ToleranceKind kind = ToleranceKind::PlusMinus;
    // The band for ± and percent, the lower side for asymmetric, the lowest value for minimum
    // and range.
    QString below;
    // The upper side for asymmetric, the highest value for maximum and range.
    QString above;
    QString warning;
    int readingsPerSpecimen = 1;
    QString spreadLimit;
    QString notes;

    static ProductForm of(const Product &product);
};

class ProductRules
{
    Q_DECLARE_TR_FUNCTIONS(ProductRules)

public:
    static constexpr int MaximumReadings = 10;
    static QList<ToleranceKind> kinds();
    static QString kindText(ToleranceKind kind);

    // The product, or the reason it cannot be saved. takenNames are the other products'
    // names; a name is compared without its surrounding blanks and regardless of case.
    static std::optional<Product> accept(const ProductForm &form, const QStringList &takenNames,
                                         QString *refusal);

    // The rule in words: "85.0 GU，−2.0 / +3.0 GU", "≥ 80.0 GU".
    static QString ruleText(const Product &product);
    static QString glossText(int tenths);
    // What a window judges its samples by when it checks this product version.
    static InspectionPlan plan(const Product &product);
};
