#pragma once
// The running sum x, x + step, x + step + step, ... (each sum rounded to
// extended) within one binade, where the reals have one spacing: once two
// steps there added the same amount (a tie rounds to an even significand,
// after which the parity no longer changes), every later step adds that
// stride again, so the sum after n more steps is x + n * stride exactly, as
// long as the sums stay inside the binade. The walks' counts and the scan's
// passing of quiet stretches both stride through a binade this way
// (docs/quiet-stretches.md, "The running sum").
#include <cmath>

// x and y lie in one binade, where the reals have one spacing.
inline bool SameBinade(long double x, long double y)
{
    return x != 0 && y != 0 && std::signbit(x) == std::signbit(y) && std::ilogb(x) == std::ilogb(y);
}

// The strides that a walk standing at x, whose last two steps in x's binade
// both added `stride`, takes before its sums come near the binade's end:
// x + n * stride + step stays inside the binade for every n up to the
// result, with some room kept back for the rounding of this bound. At most
// 2^62; 0 when there is no room. x + n * stride is exact for those n.
long double StridesWithinBinade(long double x, long double step, long double stride) noexcept;

// The largest m in [0, n] for which ends(x + m * stride) is false, where
// ends is false at x and, once true, true for every larger argument: a
// binary search over the strides.
template <class Ends>
long double LastStrideBefore(long double x, long double stride, long double n, const Ends& ends)
{
    if (!ends(x + n * stride))
        return n;
    long double keep = 0;
    long double reach = n;
    while (reach - keep > 1) {
        const long double middle = std::floor((keep + reach) / 2);
        if (ends(x + middle * stride))
            reach = middle;
        else
            keep = middle;
    }
    return keep;
}
