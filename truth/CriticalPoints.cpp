#include "CriticalPoints.h"

#include "CriticalPointsArb.h"
#include "FloatEnv.h"

#include <flint/flint.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The regions of docs/critical-points.md.
constexpr long double kPoleCut = 0.25L;       // no critical point for 0 < |x| < 1/4
constexpr long double kRisingFrom = 16.0L;    // none for x >= 16
constexpr long double kLatticeFrom = -64.0L;  // the lattice for x <= -64
constexpr long double kCosineCut = -0x1p63L;  // the program's f drops cos x below this

// Enclosures are made at this precision, raised where it does not suffice.
constexpr slong kPrecision = 128;
constexpr slong kMaxPrecision = 8192;
// x* is narrowed to 2^-104 of itself: below 1e-30.
constexpr int kWidthBits = 104;

[[noreturn]] void Stop(TTruthGap gap) { throw TTruthStopped{gap}; }


// The sign of d.first at the exact point p, at growing precision: 0 when
// even the last precision cannot tell.
int SignAt(const TDerivatives& d, const arf_t p)
{
    TArb x, y;
    arb_set_arf(x, p);
    for (slong prec = kPrecision; prec <= kMaxPrecision; prec *= 2) {
        d.first(y, x, prec);
        if (arb_is_positive(y))
            return 1;
        if (arb_is_negative(y))
            return -1;
        if (arb_is_zero(y))
            return 0;
    }
    return 0;
}

int SignOf(const arb_t y) { return arb_is_positive(y) ? 1 : arb_is_negative(y) ? -1 : 0; }

// Whether hi - lo is below 2^-bits of the smaller magnitude of the two.
bool NarrowerThan(const arf_t lo, const arf_t hi, int bits)
{
    TArf width, scale, absLo, absHi;
    arf_sub(width, hi, lo, 64, ARF_RND_UP);
    arf_abs(absLo, lo);
    arf_abs(absHi, hi);
    arf_min(scale, absLo, absHi);
    arf_mul_2exp_si(scale, scale, -bits);
    return arf_cmp(width, scale) < 0;
}

TWideReal WideFrom(const arf_t x, arf_rnd_t rnd)
{
    TArf rounded, head, rest;
    arf_set_round(rounded, x, 128, rnd);
    TWideReal wide;
    wide.head = ExtendedNearest(rounded);
    ArfFromExtended(head, wide.head);
    arf_sub(rest, rounded, head, ARF_PREC_EXACT, ARF_RND_DOWN);
    wide.tail = ExtendedNearest(rest);
    return wide;
}

}  // namespace

void ArfFromWide(arf_t out, TWideReal x)
{
    TArf head, tail;
    ArfFromExtended(head, x.head);
    ArfFromExtended(tail, x.tail);
    arf_add(out, head, tail, ARF_PREC_EXACT, ARF_RND_DOWN);
}

namespace {

TArf ArfOf(long double x)
{
    TArf out;
    ArfFromExtended(out, x);
    return out;
}

// The lattice's bound, made once: its premises are checked when it is made.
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

std::int64_t LatticeAt(TWideReal q, bool atOrAbove)
{
    std::int64_t m;
    if (LatticeNearFast(q, atOrAbove, m))
        return m;
    TArf exact;
    ArfFromWide(exact, q);
    return LatticeNear(exact, atOrAbove);
}

}  // namespace

void CheckTruthLimits(const TTruthLimits& limits)
{
    if (limits.cancel && limits.cancel->load(std::memory_order_relaxed))
        Stop(TTruthGap::cancelled);
    if (limits.deadline != std::chrono::steady_clock::time_point::max() &&
        std::chrono::steady_clock::now() > limits.deadline)
        Stop(TTruthGap::outOfTime);
}

// --- enclosures of f and its derivatives -----------------------------------

namespace {
// g = e^x (x - 3)/x^4 and g' = e^x ((x - 3)^2 + 3)/x^5: f' and f'' less
// their cosine parts. (x - 3)^2 + 3 rather than x^2 - 6x + 12: positive, and
// no widening from x twice.
void EncloseG(arb_t out, const arb_t x, slong prec)
{
    TArb e, t, p;
    arb_exp(e, x, prec);
    arb_sub_ui(t, x, 3, prec);
    arb_mul(e, e, t, prec);
    arb_pow_ui(p, x, 4, prec);
    arb_div(out, e, p, prec);
}

void EncloseGPrime(arb_t out, const arb_t x, slong prec)
{
    TArb e, t, p;
    arb_exp(e, x, prec);
    arb_sub_ui(t, x, 3, prec);
    arb_sqr(t, t, prec);
    arb_add_ui(t, t, 3, prec);
    arb_mul(e, e, t, prec);
    arb_pow_ui(p, x, 5, prec);
    arb_div(out, e, p, prec);
}
}  // namespace

void EncloseFPrime(arb_t out, const arb_t x, slong prec)
{
    TArb g, s;
    EncloseG(g, x, prec);
    arb_sin(s, x, prec);
    arb_mul_ui(s, s, 30, prec);
    arb_add(out, g, s, prec);
}

void EncloseFSecond(arb_t out, const arb_t x, slong prec)
{
    TArb g, c;
    EncloseGPrime(g, x, prec);
    arb_cos(c, x, prec);
    arb_mul_ui(c, c, 30, prec);
    arb_add(out, g, c, prec);
}

void EncloseF(arb_t out, const arb_t x, slong prec)
{
    TArb e, p, c;
    arb_exp(e, x, prec);
    arb_pow_ui(p, x, 3, prec);
    arb_div(e, e, p, prec);
    arb_cos(c, x, prec);
    arb_mul_ui(c, c, 30, prec);
    arb_sub(out, e, c, prec);
}

// --- conversions --------------------------------------------------------------

void ArfFromExtended(arf_t out, long double x)
{
    if (x == 0) {
        arf_zero(out);
        return;
    }
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent);
    const auto significand = static_cast<unsigned long long>(std::ldexp(fraction, 64));
    arf_set_ui(out, significand);
    arf_mul_2exp_si(out, out, exponent - 64);
    if (x < 0)
        arf_neg(out, out);
}

long double ExtendedNearest(const arf_t x)
{
    if (arf_is_zero(x))
        return 0;
    TArf rounded;
    arf_set_round(rounded, x, 64, ARF_RND_NEAR);
    fmpz_t significand, exponent;
    fmpz_init(significand);
    fmpz_init(exponent);
    arf_get_fmpz_2exp(significand, exponent, rounded);
    const bool negative = fmpz_sgn(significand) < 0;
    fmpz_abs(significand, significand);
    const long double magnitude =
        std::ldexp(static_cast<long double>(fmpz_get_ui(significand)), static_cast<int>(fmpz_get_si(exponent)));
    fmpz_clear(significand);
    fmpz_clear(exponent);
    return negative ? -magnitude : magnitude;
}

// --- roots of f' ----------------------------------------------------------------

void NarrowRoot(TRootEnclosure& root, const TDerivatives& d, int bits, const TTruthLimits& limits)
{
    TArb x, m, fm, dx, step, n;
    TArf mid, lo, hi, width, oldWidth;
    slong prec = kPrecision;
    while (!NarrowerThan(root.lower, root.upper, bits)) {
        CheckTruthLimits(limits);
        // Interval Newton: the root r is in X, so r = m - f'(m)/f''(xi) for
        // some xi in X, and r lies in m - f'(m)/f''(X).
        arb_set_interval_arf(x, root.lower, root.upper, prec);
        arf_add(mid, root.lower, root.upper, ARF_PREC_EXACT, ARF_RND_DOWN);
        arf_mul_2exp_si(mid, mid, -1);
        arb_set_arf(m, mid);
        d.first(fm, m, prec);
        d.second(dx, x, prec);
        if (arb_contains_zero(dx))
            Stop(TTruthGap::unresolved);
        arb_div(step, fm, dx, prec);
        arb_sub(n, m, step, prec);
        arb_get_interval_arf(lo, hi, n, prec);
        arf_sub(oldWidth, root.upper, root.lower, 64, ARF_RND_UP);
        if (arf_cmp(lo, root.lower) > 0)
            arf_set(root.lower, lo);
        if (arf_cmp(hi, root.upper) < 0)
            arf_set(root.upper, hi);
        // A root was proved to be here; an empty intersection means an
        // enclosure was wrong.
        if (arf_cmp(root.lower, root.upper) > 0)
            Stop(TTruthGap::unresolved);
        arf_sub(width, root.upper, root.lower, 64, ARF_RND_UP);
        arf_mul_2exp_si(oldWidth, oldWidth, -1);
        // Less than halved: the precision, not the method, limits it.
        if (arf_cmp(width, oldWidth) > 0) {
            prec *= 2;
            if (prec > kMaxPrecision)
                Stop(TTruthGap::unresolved);
        }
    }
}

int CompareRoot(const TRootEnclosure& root, const arf_t q, const TDerivatives& d)
{
    if (arf_cmp(root.upper, q) < 0)
        return -1;
    if (arf_cmp(root.lower, q) > 0)
        return 1;
    // f' rises through a minimum's root and falls through a maximum's.
    const int sign = SignAt(d, q);
    return root.isMinimum ? sign : -sign;
}

std::vector<TRootEnclosure> FindDerivativeRoots(const arf_t lo, const arf_t hi, const TDerivatives& d,
                                                const TTruthLimits& limits)
{
    std::vector<TRootEnclosure> roots;
    struct Piece {
        TArf lo, hi;
    };
    std::vector<Piece> pieces;
    pieces.push_back({TArf(), TArf()});
    arf_set(pieces.back().lo, lo);
    arf_set(pieces.back().hi, hi);
    TArb x, d1, d2;
    while (!pieces.empty()) {
        CheckTruthLimits(limits);
        Piece piece = std::move(pieces.back());
        pieces.pop_back();
        arb_set_interval_arf(x, piece.lo, piece.hi, kPrecision);
        d.first(d1, x, kPrecision);
        if (!arb_contains_zero(d1)) {
            // No root here, if the enclosure is right: it must at least hold
            // the values at both ends.
            const int sign = SignOf(d1);
            if (SignAt(d, piece.lo) != sign || SignAt(d, piece.hi) != sign)
                Stop(TTruthGap::unresolved);
            continue;
        }
        d.second(d2, x, kPrecision);
        if (!arb_contains_zero(d2)) {
            // f' strictly monotone here: a root exactly when the ends differ
            // in sign, and then only one.
            const int rising = SignOf(d2);
            const int atLo = SignAt(d, piece.lo);
            const int atHi = SignAt(d, piece.hi);
            if (atLo == 0 || atHi == 0)
                Stop(TTruthGap::unresolved);
            if (atLo == atHi)
                continue;
            if (atHi != rising)  // the ends contradict the enclosure of f''
                Stop(TTruthGap::unresolved);
            TRootEnclosure root{std::move(piece.lo), std::move(piece.hi), rising > 0};
            NarrowRoot(root, d, kWidthBits, limits);
            roots.push_back(std::move(root));
            continue;
        }
        // Two roots of f' this close would be a double root: not separable.
        if (NarrowerThan(piece.lo, piece.hi, 80))
            Stop(TTruthGap::unresolved);
        TArf middle;
        arf_add(middle, piece.lo, piece.hi, ARF_PREC_EXACT, ARF_RND_DOWN);
        arf_mul_2exp_si(middle, middle, -1);
        Piece right{middle, std::move(piece.hi)};
        Piece left{std::move(piece.lo), std::move(middle)};
        pieces.push_back(std::move(right));
        pieces.push_back(std::move(left));
    }
    return roots;
}

TCriticalPoint PlaceCriticalPoint(TRootEnclosure root, const TTruthLimits& limits)
{
    TCriticalPoint point;
    point.isMinimum = root.isMinimum;
    TArb x, c, fc, slope, offset, value;
    TArf centre, lo, hi;
    for (int bits = kWidthBits;; bits += 64) {
        NarrowRoot(root, kDerivativesOfF, bits, limits);
        const slong prec = kPrecision + bits;
        point.x = ExtendedNearest(root.lower);
        if (point.x != ExtendedNearest(root.upper)) {
            if (bits > kMaxPrecision / 2)
                Stop(TTruthGap::unresolved);
            continue;
        }
        // f(x*) in the centred form f(c) + f'(X)(X - c): f' is small on X.
        arb_set_interval_arf(x, root.lower, root.upper, prec);
        arf_set(centre, arb_midref(static_cast<arb_srcptr>(x)));
        arb_set_arf(c, centre);
        EncloseF(fc, c, prec);
        EncloseFPrime(slope, x, prec);
        arb_sub(offset, x, c, prec);
        arb_mul(offset, offset, slope, prec);
        arb_add(value, fc, offset, prec);
        arb_get_interval_arf(lo, hi, value, prec);
        point.value = ExtendedNearest(lo);
        if (point.value == ExtendedNearest(hi))
            break;
        if (bits > kMaxPrecision / 2)
            Stop(TTruthGap::unresolved);
    }
    point.lower = WideFrom(root.lower, ARF_RND_FLOOR);
    point.upper = WideFrom(root.upper, ARF_RND_CEIL);
    return point;
}

// --- the lattice -----------------------------------------------------------------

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

namespace {
// Whether f' has the given sign on every shell between c 2^k and c 2^(k+1)
// for k = from .. to - 1.
bool ShellsHaveSign(double c, int from, int to, int sign)
{
    // Each octave in 16 pieces: a ball as wide as its octave loses the bound.
    TArb x, y;
    TArf lo, hi;
    for (int k = from; k < to; ++k) {
        for (int piece = 0; piece < 16; ++piece) {
            arf_set_d(lo, c * (16 + piece) / 16);
            arf_mul_2exp_si(lo, lo, k);
            arf_set_d(hi, c * (17 + piece) / 16);
            arf_mul_2exp_si(hi, hi, k);
            if (c < 0)
                arf_swap(lo, hi);
            arb_set_interval_arf(x, lo, hi, kPrecision);
            EncloseFPrime(y, x, kPrecision);
            if (SignOf(y) != sign)
                return false;
        }
    }
    return true;
}
}  // namespace

bool VerifyPoleRegion(double cut)
{
    // Down to 2^-5500, past where f leaves the 80-bit range (about 2^-5462).
    return ShellsHaveSign(cut, -5500, 0, -1) && ShellsHaveSign(-cut, -5500, 0, -1);
}

bool VerifyRisingRegion(double from)
{
    // In steps of 1/4 (e^x over a wider ball loses its lower bound) up to
    // 2^14, past where e^x leaves the 80-bit range (11356.5).
    TArb x, y;
    TArf lo, hi;
    for (double at = from; at < 0x1p14; at += 0.25) {
        arf_set_d(lo, at);
        arf_set_d(hi, at + 0.25);
        arb_set_interval_arf(x, lo, hi, kPrecision);
        EncloseFPrime(y, x, kPrecision);
        if (!arb_is_positive(y))
            return false;
    }
    return true;
}

// --- the whole interval ---------------------------------------------------------

TCriticalPoint TTrueCriticalPoints::Point(std::int64_t i) const
{
    const std::int64_t latticeCount = latticeLast_ >= latticeFirst_ ? latticeLast_ - latticeFirst_ + 1 : 0;
    if (i >= latticeCount)
        return points_[static_cast<std::size_t>(i - latticeCount)];
    TCoreFloatingPoint setting;
    return PlaceCriticalPoint(LatticeEnclosure(latticeFirst_ + i, Lattice()), {});
}

TCriticalPoint TTrueCriticalPoints::Minimum(std::int64_t i) const
{
    if (i >= latticeMinima_)
        return minima_[static_cast<std::size_t>(i - latticeMinima_)];
    TCoreFloatingPoint setting;
    return PlaceCriticalPoint(LatticeEnclosure(firstEven_ + 2 * i, Lattice()), {});
}

TTrueCriticalPoints::Range TTrueCriticalPoints::MinimaWithin(TWideReal lower, TWideReal upper) const
{
    Range range{MinimaBelow(lower, true), MinimaBelow(upper, false)};
    range.last = std::max(range.first, range.last);
    return range;
}

namespace {
// Where x* of a bisected point lies against q: from the extended values
// when they are far enough apart (x within half an ulp of x*, q's sum within
// half an ulp of q), else from the enclosure.
int CompareBisected(const TCriticalPoint& point, TWideReal q)
{
    const long double sum = q.head + q.tail;
    const long double margin = (std::fabs(point.x) + std::fabs(sum)) * 0x1p-62L;
    if (point.x < sum - margin)
        return -1;
    if (point.x > sum + margin)
        return 1;
    TRootEnclosure root{TArf(), TArf(), point.isMinimum};
    ArfFromWide(root.lower, point.lower);
    ArfFromWide(root.upper, point.upper);
    TArf exact;
    ArfFromWide(exact, q);
    return CompareRoot(root, exact, kDerivativesOfF);
}
}  // namespace

std::int64_t TTrueCriticalPoints::MinimaBelow(TWideReal q, bool strict) const
{
    const long double sum = q.head + q.tail;
    std::int64_t count = 0;
    if (latticeMinima_ > 0) {
        if (sum > kLatticeFrom + 1) {
            count = latticeMinima_;
        } else if (sum >= from_ - 1) {
            // The last m with x*_m <= q, or the first with x*_m >= q less one.
            const std::int64_t m = strict ? LatticeAt(q, true) - 1 : LatticeAt(q, false);
            if (m >= firstEven_)
                count = std::min((m - firstEven_) / 2 + 1, latticeMinima_);
        }
    }
    // The bisected minima, in increasing x: a binary search.
    std::size_t lo = 0, hi = minima_.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const int side = CompareBisected(minima_[mid], q);
        if (side < 0 || (side == 0 && !strict))
            lo = mid + 1;
        else
            hi = mid;
    }
    return count + static_cast<std::int64_t>(lo);
}

void ReleaseTruthCaches() { flint_cleanup(); }

TTrueCriticalPoints FindCriticalPoints(long double a, long double b, const TTruthLimits& limits)
{
    TCoreFloatingPoint setting;
    TTrueCriticalPoints truth;
    truth.from_ = a;
    truth.to_ = b;
    if (a < kCosineCut) {
        truth.gap_ = TTruthGap::belowCosineCut;
        truth.from_ = kCosineCut;
        if (b < kCosineCut) {
            truth.from_ = b;
            return truth;
        }
    }
    const long double from = truth.from_;
    CheckTruthLimits(limits);

    // The lattice, x <= -64: counted from its two ends.
    if (from <= kLatticeFrom) {
        if (Lattice().g < 0)
            Stop(TTruthGap::unresolved);
        const std::int64_t first = LatticeAt({from, 0}, true);
        const std::int64_t last = LatticeAt({std::min(b, kLatticeFrom), 0}, false);
        if (first <= last) {
            truth.latticeFirst_ = first;
            truth.latticeLast_ = last;
            truth.firstEven_ = first % 2 == 0 ? first : first + 1;
            const std::int64_t lastEven = last % 2 == 0 ? last : last - 1;
            truth.latticeMinima_ = lastEven >= truth.firstEven_ ? (lastEven - truth.firstEven_) / 2 + 1 : 0;
        }
    }

    // The rest by bisection, the pole's neighbourhood and x >= 16 left out.
    const long double pieces[2][2] = {{std::max(from, kLatticeFrom), std::min(b, -kPoleCut)},
                                      {std::max(from, kPoleCut), std::min(b, kRisingFrom)}};
    for (const auto& piece : pieces) {
        if (!(piece[0] <= piece[1]))
            continue;
        std::vector<TRootEnclosure> roots =
            FindDerivativeRoots(ArfOf(piece[0]), ArfOf(piece[1]), kDerivativesOfF, limits);
        for (TRootEnclosure& root : roots) {
            TCriticalPoint point = PlaceCriticalPoint(std::move(root), limits);
            truth.points_.push_back(point);
            if (point.isMinimum)
                truth.minima_.push_back(point);
        }
    }
    return truth;
}
