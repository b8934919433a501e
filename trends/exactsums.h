#pragma once

#include <QtGlobal>

#include <optional>

// Count, sum and sum of squares of values in tenths of a gloss unit, kept in integers so that
// the mean and the variance come out of one exact expression however many values there are.
class ExactSums
{
public:
    void add(int tenths)
    {
        ++n;
        sum += tenths;
        squares += __int128(tenths) * tenths;
    }

    qint64 count() const { return n; }
    qint64 total() const { return sum; }
    // Tenths; empty without values.
    std::optional<double> mean() const;
    // Sample standard deviation (n - 1), in tenths; empty below two values.
    std::optional<double> deviation() const;

private:
    qint64 n = 0;
    qint64 sum = 0;
    __int128 squares = 0;
};
