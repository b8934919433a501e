/*
 * Works out a specimen's figures and verdict from the sample rows it points at, finds the specimen
 * a row belongs to, and counts sample numbers up. Nothing is kept between calls: each result is
 * read from the rows afresh, so an edited gloss shows in the next one. The row lookup needs the
 * specimens sorted by first row.
 */
#include "measure/specimen.h"

#include "measure/glossstatistics.h"
#include "measure/inspectionplan.h"

#include <algorithm>

SpecimenResult specimenResult(const Specimen &specimen, const QList<Reading> &sampleRows,
                              const InspectionPlan &plan, int target)
{
    SpecimenResult result;
    // Clamped to the rows present, so a specimen that reaches past the end of the table is read
    // only as far as there are rows.
    const int end = qMin<int>(specimen.firstRow + specimen.count, int(sampleRows.size()));
    qint64 sum = 0;
    for (int row = specimen.firstRow; row < end; ++row) {
        if (const std::optional<int> gloss = sampleRows.at(row).gloss()) {
            result.readings.append(*gloss);
            sum += *gloss;
        }
    }
    // Goes by the rows filed, not by the glosses that parse, so the mean of a complete specimen
    // may rest on fewer readings than the plan asks for.
    result.complete = specimen.count >= plan.readingsPerSpecimen;
    if (result.readings.isEmpty())
        return result;
    // Readings of 851 and 852 sum to 1703, and half of that, 851.5, becomes 852.
    result.mean = int(roundedQuotient(sum, result.readings.size()));
    const auto [lowest, highest] = std::minmax_element(result.readings.cbegin(),
                                                       result.readings.cend());
    result.range = *highest - *lowest;
    result.spreadExceeded = plan.spreadLimit && *result.range > *plan.spreadLimit;
    if (result.complete) {
        switch (plan.rule.judge(*result.mean, target)) {
        case RuleVerdict::Pass:
            result.verdict = Verdict::Pass;
            break;
        case RuleVerdict::Warning:
            result.verdict = Verdict::Warning;
            break;
        case RuleVerdict::Fail:
            result.verdict = Verdict::Fail;
            break;
        }
    }
    return result;
}

int specimenOfRow(const QList<Specimen> &specimens, int row)
{
    // Finds the first specimen that starts after the row; the one before it is the only candidate.
    // With first rows 1, 4 and 7, row 5 stops at 7 and tests the specimen at 4.
    const auto after = std::upper_bound(
        specimens.cbegin(), specimens.cend(), row,
        [](int wanted, const Specimen &specimen) { return wanted < specimen.firstRow; });
    if (after == specimens.cbegin())
        return -1;
    const Specimen &candidate = *(after - 1);
    return row < candidate.firstRow + candidate.count ? int(after - 1 - specimens.cbegin()) : -1;
}

QString nextSampleNumber(const QString &number)
{
    qsizetype start = number.size();
    // QChar::isDigit() also accepts the digits of other scripts, which the carry below could not
    // count up; the second test keeps to ASCII.
    while (start > 0 && number.at(start - 1).isDigit() && number.at(start - 1) < u'\x80')
        --start;
    if (start == number.size())
        return number;
    QString digits = number.mid(start);
    // Carry from the last digit; a carry out of the first adds a digit in front.
    qsizetype at = digits.size();
    while (at > 0) {
        --at;
        if (digits[at] != u'9') {
            digits[at] = QChar(digits[at].unicode() + 1);
            return number.left(start) + digits;
        }
        digits[at] = u'0';
    }
    // Reached only when every trailing digit was a nine and is now a zero.
    return number.left(start) + u'1' + digits;
}
