#pragma once

#include "measure/reading.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The summary figures of one table's readings, kept up to date as readings arrive.
//
// Gloss is counted in whole tenths, so the sums are kept exactly in integers: the mean and the
// variance come out of one exact expression, whatever the number of readings or the size of the
// mean, instead of accumulating rounding errors reading by reading.
class GlossStatistics
{
public:
    void add(int tenths);
    void addVerdict(bool pass);
    // A warning counts as a pass, and among the warnings.
    void addVerdict(Verdict verdict);
    void clear() { *this = GlossStatistics(); }

    qint64 count() const { return n; }
    qint64 passes() const { return passCount; }
    qint64 fails() const { return failCount; }
    qint64 warnings() const { return warningCount; }
    // Tenths of a gloss unit; empty without readings.
    std::optional<int> minimum() const;
    std::optional<int> maximum() const;
    // Tenths, rounded to the nearest, halves away from zero.
    std::optional<qint64> roundedMean() const;
    // Sample standard deviation (n - 1) in gloss units; empty below two readings.
    std::optional<double> standardDeviation() const;

private:
    qint64 n = 0;
    qint64 sum = 0;
    __int128 sumOfSquares = 0;
    int lowest = 0;
    int highest = 0;
    qint64 passCount = 0;
    qint64 failCount = 0;
    qint64 warningCount = 0;
};

// The rows of the statistics table, top to bottom.
enum StatisticsRow {
    CountRow,
    MeanRow,
    DeviationRow,
    MinimumRow,
    MaximumRow,
    RangeRow,
    PassRow,
    FailRow,
    PassRateRow,
    StatisticsRowCount
};

// The texts of one column of the statistics table, one per StatisticsRow. Gloss figures in gloss
// units with one decimal, the deviation with two, the pass rate as "83.3%"; verdict rows stay
// empty when withVerdicts is false.
QStringList statisticsTexts(const GlossStatistics &statistics, bool withVerdicts);

// n / d rounded to the nearest whole number, halves away from zero; d > 0.
qint64 roundedQuotient(qint64 n, qint64 d);
