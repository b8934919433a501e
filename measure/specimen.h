#pragma once

#include "measure/reading.h"

#include <QList>
#include <QString>

#include <optional>

struct InspectionPlan;

// A specimen of a product's check: the sample readings taken on one panel or part, in the order
// they came. Its readings are rows of the sample table, one after another; the specimen keeps
// where they start and how many there are, not copies of them.
struct Specimen
{
    QString sampleNumber;
    int firstRow = 0;
    int count = 0;

    bool operator==(const Specimen &other) const
    {
        return sampleNumber == other.sampleNumber && firstRow == other.firstRow &&
               count == other.count;
    }
};

// What a specimen comes to, from its readings as the sample table holds them now (an edited
// gloss counts as edited). Gloss figures in tenths of a gloss unit.
struct SpecimenResult
{
    // The readings whose gloss cell holds a number.
    QList<int> readings;
    // Rounded to the nearest tenth, halves away from zero: the figure the rule judges.
    std::optional<int> mean;
    std::optional<int> range;
    // Pass, Warning or Fail once the specimen is complete and has a mean; None before.
    Verdict verdict = Verdict::None;
    bool spreadExceeded = false;
    bool complete = false;
};

SpecimenResult specimenResult(const Specimen &specimen, const QList<Reading> &sampleRows,
                              const InspectionPlan &plan, int target);

// The specimen a sample-table row belongs to, by the specimens' order; -1 for none.
int specimenOfRow(const QList<Specimen> &specimens, int row);

// The sample number after a completed specimen's: its trailing number counted up, keeping its
// width (P-0099 gives P-0100, P-9999 gives P-10000). A number without trailing digits stays.
QString nextSampleNumber(const QString &number);
