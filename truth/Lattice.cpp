// The lattice: for x <= -64 every critical point of f lies within tau of a
// multiple of pi, one at each (docs/critical-points.md). Its bound and its
// premises, the enclosure of the point near m pi, and the m at a given x.
#include "CriticalPointsArb.h"

#include <flint/flint.h>

#include <cmath>

const TLatticeBound& Lattice()
{
    static const TLatticeBound bound = [] {
        TLatticeBound b{};
        if (!LatticeBound(static_cast<double>(kLatticeFrom), b))
            b.g = -1;  // premises failed: FindCriticalPoints refuses the lattice
        return b;
    }();
    return bound;
}

namespace {

// The first m whose lattice point lies at or above q, and the last at or
// below q, m near q/pi.
std::int64_t LatticeNear(const arf_t q, bool atOrAbove)
{
    TArb pi, ratio, x;
    arb_const_pi(pi, 192);
    arb_set_arf(x, q);
    arb_div(ratio, x, pi, 192);
    TArf mid;
    arf_set(mid, arb_midref(static_cast<arb_srcptr>(ratio)));
    fmpz_t c;
    fmpz_init(c);
    arf_get_fmpz(c, mid, ARF_RND_FLOOR);
    const std::int64_t centre = fmpz_get_si(c);
    fmpz_clear(c);
    const TLatticeBound& bound = Lattice();
    if (atOrAbove) {
        for (std::int64_t m = centre - 1;; ++m)
            if (CompareRoot(LatticeEnclosure(m, bound), q, kDerivativesOfF) >= 0)
                return m;
    }
    for (std::int64_t m = centre + 2;; --m)
        if (CompareRoot(LatticeEnclosure(m, bound), q, kDerivativesOfF) <= 0)
            return m;
}

// The same from double arithmetic where that decides it: q/pi with its error
// bounded, far enough from an integer. Returns false when it cannot tell.
// (Doubles, not extended: the x87 rounding to an integer is slow.)
bool LatticeNearFast(TWideReal q, bool atOrAbove, std::int64_t& m)
{
    constexpr double kInvPi = 0.31830988618379067154;
    // The parts are summed in extended first: each rounded to double alone
    // would be off by 2^-53 of itself, far more than 2^-53 of q where they
    // cancel (a bracket's end x + h of a far x and a wide h).
    const double s = static_cast<double>(q.head + q.tail);
    const double ratio = s * kInvPi;
    // The sum (2^-64), its rounding to double, 1/pi and the product: each
    // within 2^-53 of q's size; x* within tau (< 1e-34) of m pi adds tau/pi.
    const double error = std::fabs(ratio) * 0x1p-50 + 1e-30;
    if (!(std::fabs(ratio) < 0x1p40))
        return false;
    const double below = std::floor(ratio - error);
    if (below != std::floor(ratio + error))
        return false;
    m = static_cast<std::int64_t>(below) + (atOrAbove ? 1 : 0);
    return true;
}

}  // namespace

std::int64_t LatticeAt(TWideReal q, bool atOrAbove)
{
    std::int64_t m;
    if (LatticeNearFast(q, atOrAbove, m))
        return m;
    TArf exact;
    ArfFromWide(exact, q);
    return LatticeNear(exact, atOrAbove);
}

namespace {
// |g| and |g'| at x0 < 0, upper bounds.
void LatticeTerms(double x0, arb_t g, arb_t gPrime)
{
    TArb x;
    arb_set_d(x, x0);
    EncloseG(g, x, kPrecision);
    arb_abs(g, g);
    EncloseGPrime(gPrime, x, kPrecision);
    arb_abs(gPrime, gPrime);
}

double UpperDouble(const arb_t y)
{
    TArf u;
    arb_get_ubound_arf(u, y, 64);
    return arf_get_d(u, ARF_RND_UP);
}
}  // namespace

bool LatticeBound(double x0, TLatticeBound& bound)
{
    if (!(x0 < -4))
        return false;
    TArb g, gPrime, tau, s, c, lhs;
    LatticeTerms(x0, g, gPrime);
    bound.g = UpperDouble(g);
    arb_set_d(tau, bound.g);
    arb_div_ui(tau, tau, 2999, kPrecision);
    arb_mul_ui(tau, tau, 100, kPrecision);
    bound.tau = UpperDouble(tau);
    // Outside the windows |x - m pi| < tau, |30 sin x| > G >= |g|: no root.
    arb_set_d(tau, bound.tau);
    arb_sin_cos(s, c, tau, kPrecision);
    arb_mul_ui(lhs, s, 30, kPrecision);
    TArb gBound;
    arb_set_d(gBound, bound.g);
    if (!arb_gt(lhs, gBound))
        return false;
    // Inside them f'' = +-30 cos t + g' keeps its sign: one root each.
    arb_mul_ui(lhs, c, 30, kPrecision);
    if (!arb_gt(lhs, gPrime))
        return false;
    // The enclosures m pi +- tau must be narrow enough, relative to |x0|.
    return 2 * bound.tau < std::fabs(x0) * 0x1p-104;
}

bool VerifyLatticeBoundOnShells(double x0, const TLatticeBound& bound)
{
    // On pieces of width 1/16 of their octave, down to below -2^63: the
    // enclosure of (ln |g|)' = 1 - 1/(3 - x) - 4/x must be positive, so |g|
    // is largest at a piece's right end, whose value must keep under the
    // bound.
    TArb x, slope, t, atEnd, limit;
    TArf lo, hi, step;
    arb_set_d(limit, bound.g);
    for (double octave = x0; octave > -0x1p64; octave *= 2) {
        for (int piece = 0; piece < 16; ++piece) {
            arf_set_d(hi, octave + octave * piece / 16);
            arf_set_d(lo, octave + octave * (piece + 1) / 16);
            arb_set_interval_arf(x, lo, hi, kPrecision);
            arb_set_si(slope, 1);
            arb_neg(t, x);
            arb_add_ui(t, t, 3, kPrecision);
            arb_inv(t, t, kPrecision);
            arb_sub(slope, slope, t, kPrecision);
            arb_inv(t, x, kPrecision);
            arb_mul_2exp_si(t, t, 2);
            arb_sub(slope, slope, t, kPrecision);
            if (!arb_is_positive(slope))
                return false;
            arb_set_arf(x, hi);
            EncloseG(atEnd, x, kPrecision);
            arb_abs(atEnd, atEnd);
            if (!arb_le(atEnd, limit))
                return false;
        }
    }
    return true;
}

TRootEnclosure LatticeEnclosure(std::int64_t m, const TLatticeBound& bound)
{
    TArb pi, x;
    const slong prec = kPrecision + 64;
    arb_const_pi(pi, prec);
    arb_mul_si(x, pi, static_cast<slong>(m), prec);
    TArf tau;
    arf_set_d(tau, bound.tau);
    arb_add_error_arf(x, tau);
    TRootEnclosure root{TArf(), TArf(), m % 2 == 0};
    arb_get_interval_arf(root.lower, root.upper, x, prec);
    return root;
}
