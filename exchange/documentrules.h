#pragma once

#include "exchange/documentstream.h"

#include <QCoreApplication>
#include <QString>
#include <QStringView>

#include <optional>

// What the document reader, the writer and whole-document content share: the translation
// context, the header line, and the rules by which a document's parts agree.

class DocumentFormatText
{
    Q_DECLARE_TR_FUNCTIONS(DocumentFormat)
};

namespace DocumentRules {

inline constexpr char Magic[] = "Velmora document";
inline constexpr int FirstVersion = 1;
inline constexpr int WideVersion = 2;
inline constexpr int PlanVersion = 3;

// The largest counter or chart key a version holds.
quint32 largestCount(int version);

// Every row of the standard table was named by the plain or the standard counter, and every
// sample row below the reference by the sample counter; only a new table or a new reference
// restarts them. So each count of rows equals its counters, modulo the counters' width.
// Counters below the rows would name the next reading after one already there.
QString standardTableContradiction(int version, const DocumentHeader &header,
                                   qsizetype standardRows);
QString sampleTableContradiction(int version, const DocumentHeader &header, qsizetype sampleRows);
// Row 0 of the sample table is the reference every verdict below it was judged against, or the
// product's nominal target, which needs no reference.
QString referenceGlossContradiction(const DocumentHeader &header,
                                    std::optional<QStringView> glossCell);

// The rule's kind as a document names it.
QString kindName(ToleranceKind kind);
std::optional<ToleranceKind> kindFromName(QStringView name);
// Limits a product of the library could not have: the window would judge by a rule nobody set.
QString planContradiction(const InspectionPlan &plan);

// A product's sample readings join specimens in the order they come, from row 1 of the sample
// table on: every specimen but the last has all the product's readings, and every sample
// reading belongs to one. Checks a document's specimens one at a time as they are read.
class SpecimenLayout
{
public:
    SpecimenLayout(int readingsPerSpecimen, qsizetype sampleRows);

    QString countContradiction(qsizetype specimens) const;
    QString next(const Specimen &specimen);
    // After the last specimen.
    QString finish() const;

private:
    int perSpecimen;
    qsizetype rows;
    qsizetype index = 0;
    // The row the next specimen starts at, and whether the last one was complete.
    qsizetype end = 1;
    bool lastComplete = true;
};

// Writes the source as it stands, checked for nothing, for encodeDocument().
DocumentWriteResult writeAsGiven(QIODevice &device, const DocumentSource &source);

} // namespace DocumentRules
