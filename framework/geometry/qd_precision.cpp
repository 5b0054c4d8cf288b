// The tolerance record's one load-time instance.
#include "framework/geometry/qd_precision.h"

// Stores the four tolerances in shared static members through Set; the startup object repeats the
// header's initial values, so reads before and after its construction agree.
CQD_Precision::CQD_Precision(double equality, double zero, double coarse, double limit)
{
    Set(coarse, limit, equality, zero);
}

void CQD_Precision::Set(double coarse, double limit, double equality, double zero)
{
    s_coarse = coarse;
    s_limit = limit;
    s_equality = equality;
    s_zero = zero;
}

namespace {
const CQD_Precision startupPrecision(1e-9, 1e-6, 5e-4, 10.0);
}
