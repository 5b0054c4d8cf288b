// CQD_Precision: the process-wide tolerances every comparison of the kernel uses.
#pragma once

#include <cmath>

class CQD_Precision {
public:
    // Stores the four values (equality, zero, coarse, fourth); one static instance at load.
    CQD_Precision(double equality, double zero, double coarse, double limit);
    // Note the argument order, which differs from the constructor's.
    static void Set(double coarse, double limit, double equality, double zero);

    static double GetEpsilon() { return s_equality; }
    static double GetZeroTolerance() { return s_zero; }
    static double GetCoarseTolerance() { return s_coarse; }
    static double GetLimit() { return s_limit; }

    static bool IsZero(double x) { return std::fabs(x) < s_zero; }
    static bool IsCoarseZero(double x) { return std::fabs(x) < s_coarse; }
    static bool IsNegative(double x) { return x < -s_equality; }
    static bool IsPositive(double x) { return x > s_equality; }
    static bool IsNegativeOrZero(double x) { return IsNegative(x) || IsZero(x); }
    static bool IsPositiveOrZero(double x) { return IsPositive(x) || IsZero(x); }
    // a exceeds b by a factor of more than 1 / zero tolerance.
    static bool IsMuchGreater(double a, double b)
    {
        return std::fabs(a) > std::fabs(b) && std::fabs(a) > std::fabs(b) / s_zero;
    }

private:
    // Constant-initialised, so they hold before any static constructor runs.
    static inline double s_equality = 1e-9;
    static inline double s_zero = 1e-6;
    static inline double s_coarse = 5e-4;
    static inline double s_limit = 10.0;
};
