#include "BinadeStride.h"

namespace {
// Where x's binade ends for a walk going up from x: past it the spacing
// changes (doubles above a positive x, halves above a negative one).
long double BinadeTop(long double x)
{
    const int e = std::ilogb(x);
    return x > 0 ? std::ldexp(1.0L, e + 1) : -std::ldexp(1.0L, e);
}
}  // namespace

long double StridesWithinBinade(long double x, long double step, long double stride) noexcept
{
    // The room is rounded on the way, so a little is kept back; what is
    // left is walked step by step.
    const long double room = ((BinadeTop(x) - x) - step) / stride;
    const long double n = std::floor(room * (1 - 0x1p-56L)) - 2;
    if (!(n >= 1))
        return 0;
    return std::fmin(n, 0x1p62L);
}
