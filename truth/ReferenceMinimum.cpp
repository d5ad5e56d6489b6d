#include "ReferenceMinimum.h"

#include "CriticalPoints.h"
#include "CriticalPointsArb.h"
#include "FloatEnv.h"

#include <flint/fmpz.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
// The 30 digits and the excess come from an enclosure this narrow (relative):
// far beyond both, so a rounding boundary is rarely inside it.
constexpr int kDigitBits = 224;
// Each further try narrows it by this much more, a few times at most.
constexpr int kMoreBits = 64;
constexpr int kTries = 4;
constexpr slong kPrecision = 320;
constexpr int kDigits = 30;

// The enclosure of a critical point again as a root of f', to narrow it.
TRootEnclosure EnclosureOf(const TCriticalPoint& point)
{
    TRootEnclosure root{TArf(), TArf(), point.isMinimum};
    ArfFromWide(root.lower, point.lower);
    ArfFromWide(root.upper, point.upper);
    return root;
}

// x * 10^power rounded to the nearest integer, for both ends of the ball of x
// times the inexact power of ten; false when they differ.
bool ScaledDigits(const TRootEnclosure& root, long power, fmpz_t out)
{
    TArb x, scale;
    TArf lo, hi;
    arb_set_interval_arf(x, root.lower, root.upper, kPrecision);
    arb_ui_pow_ui(scale, 10, static_cast<ulong>(std::labs(power)), kPrecision);
    if (power >= 0)
        arb_mul(x, x, scale, kPrecision);
    else
        arb_div(x, x, scale, kPrecision);
    arb_get_interval_arf(lo, hi, x, kPrecision);
    fmpz_t upper;
    fmpz_init(upper);
    arf_get_fmpz(out, lo, ARF_RND_NEAR);
    arf_get_fmpz(upper, hi, ARF_RND_NEAR);
    const bool same = fmpz_equal(out, upper);
    fmpz_clear(upper);
    return same;
}

// x* to 30 significant digits, "6.24648573402406837834...e0": the enclosure
// is narrowed until both its ends round alike (or the tries run out, and its
// lower end is taken: then x* lies within 2^-416 of a rounding boundary).
std::string Digits(TRootEnclosure& root)
{
    const long double near = ExtendedNearest(root.lower);
    long exponent = static_cast<long>(std::floor(std::log10(std::fabs(near))));
    fmpz_t scaled;
    fmpz_init(scaled);
    std::string digits;
    for (int tries = 0, guesses = 0; guesses < 8; ++guesses) {
        bool same = ScaledDigits(root, kDigits - 1 - exponent, scaled);
        while (!same && tries < kTries) {
            NarrowRoot(root, kDerivativesOfF, kDigitBits + kMoreBits * ++tries, {});
            same = ScaledDigits(root, kDigits - 1 - exponent, scaled);
        }
        fmpz_abs(scaled, scaled);
        char* raw = fmpz_get_str(nullptr, 10, scaled);
        digits = raw;
        flint_free(raw);
        // The log10 guess of the exponent can be one off (and rounding up
        // can carry into a new digit): try again with it corrected.
        if (digits.size() == kDigits + 1)
            ++exponent;
        else if (digits.size() == kDigits - 1)
            --exponent;
        else
            break;
    }
    fmpz_clear(scaled);
    return std::string(near < 0 ? "-" : "") + digits.substr(0, 1) + "." + digits.substr(1) + "e" +
           std::to_string(exponent);
}

// f(xmin) - f(m) for the midpoint m of x*'s enclosure, in Arb, rounded: m
// lies within 2^-224 of x*, where f' = 0, so f(m) is f(x*) far beyond 80
// bits.
long double Excess(const TRootEnclosure& root, long double xmin)
{
    TArb at, star, fAt, fStar;
    TArf mid, xminExact;
    arf_add(mid, root.lower, root.upper, ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_mul_2exp_si(mid, mid, -1);
    arb_set_arf(star, mid);
    ArfFromExtended(xminExact, xmin);
    arb_set_arf(at, xminExact);
    EncloseF(fAt, at, kPrecision);
    EncloseF(fStar, star, kPrecision);
    arb_sub(fAt, fAt, fStar, kPrecision);
    return ExtendedNearest(arb_midref(static_cast<arb_srcptr>(fAt)));
}

// The number of the minimum that the search can have found, and whether it
// lies in the last bracket: the first there, else the one nearest xmin
// (the lower one of two equally near).
std::pair<std::int64_t, bool> Choose(const TTrueCriticalPoints& truth, long double lastLo, long double lastHi,
                                     long double xmin)
{
    const TTrueCriticalPoints::Range inside =
        truth.MinimaWithin({std::min(lastLo, lastHi), 0}, {std::max(lastLo, lastHi), 0});
    if (inside.first < inside.last)
        return {inside.first, true};
    const std::int64_t above = truth.MinimaBelow({xmin, 0}, false);
    if (above == 0)
        return {0, false};
    if (above == truth.MinimumCount())
        return {above - 1, false};
    // xmin - x*_below against x*_above - xmin, from their enclosures'
    // midpoints: exact sums of extended reals.
    const auto midpoint = [](const TCriticalPoint& point, arf_t out) {
        TArf lower, upper;
        ArfFromWide(lower, point.lower);
        ArfFromWide(upper, point.upper);
        arf_add(out, lower, upper, ARF_PREC_EXACT, ARF_RND_DOWN);
        arf_mul_2exp_si(out, out, -1);
    };
    TArf below, beyond, at, toBelow, toBeyond;
    midpoint(truth.Minimum(above - 1), below);
    midpoint(truth.Minimum(above), beyond);
    ArfFromExtended(at, xmin);
    arf_sub(toBelow, at, below, ARF_PREC_EXACT, ARF_RND_DOWN);
    arf_sub(toBeyond, beyond, at, ARF_PREC_EXACT, ARF_RND_DOWN);
    return {arf_cmp(toBeyond, toBelow) < 0 ? above : above - 1, false};
}
}  // namespace

ReferenceMinimum FindReferenceMinimum(long double lo, long double hi, long double lastLo, long double lastHi,
                                      long double xmin)
{
    if (hi < lo)
        std::swap(lo, hi);
    ReferenceMinimum result;
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return result;
    try {
        const TCoreFloatingPoint setting;
        const TTrueCriticalPoints truth = FindCriticalPoints(lo, hi);
        // A part not covered may hold the minimum the search found, or a
        // nearer one: no answer then.
        if (truth.Gap() != TTruthGap::none) {
            result.kind = ReferenceKind::Unresolved;
            result.gap = truth.Gap();
            return result;
        }
        if (truth.MinimumCount() == 0)
            return result;
        const auto [number, inLast] = Choose(truth, lastLo, lastHi, xmin);
        const TCriticalPoint star = truth.Minimum(number);
        TRootEnclosure root = EnclosureOf(star);
        NarrowRoot(root, kDerivativesOfF, kDigitBits, {});
        ReferenceMinimum found;
        found.kind = inLast ? ReferenceKind::Inside : ReferenceKind::OutsideLastBracket;
        found.x = star.x;
        found.fx = star.value;
        found.excess = Excess(root, xmin);
        found.xDigits = Digits(root);
        return found;
    } catch (const TTruthStopped& stopped) {
        result.kind = ReferenceKind::Unresolved;
        result.gap = stopped.gap;
        return result;
    }
}
