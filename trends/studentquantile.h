#pragma once

// The quantile of Student's t distribution with `degrees` degrees of freedom (any positive real,
// as the Welch–Satterthwaite approximation gives them) at probability p in (0, 1): found by
// bisection on the distribution function, itself from the regularized incomplete beta function,
// to about 1e-10.
double studentQuantile(double p, double degrees);

// P(T ≤ t).
double studentDistribution(double t, double degrees);
