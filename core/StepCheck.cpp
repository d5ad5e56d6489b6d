#include "StepCheck.h"

#include "FloatEnv.h"
#include "TabulateFunction.h"

#include <cmath>
#include <limits>

namespace {
bool Moves(long double x, long double step) { return x + step > x; }
}  // namespace

bool StepAdvances(long double from, long double to, long double step) noexcept
{
    const TKeptFloatingPointFlags keptFlags;  // a NaN step raises invalid here
    if (!(step > 0))
        return false;

    // The gap from x to the next real grows with |x|, so the widest gap a
    // walk over [from, last] meets is at one of its ends. The end's inner
    // neighbour is tested too: a step of exactly half the gap rounds to even,
    // moving an odd x but not an even one.
    constexpr long double up = std::numeric_limits<long double>::infinity();
    const long double last = to + kTableEndSlack;
    return Moves(from, step) && Moves(std::nextafter(from, up), step) && Moves(last, step) &&
           Moves(std::nextafter(last, -up), step);
}
