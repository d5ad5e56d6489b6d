#include "WorkCount.h"

#include "FloatEnv.h"
#include "TabulateFunction.h"

#include <cmath>
#include <limits>

namespace {
std::uint64_t AddCount(std::uint64_t count, std::uint64_t more)
{
    return count > kCountBeyond - more ? kCountBeyond : count + more;
}

// x and y lie in one binade, where the reals have one spacing.
bool SameBinade(long double x, long double y)
{
    return x != 0 && y != 0 && std::signbit(x) == std::signbit(y) && std::ilogb(x) == std::ilogb(y);
}

// Where x's binade ends for a walk going up from x: past it the spacing
// changes (doubles above a positive x, halves above a negative one).
long double BinadeTop(long double x)
{
    const int e = std::ilogb(x);
    return x > 0 ? std::ldexp(1.0L, e + 1) : -std::ldexp(1.0L, e);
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
        // is a point of the walk. The room is rounded on the way, so a
        // little is kept back; what is left is walked step by step.
        const long double room = ((BinadeTop(x) - x) - step) / stride;
        long double n = std::floor(room * (1 - 0x1p-56L)) - 2;
        if (!(n >= 1))
            continue;
        n = std::fmin(n, 0x1p62L);
        // The end of the walk may lie within: the last n that does not end it.
        if (ends(x + n * stride)) {
            long double keep = 0;  // x itself does not end the walk
            long double reach = n;
            while (reach - keep > 1) {
                const long double middle = std::floor((keep + reach) / 2);
                if (ends(x + middle * stride))
                    reach = middle;
                else
                    keep = middle;
            }
            n = keep;
        }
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
