#pragma once
// The critical points of f found again in GNU MPFR, for the cross-check of
// the scan's check: no interval arithmetic and nothing of the code under
// test. The sign of f' at an exact point is made certain by bounding the
// rounding of its two terms; the roots are the sign changes of f' on a grid,
// bisected, and below -200 the sign changes of f' around each multiple of pi.
//
// Why these find every root, in brief: on [-200, -1/4] and [1/4, 16] the
// roots of f' = e^x (x - 3)/x^4 + 30 sin x lie about pi apart (the sine term
// dominates but near the pole), far more than the grid's 1/64; near the pole
// f' is hugely negative, beyond 16 positive; below -200, |e^x (x - 3)/x^4| <
// 1e-80, so f' keeps the sign of 30 sin x (at least 14 in size) outside
// (m pi - 1/2, m pi + 1/2) and changes it once inside. A root the grid missed
// would show as a disagreement with the code under test, which would be looked
// into, not as a silent agreement.

#include "MpfrReference.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

// An MPFR number that can be copied and kept in a vector.
class TMpfrValue {
public:
    explicit TMpfrValue(mpfr_prec_t prec = 448) { mpfr_init2(v_, prec); }
    TMpfrValue(const TMpfrValue& other)
    {
        mpfr_init2(v_, mpfr_get_prec(other.v_));
        mpfr_set(v_, other.v_, MPFR_RNDN);
    }
    TMpfrValue& operator=(const TMpfrValue& other)
    {
        if (this != &other) {
            mpfr_set_prec(v_, mpfr_get_prec(other.v_));
            mpfr_set(v_, other.v_, MPFR_RNDN);
        }
        return *this;
    }
    ~TMpfrValue() { mpfr_clear(v_); }
    operator mpfr_ptr() { return v_; }
    operator mpfr_srcptr() const { return v_; }

private:
    mpfr_t v_;
};

// head + tail, exactly (two extended reals need at most 64 + 64 + the gap of
// their exponents bits; 448 hold every pair the tests make).
inline TMpfrValue MpfrExact(long double head, long double tail = 0)
{
    TMpfrValue x, t;
    mpfr_set_ld(x, head, MPFR_RNDN);
    mpfr_set_ld(t, tail, MPFR_RNDN);
    if (mpfr_add(x, x, t, MPFR_RNDN) != 0)
        throw std::logic_error("a sum the tests take for exact is not");
    return x;
}

// The sign of f' at the exact x (not 0, where f has its pole), certain: each
// of the terms g = e^x (x - 3)/x^4 and 30 sin x is computed with at most five
// roundings of 2^-prec, so their sum errs by less than 8 (|g| + |30 sin x|)
// 2^-prec; the precision grows until f' is larger than that.
inline int MpfrFPrimeSign(mpfr_srcptr x)
{
    for (mpfr_prec_t prec = 192; prec <= 16384; prec *= 2) {
        TMpfr e(prec), t(prec), p(prec), s(prec), sum(prec), bound(prec);
        mpfr_exp(e, x, MPFR_RNDN);
        mpfr_sub_ui(t, x, 3, MPFR_RNDN);
        mpfr_mul(e, e, t, MPFR_RNDN);
        mpfr_pow_ui(p, x, 4, MPFR_RNDN);
        mpfr_div(e, e, p, MPFR_RNDN);
        mpfr_sin(s, x, MPFR_RNDN);
        mpfr_mul_ui(s, s, 30, MPFR_RNDN);
        mpfr_add(sum, e, s, MPFR_RNDN);
        mpfr_abs(e, e, MPFR_RNDU);
        mpfr_abs(s, s, MPFR_RNDU);
        mpfr_add(bound, e, s, MPFR_RNDU);
        mpfr_mul_2si(bound, bound, 3 - prec, MPFR_RNDU);
        mpfr_abs(t, sum, MPFR_RNDN);
        if (mpfr_cmp(t, bound) > 0)
            return mpfr_sgn(static_cast<mpfr_srcptr>(sum));
    }
    throw std::runtime_error("the sign of f' at " + MpfrText(x) + " cannot be told");
}
inline int MpfrFPrimeSign(long double x) { return MpfrFPrimeSign(MpfrExact(x)); }

// One critical point: x* strictly inside (lo, hi), where f' has opposite
// signs at the two ends; a minimum when f' rises through it.
struct TMpfrCriticalPoint {
    bool isMinimum = false;
    TMpfrValue lo, hi;
    long double x = 0;  // x* rounded to the nearest extended real

    // Whether x* <= q (x* < q when strict; never equal, x* being no dyadic).
    bool AtOrBelow(mpfr_srcptr q) const
    {
        if (mpfr_cmp(q, hi) >= 0)
            return true;
        if (mpfr_cmp(q, lo) <= 0)
            return false;
        // Inside the enclosure: f' monotone there, so its sign places q.
        const int sign = MpfrFPrimeSign(q);
        return isMinimum ? sign > 0 : sign < 0;
    }
    bool AtOrBelow(long double q) const { return AtOrBelow(MpfrExact(q)); }
};

// Bisects a sign change of f' on [lo, hi] down to 2^-160 of its size, and
// further while its ends round to different extended reals.
inline TMpfrCriticalPoint MpfrBisect(const TMpfrValue& lo, const TMpfrValue& hi, int signAtLo)
{
    TMpfrCriticalPoint point;
    point.isMinimum = signAtLo < 0;
    point.lo = lo;
    point.hi = hi;
    TMpfrValue mid, width;
    for (int step = 0;; ++step) {
        mpfr_sub(width, point.hi, point.lo, MPFR_RNDU);
        mpfr_abs(mid, point.lo, MPFR_RNDN);
        mpfr_mul_2si(mid, mid, -160, MPFR_RNDN);
        const bool narrow = mpfr_cmp(width, mid) < 0;
        if (narrow && mpfr_get_ld(point.lo, MPFR_RNDN) == mpfr_get_ld(point.hi, MPFR_RNDN))
            break;
        if (step > 400)
            throw std::runtime_error("bisection does not end near " + MpfrText(point.lo));
        mpfr_add(mid, point.lo, point.hi, MPFR_RNDN);
        mpfr_mul_2si(mid, mid, -1, MPFR_RNDN);
        if (MpfrFPrimeSign(mid) == signAtLo)
            point.lo = mid;
        else
            point.hi = mid;
    }
    point.x = mpfr_get_ld(point.lo, MPFR_RNDN);
    return point;
}

// Every critical point of f on [-200, 40], in increasing x: the sign changes
// of f' on a grid of step 1/64, bisected; (-2^-20, 2^-20) around the pole is
// left out (|f'| > 10^18 there) and no sign change is sought across it.
inline const std::vector<TMpfrCriticalPoint>& MpfrCriticalPointsNearZero()
{
    static const std::vector<TMpfrCriticalPoint> points = [] {
        std::vector<TMpfrCriticalPoint> found;
        const auto walk = [&](long double from, long double to) {
            TMpfrValue previous = MpfrExact(from);
            int previousSign = MpfrFPrimeSign(previous);
            for (long double x = from;;) {
                x = std::min(to, x + 1.0L / 64);
                const TMpfrValue at = MpfrExact(x);
                const int sign = MpfrFPrimeSign(at);
                if (sign != previousSign)
                    found.push_back(MpfrBisect(previous, at, previousSign));
                previous = at;
                previousSign = sign;
                if (x == to)
                    break;
            }
        };
        walk(-200, -0x1p-20L);
        walk(0x1p-20L, 40);
        return found;
    }();
    return points;
}

// The critical point near m pi, for m pi below -200: f' changes sign once
// on [m pi - 1/2, m pi + 1/2]. Kept once made.
inline const TMpfrCriticalPoint& MpfrLatticePoint(std::int64_t m)
{
    static std::map<std::int64_t, TMpfrCriticalPoint> made;
    const auto it = made.find(m);
    if (it != made.end())
        return it->second;
    TMpfrValue centre, lo, hi;
    mpfr_const_pi(centre, MPFR_RNDN);
    mpfr_mul_si(centre, centre, static_cast<long>(m), MPFR_RNDN);
    mpfr_sub_d(lo, centre, 0.5, MPFR_RNDN);
    mpfr_add_d(hi, centre, 0.5, MPFR_RNDN);
    const int signAtLo = MpfrFPrimeSign(lo);
    if (MpfrFPrimeSign(hi) == signAtLo)
        throw std::logic_error("no sign change of f' around m pi");
    return made.emplace(m, MpfrBisect(lo, hi, signAtLo)).first->second;
}

// Every critical point of f on [from, to] (both below -200 or both in
// [-200, 40]), in increasing x.
inline std::vector<TMpfrCriticalPoint> MpfrCriticalPoints(long double from, long double to)
{
    std::vector<TMpfrCriticalPoint> points;
    if (to < -200) {
        const std::int64_t first = static_cast<std::int64_t>(std::floor(from / 3.14159265358979323846L)) - 1;
        const std::int64_t last = static_cast<std::int64_t>(std::ceil(to / 3.14159265358979323846L)) + 1;
        for (std::int64_t m = first; m <= last; ++m) {
            const TMpfrCriticalPoint& p = MpfrLatticePoint(m);
            if (!p.AtOrBelow(from) && p.AtOrBelow(to))
                points.push_back(p);
        }
        return points;
    }
    if (from < -200 || to > 40)
        throw std::logic_error("the reference covers [-200, 40] and x < -200, not across");
    for (const TMpfrCriticalPoint& p : MpfrCriticalPointsNearZero())
        if (!p.AtOrBelow(from) && p.AtOrBelow(to))
            points.push_back(p);
    return points;
}
