#include "Progress.h"

#include "FloatEnv.h"

double CoveredShare(long double a, long double b, long double x) noexcept
{
    // Comparing a NaN share raises the invalid-operation flag.
    const TCoreFloatingPoint setting;
    // Halves cannot overflow where the whole differences might. Every step
    // rounds monotonically, so a larger x never gives a smaller share.
    const long double share = (x / 2 - a / 2) / (b / 2 - a / 2);
    double clamped = 1;
    if (!(share > 0))  // also a NaN from an interval too narrow to halve
        clamped = 0;
    else if (share < 1)
        clamped = static_cast<double>(share);
    return clamped;
}
