/*
 * Accumulates gloss readings in integer tenths and turns the totals into display texts. The add
 * and addVerdict methods only update running totals, so results come from sums without keeping the
 * readings. Values and verdicts are counted separately: a reading may add a value and no verdict.
 */
#include "measure/glossstatistics.h"

#include "measure/records.h"

#include <cmath>

void GlossStatistics::add(int tenths)
{
    if (n == 0) {
        lowest = tenths;
        highest = tenths;
    } else {
        lowest = qMin(lowest, tenths);
        highest = qMax(highest, tenths);
    }
    ++n;
    sum += tenths;
    // Widened before multiplying, since an int product overflows from 46341 upward.
    sumOfSquares += __int128(tenths) * tenths;
}

void GlossStatistics::addVerdict(bool pass)
{
    if (pass)
        ++passCount;
    else
        ++failCount;
}

void GlossStatistics::addVerdict(Verdict verdict)
{
    if (verdict == Verdict::None)
        return;
    // A warning passes: it raises both passCount and warningCount, so warnings are a subset of
    // passes.
    addVerdict(verdict != Verdict::Fail);
    if (verdict == Verdict::Warning)
        ++warningCount;
}

std::optional<int> GlossStatistics::minimum() const
{
    return n > 0 ? std::optional<int>(lowest) : std::nullopt;
}

std::optional<int> GlossStatistics::maximum() const
{
    return n > 0 ? std::optional<int>(highest) : std::nullopt;
}

std::optional<qint64> GlossStatistics::roundedMean() const
{
    if (n == 0)
        return std::nullopt;
    return roundedQuotient(sum, n);
}

std::optional<double> GlossStatistics::standardDeviation() const
{
    if (n < 2)
        return std::nullopt;
    // n·Σx² − (Σx)² is exact in 128 bits and never negative; only the final division and the
    // square root round.
    const __int128 spread = __int128(n) * sumOfSquares - __int128(sum) * sum;
    // Sample variance, divided by n - 1. For 860, 862 and 864 the spread is 24, the variance 24 /
    // 6 = 4, and the result 0.2 gloss units.
    const double variance = double(spread) / (double(n) * double(n - 1));
    return std::sqrt(variance) / 10.0;
}

qint64 roundedQuotient(qint64 n, qint64 d)
{
    // d must be positive. Division truncates toward zero, so -5 / 2 gives -2 with remainder -1;
    // twice 1 reaches 2 and the result moves to -3.
    const qint64 quotient = n / d;
    const qint64 remainder = n % d;
    // Compare twice the remainder with the divisor without leaving integers.
    if (2 * std::abs(remainder) >= d)
        return quotient + (n < 0 ? -1 : 1);
    return quotient;
}

namespace {

// Two decimals, halves away from zero (QString::number rounds halves to even).
QString hundredthsText(double value)
{
    const long long hundredths = std::llround(value * 100.0);
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList statisticsTexts(const GlossStatistics &statistics, bool withVerdicts)
{
    QStringList texts(StatisticsRowCount);
    const qint64 count = statistics.count();
    texts[CountRow] = QString::number(count);
    if (count > 0) {
        const int low = *statistics.minimum();
        const int high = *statistics.maximum();
        texts[MeanRow] = formatTenths(*statistics.roundedMean());
        texts[MinimumRow] = formatTenths(low);
        texts[MaximumRow] = formatTenths(high);
        texts[RangeRow] = formatTenths(high - low);
        if (const std::optional<double> deviation = statistics.standardDeviation())
            texts[DeviationRow] = hundredthsText(*deviation);
        if (withVerdicts) {
            texts[PassRow] = QString::number(statistics.passes());
            texts[FailRow] = QString::number(statistics.fails());
            const qint64 judged = statistics.passes() + statistics.fails();
            // 2 passes of 3 give 2000 / 3, rounded to 667 tenths, shown as 66.7%. Without verdicts
            // the rate stays empty, avoiding a division by zero.
            if (judged > 0)
                texts[PassRateRow] =
                    formatTenths(roundedQuotient(statistics.passes() * 1000, judged)) +
                    QLatin1Char('%');
        }
    }
    return texts;
}
