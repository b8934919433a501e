/*
 * Finds quantiles of Student's t distribution for degrees of freedom that need not be whole.
 * studentQuantile searches for the t at which studentDistribution reaches p; that function gets
 * its tail from the regularized incomplete beta function, which is evaluated by a continued
 * fraction.
 */
#include "trends/studentquantile.h"

#include <cmath>

namespace {

// The continued fraction of the incomplete beta function, by the modified Lentz method.
double betaFraction(double a, double b, double x)
{
    constexpr double Tiny = 1e-300;
    constexpr double Epsilon = 1e-15;
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    // A denominator near zero is replaced by a tiny number so that the recurrence can go on
    // without dividing by zero.
    d = 1 / (std::fabs(d) < Tiny ? Tiny : d);
    double h = d;
    for (int m = 1; m <= 1000; ++m) {
        const double even = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
        d = 1 + even * d;
        d = 1 / (std::fabs(d) < Tiny ? Tiny : d);
        c = 1 + even / c;
        c = std::fabs(c) < Tiny ? Tiny : c;
        h *= d * c;
        const double odd = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
        d = 1 + odd * d;
        d = 1 / (std::fabs(d) < Tiny ? Tiny : d);
        c = 1 + odd / c;
        c = std::fabs(c) < Tiny ? Tiny : c;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < Epsilon)
            break;
    }
    return h;
}

double regularizedBeta(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // Working with logarithms keeps the gamma functions from overflowing at large degrees of
    // freedom.
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    // The fraction converges fast only below this point; above it the symmetry I_x(a, b) =
    // 1 − I_{1−x}(b, a) is used.
    if (x < (a + 1) / (a + b + 2))
        return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, 1 - x) / b;
}

} // namespace

double studentDistribution(double t, double degrees)
{
    // This is the area beyond |t| on one side. At t = 0 the last argument is 1, the tail is 0.5
    // and so is the result.
    const double tail = 0.5 * regularizedBeta(degrees / 2, 0.5, degrees / (degrees + t * t));
    return t >= 0 ? 1 - tail : tail;
}

double studentQuantile(double p, double degrees)
{
    if (p == 0.5)
        return 0;
    if (p < 0.5)
        return -studentQuantile(1 - p, degrees);
    double low = 0;
    double high = 1;
    // Doubling finds an upper end; from then on the answer stays between low and high, and each
    // halving keeps the half that contains it.
    while (studentDistribution(high, degrees) < p)
        high *= 2;
    // The tolerance is relative to high, and the count bounds the loop should rounding stop the
    // interval from shrinking.
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double middle = (low + high) / 2;
        (studentDistribution(middle, degrees) < p ? low : high) = middle;
    }
    return (low + high) / 2;
}
