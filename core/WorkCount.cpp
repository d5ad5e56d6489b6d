#include "WorkCount.h"

#include "BinadeStride.h"
#include "FloatEnv.h"
#include "TabulateFunction.h"

#include <limits>

namespace {
std::uint64_t AddCount(std::uint64_t count, std::uint64_t more)
{
    return count > kCountBeyond - more ? kCountBeyond : count + more;
}

// The walk from `from` in steps of `step`: x, x + step, ... each sum
// rounded, while `ends` (true from some x on, and for every larger x) says
// nothing else. Counts from, and every x after it that does not end the walk.
template <class Ends>
WalkCount CountWalk(long double from, long double step, const Ends& ends)
{
    if (!(step > 0))
        return {WalkCount::NotPositive, 0};
    constexpr long double none = std::numeric_limits<long double>::quiet_NaN();
    std::uint64_t count = 1;
    long double x = from;
    long double before = none;  // the last two points, while in x's binade
    long double beforeThat = none;
    for (;;) {
        const long double next = x + step;
        if (!(next > x))
            return {WalkCount::NeverEnds, 0};
        if (ends(next))
            return {WalkCount::Counted, count};
        count = AddCount(count, 1);
        beforeThat = before;
        before = x;
        x = next;
        if (!(SameBinade(beforeThat, x) && SameBinade(before, x)))
            continue;
        const long double stride = x - before;  // exact within a binade
        if (stride != before - beforeThat)
            continue;
        // Every x + n * stride whose sum with step stays inside the binade
        // is a point of the walk; the end of the walk may lie within.
        const long double n = LastStrideBefore(x, stride, StridesWithinBinade(x, step, stride), ends);
        if (!(n >= 1))
            continue;
        x += n * stride;
        count = AddCount(count, static_cast<std::uint64_t>(n));
        before = beforeThat = none;
    }
}
}  // namespace

RunCount CountRunWork(long double a, long double b, long double h, std::optional<long double> tableStep) noexcept
{
    const TCoreFloatingPoint setting;
    RunCount run;
    run.scan = CountWalk(a, h, [&](long double x) { return h > b - x; });
    if (!tableStep) {
        run.table = {WalkCount::Counted, 1};
    } else {
        const long double end = b + kTableEndSlack;
        run.table = CountWalk(a, *tableStep, [&](long double x) { return x > end; });
    }
    return run;
}
